#include "ipp/tls_upgrade.h"

#include <gtest/gtest.h>

namespace {

TEST(TlsUpgradeTest, OnlyARequestThatAsksPapplToUpgradeIsOne) {
  const struct {
    const char* head;
    bool asks;
  } cases[] = {
      // What CUPS sends after a 426.
      {"OPTIONS * HTTP/1.1\r\nHost: fax:8631\r\nConnection: upgrade\r\nUpgrade: TLS/1.2,TLS/1.1,TLS/1.0\r\n\r\n",
       true},
      {"OPTIONS * HTTP/1.1\r\nconnection:Upgrade \r\nUPGRADE: TLS/1.3\r\n\r\n", true},
      // PAPPL upgrades these not: they would be served in the clear.
      {"OPTIONS * HTTP/1.1\r\nConnection: Upgrade, keep-alive\r\nUpgrade: TLS/1.2\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: h2c\r\n\r\n", false},
      {"POST /ipp/print HTTP/1.1\r\nContent-Type: application/ipp\r\n\r\n", false},
      // Fields after the head are the body's.
      {"POST /ipp/print HTTP/1.1\r\nHost: fax\r\n\r\nConnection: Upgrade\r\nUpgrade: TLS/1.2\r\n", false},
      {"Connection: Upgrade\r\nUpgrade: TLS/1.2\r\n\r\n", false},  // a request line first
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ipp::AsksForTls(c.head), c.asks) << c.head;
}

}  // namespace
