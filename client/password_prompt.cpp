#include "client/password_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "faxserver/error.h"

std::string PromptPassword(const std::string& user, const std::string& server) {
  int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0)
    throw faxserver::Error("the fax server " + server + " asks a password for " + user +
                           ": give PasswordFile in the settings or --password-file, or run on a terminal");
  const std::string prompt = "Password for " + user + " at " + server + ": ";
  (void)!write(tty, prompt.data(), prompt.size());
  termios saved{};
  const bool terminal = tcgetattr(tty, &saved) == 0;
  if (terminal) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(tty, TCSAFLUSH, &silent);
  }
  std::string password;
  char c;
  while (read(tty, &c, 1) == 1 && c != '\n') password += c;
  if (terminal) tcsetattr(tty, TCSAFLUSH, &saved);
  (void)!write(tty, "\n", 1);
  close(tty);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}
