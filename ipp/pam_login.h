// A user's password checked by PAM, under a PAM service ("cups" is CUPS' own).
#pragma once

#include <string>

// Whether the service accepts the user's password and account.
bool PamAccepts(const std::string& service, const std::string& user, const std::string& password);
