#include "ipp/admin_socket.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

bool SocketFolderIsClosed(const std::string& path, const std::string& admin_group, std::string* error) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  struct stat info;
  if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = "the socket's folder does not exist: " + path;
    return false;
  }
  const bool ours = info.st_uid == getuid() || info.st_uid == 0;
  const group* administrators = admin_group.empty() ? nullptr : getgrnam(admin_group.c_str());
  const bool group_is_administrators = administrators && administrators->gr_gid == info.st_gid;
  if (!ours || (info.st_mode & S_IRWXO) || ((info.st_mode & S_IRWXG) && !group_is_administrators)) {
    *error = folder + " is open to users who are not administrators: the socket needs a folder of its own, " +
             "closed to others (and to its group unless that is the --admin-group)";
    return false;
  }
  return true;
}
