/*
 * Parses rangerec's command line: takes out --no-pictures, hands the rest to the shared range
 * parser with a handler for --out and --group, then requires --out.
 */
#include "tools/rangerec/options.h"

#include <algorithm>

namespace rangerec {

ParseResult parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    // Flags take no value, so they are taken out before the shared options are read.
    std::vector<std::string> rest;
    // --no-pictures is removed wherever it stands, and giving it twice changes nothing.
    for (const std::string& argument : arguments) {
        if (argument == "--no-pictures")
            options.pictures = false;
        else
            rest.push_back(argument);
    }
    // The handler answers an empty string when it took the option, an error text for a bad value,
    // and nullopt for any other name.
    const auto own = [&options](const std::string& name, const std::string& value) -> std::optional<std::string> {
        if (name == "--out") {
            if (value.empty())
                return std::string("--out needs a file name");
            options.out = value;
            return std::string();
        }
        if (name == "--group") {
            options.group = recording::parseGroupAddress(value);
            if (!options.group)
                return rangeprogram::refusal(name, "ADDR or ADDR:PORT (port 1 to 65535)", value);
            return std::string();
        }
        return std::nullopt;
    };
    ParseResult result = rangeprogram::parseOptions(rest, options, own);
    // Checked after parsing, so a missing --out is reported only when everything else parsed.
    if (result.options && result.options->out.empty()) {
        result.options.reset();
        result.error = "--out FILE is required";
    }
    return result;
}

}  // namespace rangerec
