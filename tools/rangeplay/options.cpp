/*
 * Turns rangeplay's arguments into Options in two passes. The first pass takes the FILE, --loop,
 * --no-pictures and the classes after --only itself. It copies every other option, with the
 * argument after it as its value, into a list of name and value pairs. When that list names
 * --export-video or --export-csv, the pairs are read here through the `own` handler; otherwise
 * rangeprogram::parseOptions reads them and hands this tool's own names to the same handler. Last
 * come the checks that span options: a FILE, at most one export, and an end after the start.
 */
#include "tools/rangeplay/options.h"

#include <algorithm>

namespace rangeplay {

namespace {

// An option starts with "--", and "-h" is the only short one, so an argument such as "-5" is taken
// as a value or a file.
bool isOption(const std::string& argument) { return argument.rfind("--", 0) == 0 || argument == "-h"; }

// The table names of every known class joined by ", ", with no separator before the first, for
// refusal messages.
std::string classList()
{
    std::string list;
    for (const auto& names : recording::classNames())
        list += (list.empty() ? "" : ", ") + std::string(names.table);
    return list;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    ParseResult refused;
    // A refusal returns a result that holds only the error and never any options.
    const auto refuse = [&refused](const std::string& why) {
        refused.error = why;
        return refused;
    };
    // The file, the flags and the classes of --only have no "--name value" form; they are taken out
    // before the other options are read.
    std::vector<std::string> rest;
    bool haveFile = false;
    bool valueNext = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The argument after an option that takes a value is copied untouched, even one that
        // starts with "--".
        if (valueNext) {
            rest.push_back(argument);
            valueNext = false;
        } else if (argument == "--loop") {
            options.loop = true;
        } else if (argument == "--no-pictures") {
            options.pictures = false;
        } else if (argument == "--only") {
            // A later --only replaces the classes of an earlier one instead of adding to them.
            options.classes = {};
            bool any = false;
            // Every following argument up to the next option is taken as a class. A FILE written
            // right after the classes is therefore refused as an unknown class; it has to come
            // first or after another option.
            for (; i + 1 < arguments.size() && !isOption(arguments[i + 1]); ++i) {
                const auto id = recording::findClass(arguments[i + 1]);
                if (!id)
                    return refuse("--only takes classes out of " + classList() + ", not \"" + arguments[i + 1] + "\"");
                options.classes[static_cast<std::size_t>(*id)] = true;
                any = true;
            }
            if (!any)
                return refuse("--only needs at least one class out of " + classList());
        } else if (isOption(argument)) {
            rest.push_back(argument);
            // Only --help and -h take no value.
            valueNext = argument != "--help" && argument != "-h";
        } else if (!haveFile) {
            options.file = argument;
            haveFile = true;
        } else {
            return refuse("unknown argument \"" + argument + "\"");
        }
    }
    // Handles the names this tool owns. It returns nullopt for a name it does not know, an empty
    // string when the value was taken, and otherwise the refusal message.
    const auto own = [&options](const std::string& name, const std::string& value) -> std::optional<std::string> {
        if (name == "--group") {
            options.group = recording::parseGroupAddress(value);
            return options.group ? std::string() : rangeprogram::refusal(name, "ADDR or ADDR:PORT (port 1 to 65535)", value);
        }
        if (name == "--rate") {
            const auto rate = rangeprogram::parseNumber(value);
            if (!rate || *rate < kSlowestRate || *rate > kFastestRate)
                return rangeprogram::refusal(name, "a rate from 0.1 to 16", value);
            options.rate = *rate;
            return std::string();
        }
        if (name == "--start" || name == "--end") {
            const auto seconds = rangeprogram::parseNumber(value);
            if (!seconds || *seconds < 0.0)
                return rangeprogram::refusal(name, "seconds from 0", value);
            (name == "--start" ? options.startSeconds : options.endSeconds.emplace()) = *seconds;
            return std::string();
        }
        if (name == "--export-video") {
            if (value.empty())
                return std::string("--export-video needs a file name");
            options.mode = Mode::ExportVideo;
            options.videoFile = value;
            return std::string();
        }
        if (name == "--export-csv") {
            const auto id = recording::findClass(value);
            if (!id)
                return "--export-csv takes a class out of " + classList() + ", not \"" + value + "\"";
            options.mode = Mode::ExportCsv;
            options.csvClass = *id;
            return std::string();
        }
        if (name == "--config") {
            options.configDir = value;
            return std::string();
        }
        return std::nullopt;
    };
    // Either export option anywhere in the list switches to the local loop, which accepts only
    // this tool's own options.
    const bool exporting = std::find(rest.begin(), rest.end(), "--export-video") != rest.end() ||
                           std::find(rest.begin(), rest.end(), "--export-csv") != rest.end();
    ParseResult result;
    if (exporting) {
        // An export joins no execution: only the program's own options are taken.
        for (std::size_t i = 0; i < rest.size(); i += 2) {
            if (rest[i] == "--help" || rest[i] == "-h") {
                result.help = true;
                return result;
            }
            if (i + 1 == rest.size())
                return refuse(rest[i] + " needs a value");
            const auto answer = own(rest[i], rest[i + 1]);
            // The range options of a replay get their own message, and any other unknown name gets
            // the general one.
            if (!answer)
                return refuse(rest[i] == "--execution" || rest[i] == "--init-ref" || rest[i] == "--duration"
                                  ? "an export joins no execution: leave out " + rest[i]
                                  : "unknown argument \"" + rest[i] + "\"");
            if (!answer->empty())
                return refuse(*answer);
        }
        result.options = options;
    } else {
        // When this gives no options, its result goes back as it is, before the FILE check below.
        result = rangeprogram::parseOptions(rest, options, own);
        if (!result.options)
            return result;
    }
    const Options& o = *result.options;
    // Checked only after the options, so a help request needs no FILE.
    if (!haveFile)
        return refuse("FILE, the recording, is required");
    // With both exports given, the local loop took each in turn, so the combination is refused
    // here.
    if (std::find(rest.begin(), rest.end(), "--export-video") != rest.end() &&
        std::find(rest.begin(), rest.end(), "--export-csv") != rest.end())
        return refuse("give one of --export-video and --export-csv");
    // An end equal to the start is refused too: --start 5 --end 5 leaves nothing to play.
    if (o.endSeconds && *o.endSeconds <= o.startSeconds)
        return refuse("--end must come after --start");
    return result;
}

}  // namespace rangeplay
