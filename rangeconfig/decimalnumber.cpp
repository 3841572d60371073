#include "rangeconfig/decimalnumber.h"

#include <cstdlib>
#include <locale.h>

namespace rangeconfig {

namespace {

locale_t cNumericLocale()
{
    // One "C" locale object for the process, made on first use and never freed.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

}  // namespace

double textToDouble(const char* text)
{
    return text ? strtod_l(text, nullptr, cNumericLocale()) : 0.0;
}

bool wholeTextToDouble(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double read = strtod_l(begin, &end, cNumericLocale());
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // A NUL inside the text ends strtod's reading as well as the loop: it must be the real end.
    if (end != begin + text.size())
        return false;
    value = read;
    return true;
}

double textToDouble(const std::string& text) { return textToDouble(text.c_str()); }

}  // namespace rangeconfig
