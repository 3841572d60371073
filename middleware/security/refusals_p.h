#pragma once
// What the DDS library's own lines say about peers its security refused. The library logs an
// authentication failure (warning) on the side that answers the handshake only, permissions it
// cannot verify (error) on both sides, and a participant without security only in its discovery
// trace, once per endpoint; it repeats the first kind at every retry. These functions read one
// line each; the report (refusalreport_p.h) says each refusal once. Private to the middleware.

#include <optional>
#include <string>
#include <string_view>

namespace ORVA::Middleware::security {

// A peer refused, in the range's words.
struct Refusal {
    std::string peer;      // what stays the same while the peer retries: its subject or GUID prefix
    std::string identity;  // certificate subject (RFC 2253), else the GUID prefix
    std::string reason;
    bool byPrefix = false;  // `peer` is a GUID prefix
};

// A participant as its discovery line describes it.
struct DiscoveredParticipant {
    std::string prefix;       // the GUID prefix, "1109118:ff2d603c:6b2c5a50"
    std::string description;  // "uutsim, pid 20453, host vm, 10.77.0.2:7410": what the line gives
    bool secure = false;      // it announces security: it must authenticate before anything else
};

// A warning or error of the library: a refused peer, or nothing. A peer known by its GUID prefix
// only has that prefix as `peer` and `identity`; the report adds what discovery told of it.
std::optional<Refusal> refusalInLog(std::string_view message);

// The warning a secure peer's discovery causes while this process has no secure participant
// yet (a domain is made before its participant): harmless, and no refusal.
bool isStartupNoise(std::string_view message);

// A discovery trace line: a participant without security refused, or nothing.
std::optional<Refusal> refusalInDiscovery(std::string_view message);

// A discovery trace line announcing a new participant, or nothing.
std::optional<DiscoveredParticipant> discoveredIn(std::string_view message);

// The GUID prefix of a participant that a discovery trace line says has authenticated, or is gone.
std::optional<std::string> authenticatedIn(std::string_view message);
std::optional<std::string> goneIn(std::string_view message);

// "/C=NL/O=Probe/CN=eve" (OpenSSL's one-line form, as the library prints subjects) as
// "CN=eve,O=Probe,C=NL" (RFC 2253, as rangepki prints them).
std::string rfc2253(std::string_view slashed);

}  // namespace ORVA::Middleware::security
