/*
 * Reads the middleware's options from an argument vector. Each recognised option takes the entry
 * after it as its value, and every other entry is skipped. The constructor taking const entries
 * only parses. The one taking mutable entries delegates to it, parses again and then compacts argv
 * and argc to drop the consumed pairs, so the caller's other arguments keep their order.
 */
#include "middleware/configuration.h"

#include "middleware/exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ORVA::Middleware {

namespace {

struct Parsed {
    std::string initReference, executionName, sessionName, securityDirectory;
    // The value kept when no join-timeout option is given.
    int joinTimeoutMs = 3000;
    std::vector<int> consumed;  // indexes of argv entries that were options or their values
};

int parseTimeout(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Rejects "" (end == text), "12ms" (text left over), "-1" and "3600001". The upper bound also
    // keeps the value within int.
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 3600000)
        throw Exception(std::string("Configuration: -joinTimeout needs milliseconds 0..3600000, got \"") +
                        text + "\"");
    return static_cast<int>(value);
}

Parsed parse(int argc, const char* const argv[])
{
    Parsed p;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // A null entry ends the scan early, as at the end of a null-terminated argv.
        if (!arg)
            break;
        const std::string option(arg);
        std::string* target = nullptr;
        if (option == Configuration::initReferenceOption)
            target = &p.initReference;
        else if (option == Configuration::executionNameOption)
            target = &p.executionName;
        else if (option == Configuration::sessionNameOption)
            target = &p.sessionName;
        else if (option == Configuration::securityDirectoryOption)
            target = &p.securityDirectory;
        else if (option != Configuration::joinTimeoutOption)
            continue;
        // An option that is the last entry, or that is followed by null, has no value and throws.
        if (i + 1 >= argc || !argv[i + 1])
            throw Exception("Configuration: option " + option + " needs a value");
        if (target)
            *target = argv[i + 1];
        else
            p.joinTimeoutMs = parseTimeout(argv[i + 1]);
        // Indexes are pushed in ascending order, which the compaction loop's single cursor relies
        // on.
        p.consumed.push_back(i);
        p.consumed.push_back(i + 1);
        // Skips the value so it is never read as an option. A value spelled like an option name is
        // therefore taken as a value.
        ++i;
    }
    return p;
}

}  // namespace

Configuration::Configuration(int& argc, const char* const argv[], const std::string& applicationName,
                             const std::string& transportConfiguration)
    : applicationName_(applicationName), transportConfiguration_(transportConfiguration)
{
    Parsed p = parse(argc, argv);
    initReference_ = std::move(p.initReference);
    executionName_ = std::move(p.executionName);
    sessionName_ = std::move(p.sessionName);
    securityDirectory_ = std::move(p.securityDirectory);
    joinTimeoutMs_ = p.joinTimeoutMs;
}

Configuration::Configuration(int& argc, char* argv[], const std::string& applicationName,
                             const std::string& transportConfiguration)
    : Configuration(argc, const_cast<const char* const*>(argv), applicationName, transportConfiguration)
{
    // Remove what was understood, keeping the order of the rest, as an ORB does with its options.
    const Parsed p = parse(argc, argv);
    int out = 0;
    std::size_t next = 0;
    for (int i = 0; i < argc; ++i) {
        if (next < p.consumed.size() && p.consumed[next] == i) {
            ++next;
            continue;
        }
        argv[out++] = argv[i];
    }
    // Keeps the vector null-terminated after it shrinks. For example, {prog, OPT, v, file}, where
    // OPT is a recognised option, becomes {prog, file, null} with argc 2.
    if (out < argc)
        argv[out] = nullptr;
    argc = out;
}

}  // namespace ORVA::Middleware
