#include "ipp/administrators.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// The user's groups, the primary one among them.
bool InGroup(const passwd& user, gid_t group) {
  int count = 64;
  std::vector<gid_t> groups(count);
  if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) {
    groups.resize(count);
    if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(count);
  for (gid_t member_of : groups) {
    if (member_of == group) return true;
  }
  return false;
}

}  // namespace

std::string ProcessUser() {
  const passwd* user = getpwuid(getuid());
  return user ? user->pw_name : std::to_string(getuid());
}

bool Administrators::Include(const std::string& user) const {
  passwd entry;
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  if (found->pw_uid == 0 || found->pw_uid == getuid()) return true;
  if (group_.empty()) return false;
  group entry_of_group;
  group* admin_group = nullptr;
  std::vector<char> group_buffer(65536);
  if (getgrnam_r(group_.c_str(), &entry_of_group, group_buffer.data(), group_buffer.size(), &admin_group) !=
          0 ||
      !admin_group)
    return false;
  return InGroup(*found, admin_group->gr_gid);
}
