#pragma once

#include <string>

namespace orbwander::test {

// A certificate authority made fresh for one test, and a server certificate it signs for
// 127.0.0.1. Everything is PEM text.
struct TestCertificates {
  std::string caCertPem;
  std::string serverCertPem;
  std::string serverKeyPem;

  static TestCertificates Make();
  // A second, unrelated authority's certificate (one the server's certificate does not chain to).
  static std::string OtherCaPem();
};

}  // namespace orbwander::test
