/*
 * Reads the uutsim command line. The arguments, an Options holding its defaults, and a handler for
 * the tool's own options all go to rangeprogram::parseOptions, which returns the ParseResult.
 */
#include "tools/uutsim/options.h"

namespace uutsim {

using rangeprogram::parseNumber;
using rangeprogram::parseWhole;
using rangeprogram::refusal;

ParseResult parse(const std::vector<std::string>& args)
{
    Options o;
    // The handler's contract as used here: nullopt for a name it does not own, an empty string
    // once the value is stored, or a refusal message when the value is bad.
    const auto own = [&o](const std::string& name, const std::string& value) -> std::optional<std::string> {
        if (name == "--count") {
            // Bounded to 1..10000, so the cast to int cannot overflow.
            const auto count = parseWhole(value, 1, 10000);
            if (!count)
                return refusal(name, "a whole number 1..10000", value);
            o.count = static_cast<int>(*count);
            return std::string();
        }
        // The four numeric options share one path through a pointer to their field. Any other name
        // gives null and is left to the shared parser.
        double* target = name == "--rate" ? &o.rateHz
                         : name == "--lat" ? &o.latitude
                         : name == "--lon" ? &o.longitude
                         : name == "--alt" ? &o.altitude
                                           : nullptr;
        if (!target)
            return std::nullopt;
        const auto number = parseNumber(value);
        if (!number)
            return refusal(name, "a number", value);
        // A rate above zero keeps 1.0 / rateHz in main finite. For example, 10 Hz gives a 0.1 s
        // period.
        if (name == "--rate" && (*number <= 0 || *number > 1000))
            return refusal(name, "a rate above 0 and at most 1000 Hz", value);
        // Only latitude is range checked. Longitude and altitude take any number parseNumber
        // accepts.
        if (name == "--lat" && (*number < -90 || *number > 90))
            return refusal(name, "degrees within -90..90", value);
        *target = *number;
        return std::string();
    };
    return rangeprogram::parseOptions(args, o, own);
}

}  // namespace uutsim
