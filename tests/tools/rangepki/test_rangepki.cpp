// rangepki: what it refuses, and the permissions each role gets.

#include "support/folders.h"
#include "support/localrange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

namespace {

using namespace vkrsim::test;

// The exit status of one rangepki run, -1 when it could not be started or did not exit normally,
// with everything it printed.
struct Result {
    int status = -1;
    std::string output;  // standard output and error
};

Result rangepki(const std::string& arguments)
{
    Result r;
    // 2>&1 merges standard error into the pipe, so the reasons printed on refusal end up in
    // output.
    FILE* pipe = popen((builtProgram("rangepki") + " " + arguments + " 2>&1").c_str(), "r");
    char buffer[4096];
    // Reads until a read returns zero bytes; when popen failed the loop does not run at all.
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.output.append(buffer, n);
    const int status = pipe ? pclose(pipe) : -1;
    // A process ended by a signal gives -1 instead of a status.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The topics of the first <publish> or <subscribe> rule of a permissions document.
std::set<std::string> topics(const std::string& permissions, const std::string& rule)
{
    std::smatch block;
    std::set<std::string> found;
    // The lazy match stops at the first closing tag, so only the first rule of that kind is read;
    // when there is none the set stays empty.
    if (!std::regex_search(permissions, block, std::regex("<" + rule + ">([\\s\\S]*?)</" + rule + ">")))
        return found;
    const std::string inside = block[1];
    const std::regex topic("<topic>([^<]*)</topic>");
    for (auto it = std::sregex_iterator(inside.begin(), inside.end(), topic); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

TEST(Rangepki, RefusesWhatCannotBeAnAuthorityOrAnIssue)
{
    const TempDir work("vkrsim-rangepki");
    const std::string dir = work.file("range");
    // An authority is made first so the rows can try to make it a second time and to issue against
    // it.
    ASSERT_EQ(0, rangepki("init " + dir).status);
    const struct {
        std::string arguments;
        int status;
        std::string reason;
    } rows[] = {
        {"init " + dir, 1, "already holds an authority"},
        {"issue " + work.file("none") + " uut1", 1, "holds no authority"},
        {"issue " + dir + " uut1 --publish ORVA::Plattform", 2, "unknown object class \"ORVA::Plattform\""},
        {"issue " + dir + " uut1 --days 3 --until tomorrow", 2, "not both"},
        {"issue " + dir + " uut1 --until '1 hour ago'", 2, "is not in the future"},
        {"issue " + dir + " ../uut1", 2, "NAME takes"},
        {"issue " + dir + " authority", 2, "the authority's own folder"},
        {"init " + work.file("other") + " --domain 231", 2, "--domain takes a whole number 0..230"},
        {"revoke " + dir + " uut1", 2, "unknown command"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        const Result r = rangepki(row.arguments);
        EXPECT_EQ(row.status, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find(row.reason)) << r.output;
    }
    // A non-empty key after all rows shows that the refused second init left the authority in
    // place.
    EXPECT_FALSE(readFile(dir + "/authority/identity_ca.key").empty()) << "the authority was replaced";
}

TEST(Rangepki, EachRoleGetsThePermissionsItsProgramNeeds)
{
    const TempDir work("vkrsim-rangepki");
    const std::string dir = work.file("range");
    // Domain 7 must then appear in every permissions document issued.
    ASSERT_EQ(0, rangepki("init " + dir + " --domain 7").status);
    const std::string announcement = "ORVA_ExecutionAnnouncement";
    const struct {
        std::string issue;
        std::set<std::string> publish, subscribe;
    } rows[] = {
        {"--role vkrsim", {"HALC_VKRsim"}, {announcement, "ORVA_Platform"}},
        {"--role uutsim", {"ORVA_Platform"}, {announcement}},
        {"--role scenegen", {"HALC_SceneGenerator"}, {announcement, "HALC_VKRsim", "ORVA_Platform"}},
        {"--role rangemon", {}, {announcement, "*"}},
        {"--role manager", {announcement}, {announcement}},
        {"--role rangeplay", {"*"}, {announcement}},
        {"--role uutsim --subscribe HALC::ForceFeedback --publish ORVA::PlatformExtension",
         {"ORVA_Platform", "ORVA_PlatformExtension"}, {announcement, "HALC_ForceFeedback"}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.issue);
        // Each row gets a new name, app1, app2 and so on, and so a folder of its own.
        const std::string name = "app" + std::to_string(++n), issued = dir + "/" + name;
        const Result r = rangepki("issue " + dir + " " + name + " " + row.issue);
        ASSERT_EQ(0, r.status) << r.output;
        const std::string permissions = readFile(issued + "/permissions.xml");
        // Class names given with :: appear as topics with _, as ORVA::PlatformExtension becomes
        // ORVA_PlatformExtension; "*" is a topic of its own.
        EXPECT_EQ(row.publish, topics(permissions, "publish")) << permissions;
        EXPECT_EQ(row.subscribe, topics(permissions, "subscribe")) << permissions;
        EXPECT_NE(std::string::npos, permissions.find("<domains><id>7</id></domains>"));
        EXPECT_NE(std::string::npos, permissions.find("<subject_name>CN=" + name + ",O=VKRsim Range</subject_name>"));
        struct stat key {};
        ASSERT_EQ(0, stat((issued + "/identity.key").c_str(), &key));
        // The private key must be readable and writable by its owner only, mode bits 0600.
        EXPECT_EQ(0600u, key.st_mode & 0777u);
    }
    // What the plugins will check again: the certificate is the identity CA's, the documents the
    // permissions CA's.
    const std::string app = dir + "/app1";
    // openssl verify checks that the certificate chains to the identity CA copied into the issued
    // folder.
    EXPECT_EQ(0, std::system(("openssl verify -CAfile " + app + "/identity_ca.pem " + app +
                              "/identity.pem >/dev/null 2>&1").c_str()));
    // Both signed documents must verify against the permissions CA; output is discarded and only
    // the status counts.
    for (const char* document : {"permissions.p7s", "governance.p7s"})
        EXPECT_EQ(0, std::system(("openssl smime -verify -in " + app + "/" + document + " -CAfile " + app +
                                  "/permissions_ca.pem -out /dev/null 2>/dev/null").c_str()))
            << document;
}

}  // namespace
