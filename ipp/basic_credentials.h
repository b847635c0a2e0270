// The user and password of an HTTP "Authorization: Basic ..." field.
#pragma once

#include <string>

struct BasicCredentials {
  std::string user;
  std::string password;
};

// False when the field is not Basic credentials of a user name and a password.
bool ParseBasicCredentials(const std::string& field, BasicCredentials* credentials);
