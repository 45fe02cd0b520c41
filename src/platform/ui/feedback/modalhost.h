#pragma once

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

} // namespace ModalHost
