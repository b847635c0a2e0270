// The machine's windows, one small file each under <machine>/messages/windows/, named by the
// window's handle in decimal and holding its owner thread, class and caption. These files are
// the only place a window's existence and caption are kept: every process reads and changes
// them under a file lock, so no two processes can see a window differently.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/windows/internal/host_thread.h"
#include "platform/win/windows/win_messages.h"

namespace win {

constexpr size_t kMaxCaption = 255;
constexpr HWND kFirstWindowHandle = 0x100;
constexpr HWND kLastWindowHandle = 0xFFFE;  // HWND_BROADCAST is the next number

struct WindowRecord {
  HWND handle = 0;
  HostThread owner;
  std::string class_name;
  std::string caption;
};

// The folder a machine keeps its windows and message queues in.
std::filesystem::path MessagesDir(const std::filesystem::path& machine_dir);

class WindowRecords {
 public:
  explicit WindowRecords(const std::filesystem::path& machine_dir);

  // Files a new window under the next free handle (handles are handed out in turn, so a
  // handle is not soon given again); 0 when the machine folder cannot be written.
  HWND Add(const HostThread& owner, const std::string& class_name, const std::string& caption);
  // The record of a window whose owner thread lives.
  std::optional<WindowRecord> Find(HWND handle) const;
  // Every window whose owner thread lives, by handle.
  std::vector<WindowRecord> All() const;
  // Sets the caption (cut to kMaxCaption bytes) of a living window; false when there is none.
  bool SetCaption(HWND handle, const std::string& caption);
  void Remove(HWND handle);

 private:
  std::filesystem::path RecordPath(HWND handle) const;
  // Removes the records of dead owners; called with the handle counter locked.
  void SweepDead() const;
  // The next handle after `last` that is free; 0 when every handle is taken.
  HWND Claim(HWND last, const std::string& content) const;

  std::filesystem::path folder_;
  std::filesystem::path counter_;
};

}  // namespace win
