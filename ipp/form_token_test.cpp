#include "ipp/form_token.h"

#include <gtest/gtest.h>

namespace ipp {
namespace {

const std::vector<uint8_t> kKey(32, 7);
constexpr uint32_t kMade = 1000000;
constexpr uint32_t kLifetime = kFormTokenLifetime.count();

TEST(FormTokenTest, ATokenIsTakenFromItsUserWithinItsLifetimeAlone) {
  const std::string token = MakeFormToken(kKey, "admin", kMade);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  struct Case {
    const char* what;
    std::vector<uint8_t> key;
    const char* user;
    uint32_t now;
    bool valid;
  };
  const Case cases[] = {
      {"at once", kKey, "admin", kMade, true},
      {"at the end of its lifetime", kKey, "admin", kMade + kLifetime, true},
      {"after its lifetime", kKey, "admin", kMade + kLifetime + 1, false},
      {"before it was made", kKey, "admin", kMade - 1, false},
      {"from another user", kKey, "admin2", kMade, false},
      {"from a user whose name it begins", kKey, "adm", kMade, false},
      {"in another run", std::vector<uint8_t>(32, 8), "admin", kMade, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFormToken(c.key, c.user, c.now, token), c.valid) << c.what;
}

TEST(FormTokenTest, AnAlteredTokenIsRefused) {
  const std::string token = MakeFormToken(kKey, "admin", kMade);
  std::string later = MakeFormToken(kKey, "admin", kMade + kLifetime).substr(0, 8) + token.substr(8);
  std::string flipped = token;
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  for (const std::string& altered : {later, flipped, token.substr(0, 63), token + "0",
                                     std::string("zz") + token.substr(2), std::string()}) {
    EXPECT_FALSE(IsValidFormToken(kKey, "admin", kMade + kLifetime, altered)) << altered;
  }
}

}  // namespace
}  // namespace ipp
