#include "platform/system/privatefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace PrivateFolder {

bool make(const QString &path)
{
    if (path.isEmpty())
        return false;
    constexpr QFileDevice::Permissions ownerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Each missing folder is made private from the top down: mkpath would make them open to
    // all (the umask's 0755) before anyone could narrow them.
    QStringList missing;
    for (QString up = clean; !QFileInfo::exists(up); up = QFileInfo(up).path()) {
        missing.prepend(up);
        if (QFileInfo(up).path() == up)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder, ownerOnly) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(clean).isDir() && QFile::setPermissions(clean, ownerOnly);
}

} // namespace PrivateFolder
