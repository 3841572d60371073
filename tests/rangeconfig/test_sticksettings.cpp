/*
 * Tests the stick settings that ConfigurationFile collects from VKRsim.* keys, read through
 * readLines from in-memory text with standard output captured. Unset keys keep defaults of dead
 * zone 10, pan rate 60, tilt rate 30 and no tilt inversion. A refused value prints a line starting
 * "ConfigurationFile - VKRsim." and leaves the earlier value in place. readStickSettings is also
 * tried on a path that first does not exist and then holds a CRLF file.
 */
#include "rangeconfig/configurationfile.h"
#include "rangeconfig/sticksettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

using rangeconfig::StickSettings;

namespace {

// said is optional, and the capture wraps readLines alone, so only the reader's own messages are
// returned.
StickSettings settingsOf(const std::string& lines, std::string* said = nullptr)
{
    // No file name is set because nothing is opened; the lines come from the string.
    ConfigurationFile config;
    std::istringstream in(lines);
    testing::internal::CaptureStdout();
    config.readLines(in);
    const std::string out = testing::internal::GetCapturedStdout();
    if (said)
        *said = out;
    return config.getStickSettings();
}

}  // namespace

TEST(StickSettings, KeysOfConfigTxtWithTheirDefaultsAndRefusals)
{
    // The rows show that " 12 " with blanks around it is accepted as 12 and that "1" followed by
    // "false" ends false. Zero is accepted for pan rate and dead zone, while negatives, nan, 1e9
    // and a dead zone of 95 are refused.
    struct Row {
        const char* content;
        double deadZone, panRate, tiltRate;
        bool invert;
        bool refused;
    } rows[] = {
        {"ORVA.executionName=x\n", 10, 60, 30, false, false},
        {"VKRsim.stickDeadZone=5\nVKRsim.panRate=90.5\nVKRsim.tiltRate= 12 \nVKRsim.stickInvertTilt=yes\n",
         5, 90.5, 12, true, false},
        {"VKRsim.stickInvertTilt=1\nVKRsim.stickInvertTilt=false\n", 10, 60, 30, false, false},
        {"VKRsim.panRate=0\nVKRsim.stickDeadZone=0\n", 0, 0, 30, false, false},
        // An atof reading would make these 60 and 0 (a stopped axis): refused, defaults kept.
        {"VKRsim.panRate=60deg\n", 10, 60, 30, false, true},
        {"VKRsim.tiltRate=abc\n", 10, 60, 30, false, true},
        {"VKRsim.tiltRate=\n", 10, 60, 30, false, true},
        {"VKRsim.panRate=-5\n", 10, 60, 30, false, true},
        {"VKRsim.panRate=nan\n", 10, 60, 30, false, true},
        {"VKRsim.panRate=1e9\n", 10, 60, 30, false, true},
        {"VKRsim.stickDeadZone=95\n", 10, 60, 30, false, true},
        {"VKRsim.stickInvertTilt=maybe\n", 10, 60, 30, false, true},
        // A refused line keeps what an earlier one set.
        {"VKRsim.panRate=45\nVKRsim.panRate=fast\n", 10, 45, 30, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        std::string said;
        const StickSettings s = settingsOf(row.content, &said);
        EXPECT_EQ(s.deadZonePercent, row.deadZone);
        EXPECT_EQ(s.panRate, row.panRate);
        EXPECT_EQ(s.tiltRate, row.tiltRate);
        EXPECT_EQ(s.invertTilt, row.invert);
        // A refused row needs the message at the very start of the output, and an accepted row
        // needs no output at all, so both a silent refusal and a stray warning fail.
        if (row.refused)
            EXPECT_EQ(said.rfind("ConfigurationFile - VKRsim.", 0), 0u) << said;
        else
            EXPECT_EQ(said, "");
    }
}

TEST(StickSettings, ReadAtStartFromAFileThatMayBeMissing)
{
    char pattern[] = "/tmp/vkrsim-stick-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/config.txt";
    testing::internal::CaptureStdout();
    // Unlike read(), which reports a missing file, readStickSettings on a missing file prints
    // nothing and returns the defaults.
    const StickSettings none = rangeconfig::readStickSettings(path);
    // Nothing needs the file before Join, so its absence says nothing yet.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(none.panRate, 60.0);
    // The file has CRLF line ends and an unrelated ORVA key; the tilt rate must still read as 45,
    // with the "\r" dropped.
    std::ofstream(path) << "ORVA.executionName=LocalRange\r\nVKRsim.tiltRate=45\r\n";
    EXPECT_EQ(rangeconfig::readStickSettings(path).tiltRate, 45.0);
    unlink(path.c_str());
    rmdir(dir.c_str());
}
