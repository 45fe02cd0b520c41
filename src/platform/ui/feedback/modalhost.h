#pragma once

#include <QList>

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

// An alert or a sheet is modal: while one shows over a window, no key reaches what lies
// beneath it (keys meant for a widget outside it are dropped, and Tab goes round its own
// fields). The focus stays where it was, so the field the user was typing in takes the keys
// again once the modal is answered. A modal calls guardKeys() as it shows.
void guardKeys();
// The alert or sheet that shows on top of `window`; null when none shows.
QWidget *shownOver(const QWidget *window);

// The alerts (or sheets) shown now, oldest first.
template<typename T>
QList<T *> &shown()
{
    static QList<T *> list;
    return list;
}

} // namespace ModalHost
