// The reader of the settings file (the built-in defaults' format, or one given with
// --settings) given any bytes.
#include "fuzzsupport.h"

#include "platform/system/config.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeScratchFile(QStringLiteral("settings.ini"),
                                                       FuzzSupport::bytes(data, size));
    Config config;
    QString error;
    if (Config::load(path, &config, &error)) {
        const QVariantMap values = config.values();
        for (auto it = values.begin(); it != values.end(); ++it) {
            config.string(it.key());
            config.integer(it.key(), 15);
        }
    }
    return 0;
}
