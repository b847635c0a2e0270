/*
 * Passes message boxes to one backend shared by the whole process, which may be replaced at any
 * time from any thread.
 */
#include "platform/win/windows/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/win/files/code_page.h"

namespace {

std::mutex backend_mutex;

int HeadlessMessageBox(const std::string& text, const std::string& caption, UINT) {
  std::printf("%s: %s\n", win::AnsiToUtf8(caption).c_str(), win::AnsiToUtf8(text).c_str());
  std::fflush(stdout);
  return IDOK;
}

win::MessageBoxBackend& Backend() {
  static win::MessageBoxBackend backend = HeadlessMessageBox;
  return backend;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  win::MessageBoxBackend backend;
  {
    // The backend is copied under the lock and called without it: a box may stay open for long,
    // and a backend may itself open another box or call SetMessageBoxBackend.
    std::lock_guard lock(backend_mutex);
    backend = Backend();
  }
  return backend(lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType);
}

namespace win {

void SetMessageBoxBackend(MessageBoxBackend backend) {
  std::lock_guard lock(backend_mutex);
  Backend() = backend ? std::move(backend) : MessageBoxBackend(HeadlessMessageBox);
}

}  // namespace win
