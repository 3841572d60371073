#pragma once
// One application's security directory as rangepki issues it: the range's two authorities'
// certificates, the signed governance, and the application's key, certificate and signed
// permissions. Checked before the DDS participant is made, so that a broken directory is a
// failure with its reason, never a participant that cannot authenticate (the security plugins
// take a key that does not match its certificate, and fail only at each handshake).
// Private to the middleware.

#include <dds/dds.h>

#include <chrono>
#include <string>

namespace ORVA::Middleware::security {

struct SecurityDirectory {
    std::string path;     // absolute, no trailing slash
    std::string subject;  // the identity certificate's subject, RFC 2253 ("CN=uut1,O=VKRsim Range")
    std::chrono::system_clock::time_point notAfter;  // end of the identity certificate's validity

    // Reads and checks `path`. Raises Exception with the reason in one line: the directory is
    // missing or no directory, files are missing or unreadable, the certificate or key is not
    // PEM, the key does not belong to the certificate, the certificate is not signed by the
    // directory's identity CA, not valid yet or expired.
    static SecurityDirectory open(const std::string& path);

    // The participant properties that turn the security plugins on with these files.
    void setParticipantProperties(dds_qos_t* qos) const;
};

// "2026-12-13T05:24:00Z"
std::string isoTime(std::chrono::system_clock::time_point time);

}  // namespace ORVA::Middleware::security
