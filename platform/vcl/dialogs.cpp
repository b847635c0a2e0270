/*
 * Sends message dialogs to one replaceable function, which starts out as the printing one and is
 * guarded by a mutex.
 */
#include "platform/vcl/dialogs.h"

#include <cstdio>
#include <mutex>

#include "platform/vcl/application.h"
#include "platform/win/files/code_page.h"

namespace {

std::mutex dialogs_mutex;

int HeadlessDialog(const std::string& caption, const std::string& text, TMsgDlgType,
                   const std::vector<std::string>&) {
  std::printf("%s: %s\n", win::AnsiToUtf8(caption).c_str(), win::AnsiToUtf8(text).c_str());
  std::fflush(stdout);
  return mrOk;
}

MessageDialogBackend& Backend() {
  static MessageDialogBackend backend = HeadlessDialog;
  return backend;
}

}  // namespace

int ShowMessageDialog(const std::string& caption, const std::string& text, TMsgDlgType type,
                      const std::vector<std::string>& buttons) {
  // The function is copied under the lock but called outside it: a dialog may stay open long, and
  // a backend that shows another dialog would deadlock on this mutex.
  MessageDialogBackend backend;
  {
    std::lock_guard lock(dialogs_mutex);
    backend = Backend();
  }
  return backend(caption, text, type, buttons);
}

void ShowMessage(const std::string& text) {
  ShowMessageDialog(Application->Title, text, TMsgDlgType::mtCustom, {SMsgDlgOK});
}

void SetMessageDialogBackend(MessageDialogBackend backend) {
  std::lock_guard lock(dialogs_mutex);
  // An empty function brings back the printing one, so the stored backend can be called without a
  // check.
  Backend() = backend ? std::move(backend) : MessageDialogBackend(HeadlessDialog);
}
