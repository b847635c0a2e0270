#include "client/received_fax.h"

#include "client/fax_folder.h"
#include "platform/win/files/rtl_file.h"

namespace {

// A name in the fax folder that no file has yet: the server's name with .ovx, then -2, -3 ...
std::string FreeName(const std::string& server_name) {
  const std::string folder = FaxFolder();
  const std::string stem = std::filesystem::path(server_name).stem().string();
  std::string name = folder + stem + ".ovx";
  for (int n = 2; rtl::Exists(name); ++n) name = folder + stem + "-" + std::to_string(n) + ".ovx";
  return name;
}

}  // namespace

std::string ConvertReceivedFax(const std::filesystem::path& tiff, const std::string& server_name,
                               std::string* written) {
  *written = FreeName(server_name);
  (void)tiff;
  return "the fax converter is not built in yet";
}
