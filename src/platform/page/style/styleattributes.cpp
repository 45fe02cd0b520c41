/*
 * Reads each distinct style-attribute text into declarations once, tokenizing it only on first
 * sight, and hands back the cached list afterward.
 */
#include "platform/page/style/styleattributes.h"

#include "platform/page/style/csstokens.h"

const QList<CssDeclarations::Declaration> &StyleAttributes::declarations(const QString &text)
{
    auto it = m_read.find(text);
    if (it == m_read.end()) {
        const CssTokens::List t(text);
        it = m_read.insert(text, CssDeclarations::declarations(t, 0, t.size()));
    }
    return *it;
}
