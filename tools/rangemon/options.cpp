/*
 * Parses rangemon's command line with the shared range parser, adding a handler that owns only
 * --verbosity.
 */
#include "tools/rangemon/options.h"

#include <limits>

namespace rangemon {

ParseResult parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    // Returns nullopt for names it does not own, a refusal text for a bad value, and an empty
    // string on success. A value with a minus sign, such as "-1", is refused before parseWhole
    // sees it.
    const auto own = [&options](const std::string& name, const std::string& value) -> std::optional<std::string> {
        if (name != "--verbosity")
            return std::nullopt;
        const auto verbosity =
            value.find('-') == std::string::npos
                ? rangeprogram::parseWhole(value, 0, std::numeric_limits<std::uint32_t>::max())
                : std::nullopt;
        if (!verbosity)
            return rangeprogram::refusal(name, "a whole number from 0", value);
        options.verbosity = static_cast<std::uint32_t>(*verbosity);
        return std::string();
    };
    return rangeprogram::parseOptions(arguments, options, own);
}

}  // namespace rangemon
