/*
 * Makes short-lived X.509 certificates in memory with OpenSSL, so that TLS tests need no
 * certificate files. Make creates a self-signed authority first, because the server certificate
 * takes its issuer name and signature from it, and then turns the results into PEM text. Keys and
 * certificates are held in owning pointers, and a failed Check throws, so they are freed on the
 * way out.
 */
#include "engine_net/TestCertificates.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orbwander::test {
namespace {

// OpenSSL objects are reference counted: a certificate holds its own reference to its public key,
// so Key and Cert may be released in either order.
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

// Needs the public key already set on `cert`, since key identifiers are computed from it.
// X509_add_ext stores a copy, so the local extension is freed here; -1 appends it.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A null `issuer` makes a self-signed authority, and `issuerKey` must then be the subject's own
// key. Otherwise the result is a server certificate, and `issuerKey` must belong to `issuer`.
Cert NewCert(const char* commonName, EVP_PKEY* subjectKey, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "certificate");
  // Versions count from zero: 2 means X.509 v3, the version that has extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), subjectKey);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509* issuerCert = issuer ? issuer : cert.get();
  if (!issuer) {
    AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:FALSE");
    // A client that connects by address compares it with this entry, not with the common name.
    AddExtension(cert.get(), issuerCert, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(cert.get(), issuerCert, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), issuerCert, NID_authority_key_identifier, "keyid:always");
  }
  // Signing comes last because the signature covers all fields and extensions. X509_sign returns
  // the signature's length, so success is above 0, not exactly 1.
  Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing");
  return cert;
}

template <class Write>
std::string ToPem(Write write) {
  // The text belongs to the memory BIO, so it is copied into the string before the BIO is freed.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  Check(write(bio.get()) == 1, "PEM");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

}  // namespace

TestCertificates TestCertificates::Make() {
  Key caKey = NewKey();
  Cert ca = NewCert("orbwander test authority", caKey.get(), nullptr, caKey.get(), 1);
  Key serverKey = NewKey();
  Cert server = NewCert("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2);
  TestCertificates out;
  out.caCertPem = ToPem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); });
  out.serverCertPem = ToPem([&](BIO* b) { return PEM_write_bio_X509(b, server.get()); });
  // Without a cipher the key is written unencrypted, so no passphrase is needed to load it.
  out.serverKeyPem = ToPem(
      [&](BIO* b) { return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  return out;
}

std::string TestCertificates::OtherCaPem() {
  Key key = NewKey();
  Cert ca = NewCert("some other authority", key.get(), nullptr, key.get(), 7);
  return ToPem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); });
}

}  // namespace orbwander::test
