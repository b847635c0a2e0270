// Users of the test's own in the computer's user database, with passwords, and a group of
// administrators among them; made as root only, removed at the end.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class TestUsers {
 public:
  // Makes the group (Ready() tells whether it could: only root can).
  TestUsers();
  ~TestUsers();
  TestUsers(const TestUsers&) = delete;
  TestUsers& operator=(const TestUsers&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Group() const { return group_; }
  // Makes a user named after its role, with the password; a member of the group when asked.
  std::string Add(const std::string& role, const std::string& password, bool administrator = false);

 private:
  bool ready_ = false;
  std::string group_;
  std::vector<std::string> users_;
};

}  // namespace test_support
