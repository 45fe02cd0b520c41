// The reader of the user-defaults file given any bytes; what it reads can be written back.
#include "fuzzsupport.h"

#include "platform/system/userdefaults.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeScratchFile(QStringLiteral("userdefaults.ini"),
                                                       FuzzSupport::bytes(data, size));
    IniUserDefaults defaults(path);
    defaults.problem();
    // A separate QSettings over the same file lists the keys, so every key the INI text holds is
    // asked of IniUserDefaults.
    QSettings raw(path, QSettings::IniFormat);
    const QStringList keys = raw.allKeys();
    for (const QString &key : keys) {
        defaults.string(key);
        defaults.boolValue(key);
        defaults.contains(key);
    }
    // Writing one key and synchronizing checks that what was read can be stored back to the same
    // file.
    defaults.setValue(QStringLiteral("fuzz/written"), keys.size());
    defaults.synchronize();
    return 0;
}
