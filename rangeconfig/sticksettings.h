#pragma once
// The hand controller's settings: optional "VKRsim.stick..." and "VKRsim....Rate" keys of
// config.txt, read once when the program starts. Unset keys keep the defaults below.

#include <string>

namespace rangeconfig {

struct StickSettings {
    double deadZonePercent = 10.0;  // of full deflection, 0 to 90: no motion inside it
    double panRate = 60.0;          // degrees per second at full deflection, 0 to 3600
    double tiltRate = 30.0;         // as panRate
    bool invertTilt = false;        // true: stick forward lowers the sight instead of raising it
};

// Takes the line's value when `key` names one of the four settings and returns true. A value
// that is not usable (no number, out of range, not a yes or no) is reported in one line on
// standard output and the setting keeps what it had.
bool applyStickSetting(StickSettings& settings, const std::string& key, const std::string& value);

// The settings of config.txt (or another file of its form) as the program starts: a missing
// file is no fault here and says nothing, since nothing needs the file before Join.
StickSettings readStickSettings(const std::string& fileName);

}  // namespace rangeconfig
