// The run time's configuration: its option vector and the init reference.

#include "middleware/middleware.h"

#include <gtest/gtest.h>

#include <string>

using namespace ORVA::Middleware;

namespace {

// The recognised options and their values are taken out of argv and argc is lowered to match,
// while unknown arguments such as -keep and last stay behind in their old order, followed by a
// null.
TEST(Configuration, TakesItsOptionsOutOfTheVector)
{
    // a6 is empty on purpose: an empty string still counts as the value of -sessionName, so the
    // reader does not mistake the next argument, -securityDirectory, for it.
    char a0[] = "-ORBdefaultInitRef", a1[] = "dds:3", a2[] = "-keep", a3[] = "-executionName", a4[] = "E1",
         a5[] = "-sessionName", a6[] = "", a7[] = "last", a8[] = "-securityDirectory", a9[] = "/range/uut1";
    // a7 is placed last so that it comes after every recognised option: of the ten entries, the
    // eight belonging to four options are removed and -keep and last remain.
    char* argv[] = {a0, a1, a2, a3, a4, a5, a6, a8, a9, a7, nullptr};
    int argc = 10;
    const Configuration c(argc, argv, "app", "");
    EXPECT_EQ("dds:3", c.initReference());
    EXPECT_EQ("E1", c.executionName());
    EXPECT_EQ("", c.sessionName());
    EXPECT_EQ("/range/uut1", c.securityDirectory());
    // Ten arguments minus four options with their four values leaves 2.
    ASSERT_EQ(2, argc);
    EXPECT_STREQ("-keep", argv[0]);
    EXPECT_STREQ("last", argv[1]);
    EXPECT_EQ(nullptr, argv[2]);
}

// With a const argv the vector and argc are only read, so argc stays 6.
TEST(Configuration, ConstVectorIsReadAsItStands)
{
    const char* argv[] = {"-ORBdefaultInitRef", "", "-executionName", "X", "-sessionName", "S", nullptr};
    int argc = 6;
    const Configuration c(argc, argv, "", "");
    EXPECT_EQ("X", c.executionName());
    EXPECT_EQ("S", c.sessionName());
    EXPECT_EQ(6, argc);
    // No -joinTimeout was given, so the default of 3000 ms applies, and the security directory is
    // empty.
    EXPECT_EQ(3000, c.joinTimeoutMilliseconds());
    EXPECT_EQ("", c.securityDirectory());
}

TEST(Configuration, RejectsOptionsWithoutValuesAndBadTimeouts)
{
    const struct {
        std::vector<const char*> args;
    } rows[] = {{{"-executionName"}}, {{"-a", "-sessionName"}}, {{"-joinTimeout", "soon"}},
                {{"-joinTimeout", "-5"}}, {{"-joinTimeout", "12x"}}};
    // These vectors carry no trailing null, so argc alone bounds what is read. Each row is traced
    // by its last element: a missing value or a join timeout that is not a plain non-negative
    // number must throw.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.back());
        int argc = static_cast<int>(row.args.size());
        EXPECT_THROW(Configuration(argc, row.args.data(), "", ""), Exception);
    }
}

TEST(InitReference, ParsesDomainsAndPeers)
{
    const struct {
        const char* text;
        std::uint32_t domain;
        std::vector<std::string> peers;
    } rows[] = {
        {"", 0, {}},
        {"dds:0", 0, {}},
        {"dds:230", 230, {}},
        {"dds:7@127.0.0.1", 7, {"127.0.0.1"}},
        {"dds:3@range-a.local:7400,10.0.0.6", 3, {"range-a.local:7400", "10.0.0.6"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The text is either empty (domain 0) or dds:N, optionally followed by @ and a
        // comma-separated list of hosts, each with an optional port.
        const InitReference ref = InitReference::parse(row.text);
        EXPECT_EQ(row.domain, ref.domain);
        EXPECT_EQ(row.peers, ref.peers);
    }
}

TEST(InitReference, RejectsMalformedText)
{
    // Rejected here: a missing scheme or domain, domain 231 (230 is accepted above), a negative
    // domain, an empty or blank peer entry, port 0 or 70000, a space in a host, another scheme,
    // and markup.
    for (const char* text : {"0", "dds:", "dds:231", "dds:-1", "dds:1@", "dds:1@a,,b", "dds:1@host:0",
                             "dds:1@host:70000", "dds:1@bad host", "corbaloc:iiop:host:2809/NameService",
                             "dds:1@<Peer/>"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(InitReference::parse(text), Exception);
    }
}

}  // namespace
