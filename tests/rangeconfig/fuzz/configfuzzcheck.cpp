/*
 * Feeds one fuzz input to ConfigurationFile::readLines as the text of a file named config.txt,
 * rebuilds the expected key-value map with a separate line splitter, and compares each getter with
 * that map. Text keys must match byte for byte, and an absent key is expected to read as an empty
 * string. Number keys must equal strtod of the model's text, or 0.0 when the key is absent. The
 * first difference prints the key and both values, then aborts.
 */
#include "configfuzzcheck.h"

#include "rangeconfig/configurationfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace {

// Aborting makes libFuzzer record the input as a crash and also fails the seed replay test; the
// message reaches standard error first.
[[noreturn]] void broken(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "config fuzz check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The file as the format describes it: lines split at "\n", one "\r" before it dropped, key up
// to the first "=", the last line of a key winning.
std::map<std::string, std::string> model(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    // A trailing "\n" leaves no empty last line to parse, and an empty input gives an empty map.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Only one "\r" right before the line end is dropped, so "a=b\r\r" keeps "b\r" as its
        // value.
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        const std::size_t eq = line.find('=');
        // The key ends at the first "=", so "k=a=b" gives k the value "a=b". A later line with the
        // same key overwrites it, and a line without "=" adds nothing.
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}

void sameText(const char* key, const std::string& got, const std::map<std::string, std::string>& expected)
{
    const auto it = expected.find(key);
    const std::string want = it == expected.end() ? std::string() : it->second;
    if (got != want)
        broken(key, "read \"" + got + "\", expected \"" + want + "\"");
}

void sameNumber(const char* key, double got, const std::map<std::string, std::string>& expected)
{
    const auto it = expected.find(key);
    // C's own strtod, in the C locale the fuzzer and the tests run in: numbers read as atof does.
    const double want = it == expected.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
    // Compared bit for bit, so -0.0 and 0.0 count as different, while any two NaNs count as equal
    // even though NaN never equals itself.
    const bool same = (std::isnan(got) && std::isnan(want)) || std::memcmp(&got, &want, sizeof got) == 0;
    if (!same)
        broken(key, "read " + std::to_string(got) + ", expected " + std::to_string(want));
}

}  // namespace

void checkConfigurationInput(const std::uint8_t* data, std::size_t size)
{
    // The size is passed explicitly, so embedded NUL bytes stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    ConfigurationFile file;
    // Nothing is opened here: readLines reads the in-memory stream, and the name only fills the
    // reader's messages.
    file.setFileName("config.txt");
    file.readLines(in);

    const std::map<std::string, std::string> expected = model(text);
    sameText("ORVA.ORBdefaultInitRef", file.getInitRef(), expected);
    sameText("ORVA.executionName", file.getExecutionName(), expected);
    sameText("ORVA.sessionName", file.getSessionName(), expected);
    sameText("ORVA.ORBlistenEndpoints", file.getListenEndpoints(), expected);
    sameNumber("ORVA.LTP_latitude", file.getLtpLatitude(), expected);
    sameNumber("ORVA.LTP_longitude", file.getLtpLongitude(), expected);
    sameNumber("ORVA.LTP_azimuth", file.getLtpAzimuth(), expected);
    sameNumber("ORVA.LTP_XFalseOrigin", file.getLtpXFalseOrigin(), expected);
    sameNumber("ORVA.LTP_YFalseOrigin", file.getLtpYFalseOrigin(), expected);
    sameNumber("ORVA.LTP_HeightOffset", file.getLtpHeightOffset(), expected);
}
