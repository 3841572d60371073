#pragma once
// Command line of rangeplay:
//   rangeplay FILE --execution NAME [--init-ref REF] [--group ADDR[:PORT]] [--rate R] [--start S]
//             [--end S] [--loop] [--only CLASS...] [--no-pictures] [--duration S]
//   rangeplay FILE --export-video OUT.mkv [--start S] [--end S]
//   rangeplay FILE --export-csv CLASS [--config DIR] [--start S] [--end S]

#include "rangeprogram/rangeoptions.h"
#include "recording/groupaddress.h"
#include "recording/reader.h"

#include <optional>
#include <string>
#include <vector>

namespace rangeplay {

enum class Mode { Replay, ExportVideo, ExportCsv };

constexpr double kSlowestRate = 0.1;
constexpr double kFastestRate = 16.0;

struct Options : rangeprogram::RangeOptions {
    Mode mode = Mode::Replay;
    std::string file;                              // the recording
    std::optional<recording::GroupAddress> group;  // none: SceneGeneratorconfig.xml's, else the recorded one
    double rate = 1.0;
    double startSeconds = 0.0;                     // from the recorder's start
    std::optional<double> endSeconds;              // none: the end of the recording
    bool loop = false;
    recording::ClassSet classes = recording::kAllClasses;  // --only
    bool pictures = true;                          // false: --no-pictures
    std::string videoFile;                         // --export-video
    recording::ClassId csvClass = recording::ClassId::Platform;  // --export-csv
    std::string configDir = ".";                   // holds config.txt, whose frame the CSV uses
};

using ParseResult = rangeprogram::ParseResult<Options>;

// `arguments` without the program name.
ParseResult parseOptions(const std::vector<std::string>& arguments);

}  // namespace rangeplay
