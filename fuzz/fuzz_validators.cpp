// The text validators and helpers given any text a user could type or paste.
#include "fuzzsupport.h"

#include "core/stringhelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    NSStringEx::validateMobile(text);
    NSStringEx::isValidateCarNo(text);
    NSStringEx::isValidPersonID(text);
    NSStringEx::isValidatePersonIDFormat(text);
    NSStringEx::isValidatePassword(text);
    NSStringEx::isSpecialCharacters(text);
    NSStringEx::isSpacesExists(text);
    NSStringEx::isNullOrEmpty(text);
    NSStringEx::toString(text);
    NSStringEx::MD5(text);
    NSStringEx::UTF_8ToUnicode(NSStringEx::unicodeToUTF_8(text));
    return 0;
}
