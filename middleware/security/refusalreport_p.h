#pragma once
// The process's report of refused peers: the DDS library's log and trace go through it once a
// secure run time starts, and each refused peer is said once on standard error,
//   Security - refused participant CN=intruder,O=Other Range: not signed by the range authority
// however often the library repeats it. Every other line of the library's log is written as the
// library would write it. Private to the middleware.

#include <string>

namespace ORVA::Middleware::security {

// Routes the library's log and trace through the report; once per process, never undone. Must
// come before the secure domain is made: a domain takes the sinks that exist when it starts.
// The library then writes no trace file: its trace goes here, and only discovery is read.
void installRefusalReport();

// The tracing a secure domain needs in its configuration for the report to see participants
// without security (discovery category, nothing written to a file).
const char* discoveryTracing();

// Errors the library logs on this thread while this lives are kept here instead of being
// written: the reason why making a participant failed, or what it says when a participant it has
// already deleted by itself (its certificate expired) is deleted.
class KeptErrors {
public:
    KeptErrors();
    ~KeptErrors();
    KeptErrors(const KeptErrors&) = delete;
    KeptErrors& operator=(const KeptErrors&) = delete;

    // The errors in one line ("; " between them), empty when there were none.
    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
    std::string* saved_;
};

}  // namespace ORVA::Middleware::security
