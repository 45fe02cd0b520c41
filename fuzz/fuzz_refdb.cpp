// The reference-database installer given any bytes as the downloaded file: the installed copy
// changes only to a file that passed every check, and a refused download leaves nothing behind.
#include "fuzzsupport.h"

#include "core/db/referencedbinstaller.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray download = FuzzSupport::bytes(data, size);
    const QString target = FuzzSupport::writeScratchFile(QStringLiteral("zor.db"), "installed");
    const QString temporary = FuzzSupport::writeScratchFile(QStringLiteral("tmpfile.db"), download);
    const QByteArray before = digestOf(target);

    const ReferenceDbInstallResult result = ReferenceDbInstaller::installFile(temporary, 3, target);
    if (result.ok()) {
        if (digestOf(target) != QCryptographicHash::hash(download, QCryptographicHash::Sha256))
            __builtin_trap();
    } else if (digestOf(target) != before || QFileInfo::exists(temporary)) {
        __builtin_trap();
    }
    return 0;
}
