#pragma once

#include <QString>
#include <QStringList>

// Text that goes into an HTML page we build ourselves is escaped, so a value from the server
// shows as the text it is and never adds markup, links or scripts to the page.
namespace HtmlEscape {

// & < > " ' become entities; everything else stays.
QString escape(const QString &text);

// Replaces each "%@" of `htmlTemplate`, in order, with the escaped value of the same index;
// placeholders without a value become empty, surplus values are ignored. The template itself
// is trusted markup.
QString fill(const QString &htmlTemplate, const QStringList &values);

} // namespace HtmlEscape
