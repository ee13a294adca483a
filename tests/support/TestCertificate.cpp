#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace quillon::test {

namespace {

    struct KeyDeleter {
        void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
    };
    struct CertDeleter {
        void operator()(X509* cert) const noexcept { X509_free(cert); }
    };
    struct FileCloser {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };
    using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
    using Cert = std::unique_ptr<X509, CertDeleter>;
    using File = std::unique_ptr<std::FILE, FileCloser>;

    void check(bool ok, const char* what)
    {
        if (!ok)
            throw std::runtime_error(std::string("test certificate: ") + what);
    }

    Key newKey()
    {
        Key key(EVP_EC_gen("P-256"));
        check(key != nullptr, "cannot make a key");
        return key;
    }

    void addExtension(X509* cert, X509* issuer, int nid, const char* value)
    {
        X509V3_CTX context;
        // The context names both issuer and subject, so that extension values referring to either
        // can be resolved.
        X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        check(extension != nullptr, "cannot make an extension");
        const int added = X509_add_ext(cert, extension, -1);
        // X509_add_ext keeps its own copy, so the extension is freed here whether or not adding
        // succeeded.
        X509_EXTENSION_free(extension);
        check(added == 1, "cannot add an extension");
    }

    // A certificate for `key` named `commonName`, signed by `issuerKey` in the name of `issuer`
    // (itself when `issuer` is null).
    Cert newCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey)
    {
        Cert cert(X509_new());
        check(cert != nullptr, "cannot make a certificate");
        X509* c = cert.get();
        // The value 2 means an X.509 v3 certificate, the version that carries extensions.
        check(X509_set_version(c, 2) == 1, "version");
        check(ASN1_INTEGER_set(X509_get_serialNumber(c), serial) == 1, "serial");
        // Valid from one hour before now until one day after.
        check(X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr, "validity");
        check(X509_gmtime_adj(X509_getm_notAfter(c), 86400) != nullptr, "validity");
        check(X509_set_pubkey(c, key) == 1, "public key");
        X509_NAME* name = X509_get_subject_name(c);
        check(X509_NAME_add_entry_by_txt(
                  name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0)
                == 1,
            "name");
        // With no issuer, the subject name doubles as the issuer name and the certificate signs
        // itself as a root.
        check(X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name) == 1, "issuer");
        X509* signer = issuer ? issuer : c;
        if (issuer) {
            // The server certificate may not act as an authority, names the loopback address and
            // host, and is limited to server authentication.
            addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
            addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        } else {
            // The authority may sign certificates and revocation lists.
            addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        }
        addExtension(c, signer, NID_subject_key_identifier, "hash");
        // Signed with SHA-256 by issuerKey, which for the authority is its own key.
        check(X509_sign(c, issuerKey, EVP_sha256()) > 0, "cannot sign");
        return cert;
    }

    File openForWriting(const std::string& path)
    {
        File file(std::fopen(path.c_str(), "wb"));
        check(file != nullptr, "cannot create a file");
        return file;
    }

} // namespace

TestCertificate makeTestCertificate(const std::string& folder, const std::string& prefix)
{
    const Key authorityKey = newKey();
    const Cert authority = newCertificate(authorityKey.get(), "Quillon test authority", 1, nullptr, authorityKey.get());
    const Key serverKey = newKey();
    const Cert server = newCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get());

    TestCertificate files;
    files.authorityFile = folder + "/" + prefix + "-authority.pem";
    files.certificateFile = folder + "/" + prefix + "-server.pem";
    files.keyFile = folder + "/" + prefix + "-server-key.pem";
    {
        // Each file has its own block, so it is closed and flushed before the next one is opened.
        const File out = openForWriting(files.authorityFile);
        check(PEM_write_X509(out.get(), authority.get()) == 1, "cannot write the authority");
    }
    {
        const File out = openForWriting(files.certificateFile);
        check(PEM_write_X509(out.get(), server.get()) == 1, "cannot write the certificate");
    }
    {
        const File out = openForWriting(files.keyFile);
        // The key is written with no cipher and no passphrase, so a server can load it as it is.
        check(PEM_write_PrivateKey(out.get(), serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "cannot write the key");
    }
    return files;
}

} // namespace quillon::test
