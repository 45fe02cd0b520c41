// The reader of the secure store's file given any bytes: a file it cannot read is refused
// whole, never half used, and a write over a readable one keeps every other item.
#include "fuzzsupport.h"

#include "platform/system/securestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path
        = FuzzSupport::writeScratchFile(QStringLiteral("keychain"), FuzzSupport::bytes(data, size));
    FileSecureStore store(path);
    const auto before = store.read(QStringLiteral("zor"), QStringLiteral("password"));
    if (store.write(QStringLiteral("fuzz"), QStringLiteral("item"), "secret")) {
        if (store.read(QStringLiteral("fuzz"), QStringLiteral("item")) != QByteArray("secret")
            || store.read(QStringLiteral("zor"), QStringLiteral("password")) != before)
            __builtin_trap();
    }
    return 0;
}
