#include "citycodes.h"

namespace {
struct CityCode
{
    const char *name;
    const char *code;
};

// Cities first, then county-level units. A code is one or more numbers joined by commas.
const CityCode kCityCodes[] = {
    {"澜州", "9901,01,02"}, {"禾阳", "9902"},         {"青屿", "9903"},       {"溪宁", "9904,04"},
    {"云岭", "9905"},       {"桐江", "9906"},         {"白鹭", "9907,07,08"}, {"松岩", "9908"},
    {"长澄", "9909"},       {"枫渡", "991000,10,11"}, {"金屏", "9911"},       {"南漪", "9912"},
    {"柳塘", "9913"},       {"澜溪县", "990121"},     {"禾山县", "990221"},   {"青石县", "990321"},
    {"云台县", "990521"},   {"桐乡县", "990621"},     {"松源县", "990821"},
};
} // namespace

QString getCurCityCode(const QString &city)
{
    for (const CityCode &row : kCityCodes) {
        if (city == QString::fromUtf8(row.name))
            return QString::fromUtf8(row.code);
    }
    return QString();
}
