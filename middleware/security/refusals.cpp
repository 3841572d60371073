/*
 * Reads one line at a time from the DDS library's log or discovery trace and turns it into a
 * refusal, a newly discovered participant, or the GUID prefix of a participant that authenticated
 * or was deleted. Each public function first recognises its line by fixed text fragments, then
 * cuts out fields with after() and prefixAfter(). Both return empty rather than failing when a
 * marker is absent, and callers treat an empty prefix as no match. Subjects printed in slash form
 * go through rfc2253. No state is kept between calls.
 */
#include "middleware/security/refusals_p.h"

#include <cctype>
#include <vector>

namespace ORVA::Middleware::security {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string_view trimmed(std::string_view text)
{
    // The cast to unsigned char keeps a negative char value out of isspace, where it would be
    // undefined.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// The text after `start` up to the first of `ends` (or the end).
std::string_view after(std::string_view text, std::string_view start, std::initializer_list<std::string_view> ends)
{
    // With no `start`, the result is empty. An end that is not found gives npos, which min
    // ignores, so the text runs to its end: after("a: x; y", ": ", {";"}) gives "x".
    const auto from = text.find(start);
    if (from == std::string_view::npos)
        return {};
    text.remove_prefix(from + start.size());
    std::size_t to = text.size();
    for (std::string_view end : ends)
        to = std::min(to, text.find(end));
    return text.substr(0, to);
}

// The GUID prefix of the GUID that follows `start`: "1109118:ff2d603c:6b2c5a50" of
// "1109118:ff2d603c:6b2c5a50:4c2".
std::string prefixAfter(std::string_view text, std::string_view start)
{
    // Drops the last colon-separated field: "1109118:ff2d603c:6b2c5a50:4c2" gives
    // "1109118:ff2d603c:6b2c5a50". "ab:cd" gives empty, because what precedes its last colon holds
    // no further colon.
    std::string_view guid = after(text, start, {" ", ")", "\n"});
    const auto last = guid.rfind(':');
    if (last == std::string_view::npos || guid.substr(0, last).find(':') == std::string_view::npos)
        return {};
    return std::string(guid.substr(0, last));
}

Refusal refusalOf(const std::string& prefix, std::string reason)
{
    // The prefix serves as both `peer` and `identity`, with byPrefix set, so the report can
    // replace the identity with what discovery told of that prefix.
    return Refusal{prefix, prefix, std::move(reason), true};
}

// What a failed certificate check means on this range: the texts are OpenSSL's, as the
// authentication plugin passes them on.
std::string certificateReason(std::string_view detail)
{
    // Checked in this order, so a detail carrying both an issuer text and "has expired" is
    // reported as unsigned. An unrecognised detail is passed on trimmed.
    if (contains(detail, "signature failure") || contains(detail, "unable to get local issuer") ||
        contains(detail, "self-signed certificate") || contains(detail, "self signed certificate"))
        return "not signed by the range authority";
    if (contains(detail, "has expired"))
        return "its certificate has expired";
    if (contains(detail, "not yet valid"))
        return "its certificate is not valid yet";
    return std::string(trimmed(detail));
}

std::string quotedProperty(std::string_view text, std::string_view name)
{
    // Matches the `"name":"value"` form of the discovery line's property list and stops at the
    // value's closing quote. An absent property gives an empty string.
    const std::string key = "\"" + std::string(name) + "\":\"";
    return std::string(after(text, key, {"\""}));
}

bool isMulticast(std::string_view address)
{
    // Only the part before the first dot is read. 224 to 239 is the IPv4 multicast range. An
    // address without a dot, or with a non-digit in that part, counts as not multicast.
    const auto dot = address.find('.');
    if (dot == std::string_view::npos)
        return false;
    int first = 0;
    for (char c : address.substr(0, dot)) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        first = first * 10 + (c - '0');
    }
    return first >= 224 && first <= 239;
}

}  // namespace

std::string rfc2253(std::string_view slashed)
{
    // "/C=NL/O=Probe/CN=eve" splits into C=NL, O=Probe, CN=eve, which are joined in reverse as
    // "CN=eve,O=Probe,C=NL". Empty parts from leading or doubled slashes are skipped.
    std::vector<std::string_view> parts;
    while (!slashed.empty()) {
        if (slashed.front() == '/') {
            slashed.remove_prefix(1);
            continue;
        }
        const auto end = slashed.find('/');
        parts.push_back(slashed.substr(0, end));
        slashed.remove_prefix(end == std::string_view::npos ? slashed.size() : end);
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        out += (out.empty() ? "" : ",") + std::string(*it);
    return out;
}

std::optional<Refusal> refusalInLog(std::string_view message)
{
    message = trimmed(message);
    // "Begin handshake reply failed: Certificate not valid: error: certificate signature failure;
    //  subject: /C=NL/O=Probe/CN=eve(code: 200)"
    // A failure that names no peer (a handshake that timed out) is no refusal of anyone in particular.
    if (contains(message, "andshake") && contains(message, " failed: ") && contains(message, "; subject: ")) {
        // The detail ends at whichever comes first, the subject or the code, so "certificate
        // signature failure" is what reaches certificateReason.
        const std::string_view detail = after(message, " failed: ", {"; subject: ", "(code: "});
        const std::string identity = rfc2253(trimmed(after(message, "; subject: ", {"(code: "})));
        return Refusal{identity, identity, certificateReason(detail), false};
    }
    // "Could not get remote participant 8467a2b7:d88dae3f:78b8b078:1c1 permissions from plugin:
    //  Failed to parse PKCS7 SMIME document: ...Verify error: self-signed certificate\n(code: 127)"
    if (contains(message, "remote participant") && contains(message, "permissions")) {
        // The prefix may be empty when no GUID follows. The reason then still stands, and the
        // refusal is reported with no identity.
        const std::string prefix = prefixAfter(message, "remote participant ");
        const std::string_view detail = after(message, "from plugin: ", {"\n", "(code: "});
        std::string reason;
        if (contains(detail, "Verify error") || contains(detail, "verify error"))
            reason = "its permissions are not signed by the range authority";
        else if (contains(detail, "expired"))
            reason = "its permissions have expired";
        else
            reason = "its permissions are refused: " + std::string(trimmed(detail.empty() ? message : detail));
        // Every refusal without a prefix shares this peer text, so the report says each distinct
        // reason of this kind once.
        if (prefix.empty())
            return Refusal{"(no identity given)", "(no identity given)", reason, false};
        return refusalOf(prefix, reason);
    }
    return std::nullopt;
}

bool isStartupNoise(std::string_view message)
{
    return contains(message, "Remote secure participant ") && contains(message, " not allowed");
}

std::optional<Refusal> refusalInDiscovery(std::string_view message)
{
    // "Non secure remote writer 1109118:ff2d603c:6b2c5a50:4c2 is not allowed.connect_..."
    for (std::string_view start : {"Non secure remote writer ", "Non secure remote reader "}) {
        // Compares only the start of the line. substr clamps, so a message shorter than `start`
        // simply fails the match.
        if (message.substr(0, start.size()) != start)
            continue;
        const std::string prefix = prefixAfter(message, start);
        // A matching line whose GUID cannot be read ends the search with no refusal, and the
        // reader form is not tried.
        if (prefix.empty())
            return std::nullopt;
        return refusalOf(prefix, "it has no security (unauthenticated participants may not join)");
    }
    return std::nullopt;
}

std::optional<DiscoveredParticipant> discoveredIn(std::string_view message)
{
    // "SPDP ST0 1109118:ff2d603c:6b2c5a50:1c1 bes fc3f NEW (... vm/0.10.2/Linux/Linux) (data
    //  udp/239.255.0.1:7401@1 udp/127.0.0.1:50573@1 meta ...) QOS={property_list={1:"__ProcessName":
    //  "secprobe",1:"__Pid":"20453",1:"__Hostname":"vm"}:{}}"
    if (message.substr(0, 7) != "SPDP ST" || !contains(message, " NEW "))
        return std::nullopt;
    DiscoveredParticipant found;
    found.secure = contains(message, " (secure) NEW ");
    // Searching from index 5 skips the space after "SPDP", so this finds the space after "ST0",
    // and the GUID follows it.
    const auto space = message.find(' ', 5);  // after "SPDP STn"
    if (space != std::string_view::npos)
        found.prefix = prefixAfter(message.substr(space), " ");
    if (found.prefix.empty())
        return std::nullopt;

    std::vector<std::string> parts;
    const std::string process = quotedProperty(message, "__ProcessName");
    if (!process.empty())
        parts.push_back(process);
    const std::string pid = quotedProperty(message, "__Pid");
    if (!pid.empty())
        parts.push_back("pid " + pid);
    const std::string host = quotedProperty(message, "__Hostname");
    if (!host.empty())
        parts.push_back("host " + host);
    std::string_view locators = after(message, "(data ", {" meta ", ")"});
    while (!locators.empty()) {
        const auto end = locators.find(' ');
        std::string_view locator = locators.substr(0, end);
        locators.remove_prefix(end == std::string_view::npos ? locators.size() : end + 1);
        const auto slash = locator.find('/');
        if (slash != std::string_view::npos)
            locator.remove_prefix(slash + 1);
        locator = locator.substr(0, locator.find('@'));
        if (!locator.empty() && !isMulticast(locator)) {
            parts.push_back(std::string(locator));
            break;
        }
    }
    for (const auto& part : parts)
        found.description += (found.description.empty() ? "" : ", ") + part;
    return found;
}

std::optional<std::string> authenticatedIn(std::string_view message)
{
    // "handshake (lguid=ae7a6585:5744a460:dd778c7c:1c1 rguid=fbe95f57:7049ebd1:ceb335ac:1c1) succeeded"
    if (message.substr(0, 11) != "handshake (" || !contains(message, ") succeeded"))
        return std::nullopt;
    // Takes the prefix after "rguid=", not the one after "lguid=".
    std::string prefix = prefixAfter(message, "rguid=");
    return prefix.empty() ? std::nullopt : std::optional<std::string>(std::move(prefix));
}

std::optional<std::string> goneIn(std::string_view message)
{
    // "ddsi_delete_proxy_participant_by_guid(fada4282:4859ed17:957ea95b:1c1) - deleting"
    const std::string_view start = "ddsi_delete_proxy_participant_by_guid(";
    if (message.substr(0, start.size()) != start)
        return std::nullopt;
    // The GUID ends at ')', which prefixAfter treats as an end, so
    // "fada4282:4859ed17:957ea95b:1c1)" gives "fada4282:4859ed17:957ea95b".
    std::string prefix = prefixAfter(message, start);
    return prefix.empty() ? std::nullopt : std::optional<std::string>(std::move(prefix));
}

}  // namespace ORVA::Middleware::security
