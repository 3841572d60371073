// The DDS library's own lines, as it wrote them when it refused peers, read into refusals.

#include "middleware/security/refusals_p.h"

#include <gtest/gtest.h>

namespace {

using namespace ORVA::Middleware::security;

// The plain line carries process name, pid and host in its property list; the secure line has an
// empty list and the "(secure)" marker.
const char* const kPlainDiscovery =
    "SPDP ST0 1109118:ff2d603c:6b2c5a50:1c1 bes fc3f NEW (0x00000000-0x0000002c-0x00000000-0x00000000-0x00000000 "
    "vm/0.10.2/Linux/Linux) (data udp/239.255.0.1:7401@1 udp/127.0.0.1:50573@1 meta udp/239.255.0.1:7400@1 "
    "udp/127.0.0.1:50573@1) QOS={property_list={1:\"__ProcessName\":\"secprobe\",1:\"__Pid\":\"20453\","
    "1:\"__Hostname\":\"vm\"}:{}}";
const char* const kSecureDiscovery =
    "SPDP ST0 fada4282:48594bef:cdd8ad96:1c1 bes ffffc3f (secure) NEW (0x00000000-0x0000002c-0x00000000-"
    "0x00000000-0x00000000 vm/0.10.2/Linux/Linux) (data udp/239.255.0.1:7401@1 udp/10.77.0.2:46924@1 meta "
    "udp/239.255.0.1:7400@1 udp/10.77.0.2:46924@1) QOS={property_list={}:{}}";

// Each row pairs a library log line with the peer and reason refusalInLog must give, or with nulls
// for no refusal. A certificate subject comes back reversed and comma-joined:
// "/C=NL/O=Probe/CN=eve" gives "CN=eve,O=Probe,C=NL". A trailing newline does not change the
// result. A permissions failure names the peer by the first three parts of its participant GUID.
TEST(RefusalLines, LogLinesNameThePeerAndTheReason)
{
    const struct {
        const char* line;
        const char* peer;  // null: no refusal
        const char* reason;
    } rows[] = {
        {"Begin handshake reply failed: Certificate not valid: error: certificate signature failure; subject: "
         "/C=NL/O=Probe/CN=eve(code: 200)",
         "CN=eve,O=Probe,C=NL", "not signed by the range authority"},
        {"Begin handshake reply failed: Certificate not valid: error: certificate has expired; subject: "
         "/O=VKRsim Range/CN=uut1(code: 200)\n",
         "CN=uut1,O=VKRsim Range", "its certificate has expired"},
        {"Could not get remote participant fada4282:48594bef:cdd8ad96:1c1 permissions from plugin: Failed to "
         "parse PKCS7 SMIME document: C0E67F038E7F0000:error:10800075:PKCS7 routines:PKCS7_verify:certificate "
         "verify error:../crypto/pkcs7/pk7_smime.c:291:Verify error: self-signed certificate\n(code: 127)",
         "fada4282:48594bef:cdd8ad96", "its permissions are not signed by the range authority"},
        {"Remote secure participant fc7c7a4a:9cf2f70f:47221e58:1c1 not allowed", nullptr, nullptr},
        {"selected interface \"lo\" is not multicast-capable: disabling multicast", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const auto refusal = refusalInLog(row.line);
        // Whether there is a refusal is checked first; the fields are compared only when one
        // exists.
        ASSERT_EQ(row.peer != nullptr, refusal.has_value());
        if (refusal) {
            EXPECT_EQ(row.peer, refusal->peer);
            // In every refusing row the peer and the identity are the same text.
            EXPECT_EQ(row.peer, refusal->identity);
            EXPECT_EQ(row.reason, refusal->reason);
        }
    }
    // Row 3 yields no refusal yet counts as startup noise; row 4 is neither.
    EXPECT_TRUE(isStartupNoise(rows[3].line));
    EXPECT_FALSE(isStartupNoise(rows[4].line));
}

// The prefix is the GUID without its fourth part. The description joins process name, pid, host
// and the first unicast data locator; with an empty property list it is the locator alone. A
// deletion line at ST3 is not a discovery.
TEST(RefusalLines, DiscoveryTellsParticipantsTheirSecurityAndTheirFate)
{
    const auto plain = discoveredIn(kPlainDiscovery);
    ASSERT_TRUE(plain);
    EXPECT_EQ("1109118:ff2d603c:6b2c5a50", plain->prefix);
    EXPECT_EQ("secprobe, pid 20453, host vm, 127.0.0.1:50573", plain->description);
    EXPECT_FALSE(plain->secure);
    const auto secure = discoveredIn(kSecureDiscovery);
    ASSERT_TRUE(secure);
    EXPECT_EQ("10.77.0.2:46924", secure->description);
    EXPECT_TRUE(secure->secure);
    EXPECT_FALSE(discoveredIn("SPDP ST3 fada4282:48594bef:cdd8ad96:1c1ddsi_delete_proxy_participant_by_guid(x) - deleting"));

    // A non-secure writer refused by security is reported by its GUID prefix, with byPrefix set.
    const auto refused = refusalInDiscovery(
        "Non secure remote writer 1109118:ff2d603c:6b2c5a50:4c2 is not allowed.connect_proxy_writer_with_reader "
        "(pwr 1109118:ff2d603c:6b2c5a50:4c2) with (rd ae7a6585:57446192:cc75e1b1:4c7) not allowed by security");
    ASSERT_TRUE(refused);
    EXPECT_EQ("1109118:ff2d603c:6b2c5a50", refused->peer);
    EXPECT_TRUE(refused->byPrefix);
    EXPECT_EQ("it has no security (unauthenticated participants may not join)", refused->reason);

    const char* const succeeded =
        "handshake (lguid=ae7a6585:5744a460:dd778c7c:1c1 rguid=fbe95f57:7049ebd1:ceb335ac:1c1) succeeded";
    // Only a "succeeded" handshake gives an authenticated peer, the rguid prefix; a "processed"
    // one gives none. goneIn takes the prefix from a deletion line. value_or("") turns an empty
    // result into a failed comparison rather than a throw.
    EXPECT_FALSE(refusalInDiscovery(succeeded));
    EXPECT_EQ("fbe95f57:7049ebd1:ceb335ac", authenticatedIn(succeeded).value_or(""));
    EXPECT_FALSE(authenticatedIn("handshake (lguid=ae7a6585:5744a460:dd778c7c:1c1 rguid=fbe95f57:7049ebd1:ceb335ac:1c1) processed"));
    EXPECT_EQ("fada4282:4859ed17:957ea95b",
              goneIn("ddsi_delete_proxy_participant_by_guid(fada4282:4859ed17:957ea95b:1c1) - deleting").value_or(""));
}

}  // namespace
