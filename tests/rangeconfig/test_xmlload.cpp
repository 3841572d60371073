// loadXmlFileOrExit: a bad file shows the parsing-error box and ends the process with 255.

#include "rangeconfig/xmlload.h"

#include "desktop/processexit.h"
#include "support/messageboxrecorder.h"
#include "tests/xml/xmltesting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using XmlLoadOrExit = xmltest::XmlFileTest;

// In the death-test child: the box the process showed before it left is checked against the
// expected text by a leave cleanup (the process leaves without atexit handlers), and the verdict goes to standard error for the parent to match.
const vkrsim::test::MessageBoxRecorder* childRecorder = nullptr;
// This is set before loading, so the leave cleanup can compare the box against it after
// loadXmlFileOrExit ends the process.
std::string expectedText;

// It prints BOX-OK only for exactly one box with the expected text, the caption "XML Parsing
// error", the error icon and the top-most flag. EXPECT_EXIT in the parent matches that token on
// standard error.
void reportBoxAtExit()
{
    const auto boxes = childRecorder->boxes();
    // With no box or with several, the text is never compared, and the mismatch alone is reported.
    if (boxes.size() != 1) {
        std::fprintf(stderr, "BOX-MISMATCH: %zu boxes\n", boxes.size());
        return;
    }
    const desktop::MessageBoxRequest& box = boxes.front();
    const bool ok = box.text == expectedText && box.caption == "XML Parsing error" &&
                    box.icon == desktop::MessageIcon::Error && box.topMost;
    std::fprintf(stderr, ok ? "BOX-OK\n" : "BOX-MISMATCH: [%s] [%s]\n", box.text.c_str(), box.caption.c_str());
}

void loadRecordingTheBox(const std::string& path, const char* root, const std::string& expected)
{
    // It is static so that it is still alive when the leave cleanups run as the process ends.
    static vkrsim::test::MessageBoxRecorder recorder;  // lives until the process leaves
    childRecorder = &recorder;
    expectedText = expected;
    // The cleanup is registered before loading because loading a broken file does not return.
    desktop::addLeaveCleanup(&reportBoxAtExit);
    loadXmlFileOrExit(path.c_str(), root);
    // If the load returns, RETURNED and exit code 0 fail the death test, both by the code and by
    // the missing BOX-OK.
    std::fprintf(stderr, "RETURNED\n");
    std::exit(0);
}

TEST_F(XmlLoadOrExit, BrokenFilesShowTheBoxAndExitWith255)
{
    // The threadsafe style runs the child by re-executing the test binary, not by forking the
    // current process as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        const char* name;
        std::string content;  // empty: no file at all
        std::string expected;
    };
    const std::string missing = xmltest::tempPath("missing.xml");
    const Row rows[] = {
        {"missing file", "", "XML Parsing error inside file '" + missing + "'.\nError: File not found\nAt line 0, column 0.\n"},
        {"unclosed root", "<MGXML>\n<a>1</a>\n", ""},
        {"another root", "<other/>", ""},
        {"bad entity", "<MGXML>&nbsp;</MGXML>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty content selects a path that is never written, which gives the missing-file
        // case.
        const std::string path = row.content.empty() ? missing : file("load.xml", row.content);
        std::string expected = row.expected;
        // Rows without a fixed text take the expected message from parsing the same file, so only
        // the missing-file row pins the wording. ASSERT_NE first confirms that the file really
        // fails to parse.
        if (expected.empty()) {
            XmlParseResult result;
            parseXmlFile(path.c_str(), "MGXML", &result);
            ASSERT_NE(result.code, 0);
            expected = rangeconfig::xmlLoadErrorMessage(path.c_str(), "MGXML", result);
        }
        EXPECT_EXIT(loadRecordingTheBox(path, "MGXML", expected), ::testing::ExitedWithCode(255), "BOX-OK");
    }
}

TEST_F(XmlLoadOrExit, TheRootNameIsNamedWhenMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = file("other.xml", "<other/>");
    const std::string expected = "XML Parsing error inside file '" + path +
                                 "'.\nError: First Tag not found\nAt line 0, column 0.\nFirst Tag should be 'MGXML'.\n";
    EXPECT_EXIT(loadRecordingTheBox(path, "MGXML", expected), ::testing::ExitedWithCode(255), "BOX-OK");
}

TEST_F(XmlLoadOrExit, SoundFileReturnsItsRootAndSetsUtf8Mode)
{
    // The declared encoding is ISO-8859-1. After loading, utf8Mode is false and the same byte
    // comes back unconverted.
    const std::string latin = file("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><MGXML>caf\xE9</MGXML>");
    const XmlElement root = loadXmlFileOrExit(latin.c_str(), "MGXML");
    EXPECT_STREQ(root.text(0), "caf\xE9");
    EXPECT_FALSE(xmlOptions().utf8Mode);
    EXPECT_TRUE(xmlOptions().dropWhitespace);  // the other options keep their values

    const std::string utf8 = file("utf8.xml", "<?xml version=\"1.0\"?><MGXML>caf\xC3\xA9</MGXML>");
    // The root is asked for as "mgxml" while the file holds MGXML, and the load still succeeds.
    EXPECT_STREQ(loadXmlFileOrExit(utf8.c_str(), "mgxml").text(0), "caf\xC3\xA9");
    EXPECT_TRUE(xmlOptions().utf8Mode);
}

TEST_F(XmlLoadOrExit, LoadErrorMessagesAreFormattedAndBounded)
{
    XmlParseResult r;
    r.code = 1;
    r.line = 3;
    r.column = 14;
    // Code 1 gives the warning wording together with the line and column from the result.
    EXPECT_EQ(rangeconfig::xmlLoadErrorMessage("cfg.xml", "MGXML", r),
              "XML Parsing error inside file 'cfg.xml'.\nWarning: Unmatched end tag\nAt line 3, column 14.\n");
    r = XmlParseResult{};
    // Code 13 adds one more line that names the root that was expected.
    r.code = 13;
    EXPECT_EQ(rangeconfig::xmlLoadErrorMessage("cfg.xml", "MGXML", r),
              "XML Parsing error inside file 'cfg.xml'.\nError: First Tag not found\nAt line 0, column 0.\n"
              "First Tag should be 'MGXML'.\n");

    const std::string longName(3000, 'n');
    // A 3000-character file name makes the message longer than the bound, so it is cut to 1999
    // bytes.
    EXPECT_EQ(rangeconfig::xmlLoadErrorMessage(longName.c_str(), "MGXML", r).size(), 1999u);
    std::string wideName;
    for (int i = 0; i < 1000; ++i)
        wideName += "\xE2\x82\xAC";  // three bytes each
    const std::string cut = rangeconfig::xmlLoadErrorMessage(wideName.c_str(), "MGXML", r);
    EXPECT_LE(cut.size(), 1999u);
    // Subtracting the fixed opening leaves only name bytes. A length divisible by 3 shows that the
    // cut fell between whole three-byte sequences and that nothing after the name survived.
    EXPECT_EQ((cut.size() - std::strlen("XML Parsing error inside file '")) % 3, 0u);  // whole characters only
}

}  // namespace
