/*
 * Answers file and folder dialogs through TakeDialogAnswer, writes errors to standard error and
 * waits on file descriptors with poll, opening no window.
 */
#include "platform/vcl/headless_backend.h"

#include <poll.h>

#include <cstdio>

#include "platform/vcl/dialog_script.h"
#include "platform/win/files/code_page.h"

std::unique_ptr<TFormWindow> THeadlessBackend::ShowForm(TForm*) { return nullptr; }

std::optional<std::string> THeadlessBackend::ChooseFile(const TFileDialogRequest&) {
  return TakeDialogAnswer();
}

std::optional<std::string> THeadlessBackend::ChooseFolder(const std::string&) { return TakeDialogAnswer(); }

void THeadlessBackend::ShowError(const std::string&, const std::string& text) {
  std::fprintf(stderr, "%s\n", win::AnsiToUtf8(text).c_str());
  std::fflush(stderr);
}

void THeadlessBackend::Wait(const std::vector<int>& fds, DWORD ms) {
  std::vector<pollfd> waits;
  for (int fd : fds) waits.push_back({fd, POLLIN, 0});
  // INFINITE becomes -1, poll's wait without limit; with no descriptors the call simply sleeps for
  // the given time.
  poll(waits.data(), waits.size(), ms == INFINITE ? -1 : static_cast<int>(ms));
}
