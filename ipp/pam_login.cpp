#include "ipp/pam_login.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Answers every prompt that hides what is typed with the password.
int AnswerWithPassword(int count, const pam_message** messages, pam_response** responses, void* data) {
  auto* answers = static_cast<pam_response*>(std::calloc(count, sizeof(pam_response)));
  if (!answers) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF)
      answers[i].resp = strdup(static_cast<const char*>(data));
  }
  *responses = answers;
  return PAM_SUCCESS;
}

}  // namespace

bool PamAccepts(const std::string& service, const std::string& user, const std::string& password) {
  const pam_conv conversation{AnswerWithPassword, const_cast<char*>(password.c_str())};
  pam_handle_t* handle = nullptr;
  if (pam_start(service.c_str(), user.c_str(), &conversation, &handle) != PAM_SUCCESS) return false;
  int status = pam_authenticate(handle, PAM_SILENT);
  if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT);
  pam_end(handle, status);
  return status == PAM_SUCCESS;
}
