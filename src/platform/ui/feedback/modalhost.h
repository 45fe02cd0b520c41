#pragma once

#include <QStringList>

class QLabel;
class QString;
class QWidget;

// What an alert and an action sheet share: the window they cover and their plain labels.
namespace ModalHost {

// `host`'s window; without a host the active window, else the first visible window that is
// not itself an alert or a sheet.
QWidget *window(QWidget *host);
// A centred, wrapping label that shows `text` as plain text.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style);
// The button Escape presses among `titles`: the cancel button, else one titled "取消" (an
// ordinary button that cancels all the same); -1 when there is neither.
int escapeButtonIndex(const QStringList &titles, int cancelIndex);

} // namespace ModalHost
