#pragma once

// Throw-away TLS material made at test time: an authority and a server certificate it signed.

#include <string>

namespace quillon::test {

struct TestCertificate {
    // The authority's certificate, PEM: what a client is told to trust (--cacert).
    std::string authorityFile;
    // The server's certificate for 127.0.0.1 and localhost, signed by the authority, PEM.
    std::string certificateFile;
    // The server's private key, PEM.
    std::string keyFile;
};

// Makes a new authority and server certificate (P-256 keys, valid from an hour ago for a day)
// and writes the three files into `folder`, their names starting with `prefix`.
TestCertificate makeTestCertificate(const std::string& folder, const std::string& prefix);

} // namespace quillon::test
