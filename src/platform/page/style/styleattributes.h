#pragma once

#include "platform/page/style/declarations.h"

#include <QHash>
#include <QList>
#include <QString>

// The declarations of a page's style attributes, each distinct text read once: pages repeat
// the same attribute on many elements.
class StyleAttributes
{
public:
    const QList<CssDeclarations::Declaration> &declarations(const QString &text);

private:
    QHash<QString, QList<CssDeclarations::Declaration>> m_read;
};
