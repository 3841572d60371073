/*
 * Checks a security directory before a DDS participant uses it, then passes the files' locations
 * to the participant's QoS. open() resolves the path and requires all six files to be readable
 * regular files. It parses the identity certificate, both CA certificates and the key with
 * OpenSSL. It then checks that the key matches the certificate, that the identity CA signed it,
 * and that the current time lies in its validity window. Each failure goes through fail(), so a
 * caller gets one Exception with a one-line reason. setParticipantProperties() later turns the
 * stored resolved path into file URIs for the plugins.
 */
#include "middleware/security/securitydirectory_p.h"

#include "middleware/exceptions.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace ORVA::Middleware::security {

namespace {

// The files, in the order a range engineer would look for them.
const char* const kIdentityCa = "identity_ca.pem";
const char* const kPermissionsCa = "permissions_ca.pem";
const char* const kGovernance = "governance.p7s";
const char* const kCertificate = "identity.pem";
const char* const kKey = "identity.key";
const char* const kPermissions = "permissions.p7s";
// open() loops over this array for the presence and readability checks; governance.p7s and
// permissions.p7s get only those checks and are never parsed here.
const char* const kFiles[] = {kIdentityCa, kPermissionsCa, kGovernance, kCertificate, kKey, kPermissions};

// Deleters for unique_ptr, so each OpenSSL object is freed on every way out of a function,
// including when fail() throws.
struct X509Free {
    void operator()(X509* x) const noexcept { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const noexcept { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const noexcept { BIO_free(b); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

[[noreturn]] void fail(const std::string& reason)
{
    throw Exception("Security - " + reason);
}

Bio openFile(const std::string& file)
{
    Bio bio(BIO_new_file(file.c_str(), "r"));
    if (!bio)
        fail("cannot read " + file + ": " + std::strerror(errno));
    return bio;
}

Certificate readCertificate(const std::string& file)
{
    const Bio bio = openFile(file);
    Certificate certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!certificate)
        fail(file + " holds no PEM certificate");
    return certificate;
}

Key readKey(const std::string& file)
{
    const Bio bio = openFile(file);
    // No password callback: a key protected by one is refused here rather than prompted for.
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr));
    if (!key)
        fail(file + " holds no PEM private key without a password");
    return key;
}

std::string subjectOf(X509* certificate)
{
    const Bio bio(BIO_new(BIO_s_mem()));
    // Clearing ASN1_STRFLGS_ESC_MSB from the RFC 2253 flags leaves bytes above 0x7F unescaped, so
    // non-ASCII characters in the subject pass through as UTF-8 instead of as escapes.
    X509_NAME_print_ex(bio.get(), X509_get_subject_name(certificate), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* text = nullptr;
    // The memory BIO's data is not NUL-terminated, so the string is built from the reported
    // length, and it is copied before the BIO is freed at the end of the function.
    const long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

std::chrono::system_clock::time_point timeOf(const ASN1_TIME* time)
{
    std::tm tm{};
    if (ASN1_TIME_to_tm(time, &tm) != 1)
        fail("unreadable validity date in the certificate");
    // timegm reads the fields as UTC, which is how certificate times are given; mktime would shift
    // them by the local time zone.
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

}  // namespace

std::string isoTime(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

SecurityDirectory SecurityDirectory::open(const std::string& path)
{
    // stat follows symlinks, so a link to a directory is accepted; realpath then stores the
    // absolute target path.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        fail("security directory " + path + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        fail("security directory " + path + " is no directory");
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        fail("security directory " + path + ": " + std::strerror(errno));

    SecurityDirectory directory;
    directory.path = resolved;
    const auto file = [&directory](const char* name) { return directory.path + "/" + name; };

    std::string missing;
    // Every missing file is collected before failing, so one message lists e.g. "no identity.key,
    // permissions.p7s"; S_ISREG also counts a directory of that name as missing.
    for (const char* name : kFiles) {
        if (stat(file(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (!missing.empty())
        fail("security directory " + path + " is incomplete: no " + missing);
    for (const char* name : kFiles) {
        // Opening each file proves the running process may read it; the unique_ptr closes the
        // stream again with fclose.
        const std::unique_ptr<FILE, int (*)(FILE*)> readable(std::fopen(file(name).c_str(), "r"), std::fclose);
        if (!readable)
            fail("cannot read " + file(name) + ": " + std::strerror(errno));
    }

    const Certificate certificate = readCertificate(file(kCertificate));
    const Certificate authority = readCertificate(file(kIdentityCa));
    // Parsed only to prove the file holds a PEM certificate; the result is discarded.
    readCertificate(file(kPermissionsCa));
    const Key key = readKey(file(kKey));
    directory.subject = subjectOf(certificate.get());
    const std::string named = file(kCertificate) + " (" + directory.subject + ")";

    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        fail("the key " + file(kKey) + " does not belong to the certificate " + named);
    // X509_verify checks only the signature against the identity CA's public key; no chain is
    // built and the CA's own validity is not checked.
    if (X509_verify(certificate.get(), X509_get0_pubkey(authority.get())) != 1)
        fail("the certificate " + named + " is not signed by the identity CA " + file(kIdentityCa));
    const auto notBefore = timeOf(X509_get0_notBefore(certificate.get()));
    directory.notAfter = timeOf(X509_get0_notAfter(certificate.get()));
    const auto now = std::chrono::system_clock::now();
    // The window is half-open: the certificate is accepted from notBefore up to, not including,
    // notAfter, so at exactly notAfter it counts as expired.
    if (now < notBefore)
        fail("the certificate " + named + " is not valid before " + isoTime(notBefore));
    if (now >= directory.notAfter)
        fail("the certificate " + named + " expired at " + isoTime(directory.notAfter));
    return directory;
}

void SecurityDirectory::setParticipantProperties(dds_qos_t* qos) const
{
    // Short library names: the Debian build of the DDS library finds its plugins by them.
    const struct {
        const char* name;
        const char* value;
    } plugins[] = {
        {"dds.sec.auth.library.path", "dds_security_auth"},
        {"dds.sec.auth.library.init", "init_authentication"},
        {"dds.sec.auth.library.finalize", "finalize_authentication"},
        {"dds.sec.crypto.library.path", "dds_security_crypto"},
        {"dds.sec.crypto.library.init", "init_crypto"},
        {"dds.sec.crypto.library.finalize", "finalize_crypto"},
        {"dds.sec.access.library.path", "dds_security_ac"},
        {"dds.sec.access.library.init", "init_access_control"},
        {"dds.sec.access.library.finalize", "finalize_access_control"},
    };
    // Nine properties name each plugin's library and its init and finalize entry points.
    for (const auto& plugin : plugins)
        dds_qset_prop(qos, plugin.name, plugin.value);
    // The plugins take URIs; a bare path is refused.
    const auto uri = [this](const char* name) { return "file:" + path + "/" + name; };
    // Six properties point the plugins at the files through the resolved absolute path, e.g.
    // file:/opt/sec/identity.pem.
    dds_qset_prop(qos, "dds.sec.auth.identity_ca", uri(kIdentityCa).c_str());
    dds_qset_prop(qos, "dds.sec.auth.identity_certificate", uri(kCertificate).c_str());
    dds_qset_prop(qos, "dds.sec.auth.private_key", uri(kKey).c_str());
    dds_qset_prop(qos, "dds.sec.access.permissions_ca", uri(kPermissionsCa).c_str());
    dds_qset_prop(qos, "dds.sec.access.governance", uri(kGovernance).c_str());
    dds_qset_prop(qos, "dds.sec.access.permissions", uri(kPermissions).c_str());
}

}  // namespace ORVA::Middleware::security
