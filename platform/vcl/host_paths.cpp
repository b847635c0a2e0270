/*
 * Translates paths in both directions between the host's file system and the current machine's
 * drive letters, and completes what a user types in a dialog. Without a current machine,
 * HostToWinPath still answers with a Z: path, while WinToHostPath returns an empty one.
 */
#include "platform/vcl/host_paths.h"

#include <cctype>
#include <optional>

#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace fs = std::filesystem;

namespace {

// The part of `path` below `root`, when `root` holds it.
std::optional<fs::path> Below(const fs::path& path, const fs::path& root) {
  // Compares whole components, so /data/ab is not below /data/a; a path equal to the root gives an
  // empty rest.
  auto [root_end, path_at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  if (root_end != root.end()) return std::nullopt;
  fs::path rest;
  for (; path_at != path.end(); ++path_at) rest /= *path_at;
  return rest;
}

}  // namespace

std::string HostToWinPath(const fs::path& host) {
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(host, ec), ec);
  char drive = 'Z';
  fs::path rest = absolute.relative_path();
  size_t best = 0;
  if (win::HasCurrentMachine()) {
    for (char letter = 'A'; letter <= 'Y'; ++letter) {
      std::optional<fs::path> root = win::CurrentMachine().DriveRoot(letter);
      if (!root) continue;
      fs::path canonical_root = fs::weakly_canonical(*root, ec);
      std::optional<fs::path> below = Below(absolute, canonical_root);
      size_t depth = static_cast<size_t>(std::distance(canonical_root.begin(), canonical_root.end()));
      // Depth counts components, so a drive rooted at /srv/c/d beats one at /srv/c; on a tie the
      // earlier letter stays.
      if (below && depth > best) {
        best = depth;
        drive = letter;
        rest = *below;
      }
    }
  }
  std::string path = std::string(1, drive) + ":";
  for (const fs::path& part : rest) {
    if (!part.empty()) path += "\\" + win::WinNameOf(part.string());
  }
  // A drive's root needs its backslash: C: alone would mean the current folder on that drive.
  return path.size() == 2 ? path + "\\" : path;
}

fs::path WinToHostPath(const std::string& path) {
  if (!win::HasCurrentMachine()) return {};
  win::ResolvedPath resolved = win::ResolveWinPath(path);
  return resolved.error == 0 ? resolved.host : fs::path();
}

std::string DialogAnswerPath(const std::string& answer, const std::string& folder) {
  // For an empty answer, answer[0] is the zero char, so it counts as relative.
  bool absolute =
      answer[0] == '/' || answer[0] == '\\' ||
      (answer.size() >= 2 && answer[1] == ':' && std::isalpha(static_cast<unsigned char>(answer[0])));
  if (absolute) return win::FullWinPath(answer);
  return win::FullWinPath(folder + "\\" + answer);
}
