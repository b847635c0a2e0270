#include "tests/support/system/test_users.h"

#include <unistd.h>

#include "tests/support/platform/run_program.h"

namespace test_support {

namespace {

// Unique to the test process, so that tests running at once do not meet.
std::string NameOf(const std::string& role) { return "kf" + role + std::to_string(getpid()); }

}  // namespace

TestUsers::TestUsers() : group_(NameOf("admins")) {
  ready_ = geteuid() == 0 && RunProgram({"/usr/sbin/groupadd", group_}).status == 0;
}

TestUsers::~TestUsers() {
  for (const std::string& user : users_) RunProgram({"/usr/sbin/userdel", user});
  if (ready_) RunProgram({"/usr/sbin/groupdel", group_});
}

std::string TestUsers::Add(const std::string& role, const std::string& password, bool administrator) {
  const std::string user = NameOf(role);
  std::vector<std::string> argv = {"/usr/sbin/useradd", "-M", "-N", "-s", "/usr/sbin/nologin"};
  if (administrator) argv.insert(argv.end(), {"-G", group_});
  argv.push_back(user);
  EXPECT_EQ(RunProgram(argv).status, 0) << user;
  users_.push_back(user);
  const ProgramResult set = RunProgram({"/bin/sh", "-c", "echo \"$KF_CREDENTIALS\" | /usr/sbin/chpasswd"},
                                       {{"KF_CREDENTIALS", user + ":" + password}});
  EXPECT_EQ(set.status, 0) << set.err;
  return user;
}

}  // namespace test_support
