#include "nsconfig.h"

#include "platform/environment.h"

#include <QFileInfo>

QString NSConfig::filePath()
{
    const Paths &paths = Environment::current().paths();
    const QString documentsCopy = paths.documentsFile(QStringLiteral("zor.db"));
    if (QFileInfo::exists(documentsCopy))
        return documentsCopy;
    return paths.bundleFile(QStringLiteral("zor.db"));
}
