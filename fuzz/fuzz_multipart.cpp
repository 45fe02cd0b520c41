// The local service's multipart reader: the first line is the Content-Type header, the rest
// the request body.
#include "fuzzsupport.h"

#include "multipart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType = newline < 0 ? input : input.left(newline);
    const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);
    QList<MultipartPart> parts;
    if (parseMultipart(contentType, body, &parts)) {
        for (const MultipartPart &part : std::as_const(parts)) {
            // Every part lies inside the body it came from.
            if (part.data.size() > body.size())
                __builtin_trap();
        }
    }
    return 0;
}
