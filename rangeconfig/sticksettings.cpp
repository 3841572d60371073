/*
 * Parses the four VKRsim stick keys into a StickSettings. ConfigurationFile::applyLine calls
 * applyStickSetting for every line before trying its own keys. readStickSettings reuses that line
 * reader on a fresh ConfigurationFile to get only these settings at start-up. A number must be the
 * whole value and lie within its range; a refused value is printed and the previous setting kept.
 */
#include "rangeconfig/sticksettings.h"

#include "rangeconfig/configurationfile.h"
#include "rangeconfig/decimalnumber.h"

#include <cmath>
#include <fstream>
#include <iostream>

namespace rangeconfig {

namespace {

void refuse(const std::string& key, const std::string& value, const char* wanted)
{
    std::cout << "ConfigurationFile - " << key << "=" << value << " ignored: " << wanted << std::endl;
}

// A number in [low, high] or the setting stays; unlike the frame's keys, "60m" or "abc" is
// refused rather than read as 60 or 0, since 0 would silently stop an axis.
void takeNumber(double& setting, const std::string& key, const std::string& value, double low,
                double high, const char* wanted)
{
    double number = 0.0;
    // For the dead zone, "25" reads 25 and is taken; "95" is out of range and "25%" is not a whole
    // number, so either is refused and the old value stays.
    if (wholeTextToDouble(value, number) && std::isfinite(number) && number >= low && number <= high)
        setting = number;
    else
        refuse(key, value, wanted);
}

}  // namespace

bool applyStickSetting(StickSettings& settings, const std::string& key, const std::string& value)
{
    if (key == "VKRsim.stickDeadZone") {
        takeNumber(settings.deadZonePercent, key, value, 0.0, 90.0, "a dead zone is 0 to 90 (per cent)");
    } else if (key == "VKRsim.panRate") {
        takeNumber(settings.panRate, key, value, 0.0, 3600.0, "a rate is 0 to 3600 (degrees per second)");
    } else if (key == "VKRsim.tiltRate") {
        takeNumber(settings.tiltRate, key, value, 0.0, 3600.0, "a rate is 0 to 3600 (degrees per second)");
    } else if (key == "VKRsim.stickInvertTilt") {
        // Only these exact words count. "True", or " 1" with the blank the untrimmed file line
        // leaves after "=", is refused.
        if (value == "1" || value == "true" || value == "yes")
            settings.invertTilt = true;
        else if (value == "0" || value == "false" || value == "no")
            settings.invertTilt = false;
        else
            refuse(key, value, "give 1, true, yes or 0, false, no");
    } else {
        // Not a stick key: returning false lets ConfigurationFile::applyLine try its own keys.
        return false;
    }
    return true;
}

StickSettings readStickSettings(const std::string& fileName)
{
    ConfigurationFile file;
    file.setFileName(fileName);
    std::ifstream in(fileName);
    // read() is bypassed, so a missing file is silent and the defaults are returned. The file's
    // other keys are parsed too, into a ConfigurationFile that is then discarded.
    if (in.is_open())
        file.readLines(in);
    return file.getStickSettings();
}

}  // namespace rangeconfig
