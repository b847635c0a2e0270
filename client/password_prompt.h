// The fax server's password asked for on the user's terminal, without echo.
#pragma once

#include <string>

// Asks "Password for USER at SERVER: " on the controlling terminal and reads one line. Throws
// faxserver::Error when there is no terminal to ask on.
std::string PromptPassword(const std::string& user, const std::string& server);
