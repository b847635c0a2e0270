#include "ipp/basic_credentials.h"

#include <gtest/gtest.h>

namespace {

TEST(BasicCredentialsTest, TheUserAndPasswordOfTheField) {
  struct Case {
    const char* field;
    bool parsed;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"Basic YWxpY2U6czNjcjN0", true, "alice", "s3cr3t"},
      {"Basic YWxpY2U6YTpi", true, "alice", "a:b"},  // a colon in the password
      {"Basic YWxpY2U6", true, "alice", ""},
      {"Basic OnMzY3IzdA==", false, "", ""},  // ":s3cr3t", no user
      {"Basic YWxpY2U=", false, "", ""},      // no colon
      {"Negotiate YWxpY2U6czNjcjN0", false, "", ""},
      {"Basic ", false, "", ""},
  };
  for (const Case& c : cases) {
    BasicCredentials credentials;
    EXPECT_EQ(ParseBasicCredentials(c.field, &credentials), c.parsed) << c.field;
    EXPECT_EQ(credentials.user, c.user) << c.field;
    EXPECT_EQ(credentials.password, c.password) << c.field;
  }
}

}  // namespace
