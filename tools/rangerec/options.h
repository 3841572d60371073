#pragma once
// Command line of rangerec:
//   rangerec --execution NAME --out FILE [--init-ref REF] [--group ADDR[:PORT]] [--no-pictures]
//            [--duration S]

#include "rangeprogram/rangeoptions.h"
#include "recording/groupaddress.h"

#include <optional>
#include <string>
#include <vector>

namespace rangerec {

struct Options : rangeprogram::RangeOptions {
    std::string out;                               // the recording to make; must not exist
    std::optional<recording::GroupAddress> group;  // none: SceneGeneratorconfig.xml's
    bool pictures = true;                          // false: --no-pictures
};

using ParseResult = rangeprogram::ParseResult<Options>;

// `arguments` without the program name.
ParseResult parseOptions(const std::vector<std::string>& arguments);

}  // namespace rangerec
