// Processes of the machine: programs of the machine started as host processes that inherit the
// machine and the current directory, their handles, and waiting for their end.
//
// A program of the machine is a host program (an executable file or script) lying in one of the
// machine's folders under its Windows name, as COMMAND.COM and EXTRACT.EXE do on a machine made
// by winmachine. Its command line reaches it split into words at blanks, a pair of double quotes
// keeping blanks inside one word.
#pragma once

#include <string>
#include <vector>

#include "platform/win/base/win_types.h"

struct SECURITY_ATTRIBUTES;

struct STARTUPINFOA {
  DWORD cb;
  char* lpReserved;
  char* lpDesktop;
  char* lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
// What callers put in cb: the record's size on the 32-bit platform.
constexpr DWORD kStartupInfoSize = 68;

// Both handles are kernel objects (kernel_object.h) that WaitForSingleObject waits on until the
// process has ended and CloseHandle closes; the thread handle stands for the process's one thread.
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STILL_ACTIVE = 259;

// Starts a program. Without an application name the first word of the command line names it;
// a name without a folder is looked for in the program's folder, the current directory, the
// system folder and the Windows folder, with ".EXE" added when it has no extension. The new
// process works in lpCurrentDirectory, else in the caller's current directory. With
// CREATE_NEW_CONSOLE its standard input and output go to a console of its own, which nobody
// sees. FALSE with ERROR_FILE_NOT_FOUND when there is no such program, ERROR_BAD_EXE_FORMAT
// when the file is not one the host can run.
BOOL CreateProcessA(const char* lpApplicationName, char* lpCommandLine,
                    SECURITY_ATTRIBUTES* lpProcessAttributes, SECURITY_ATTRIBUTES* lpThreadAttributes,
                    BOOL bInheritHandles, DWORD dwCreationFlags, void* lpEnvironment,
                    const char* lpCurrentDirectory, STARTUPINFOA* lpStartupInfo,
                    PROCESS_INFORMATION* lpProcessInformation);

// STILL_ACTIVE while the process runs, then its exit code (128 + the signal number for a
// process that a signal ended).
BOOL GetExitCodeProcess(HANDLE hProcess, DWORD* lpExitCode);

namespace win {

// The words of a command line.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

}  // namespace win
