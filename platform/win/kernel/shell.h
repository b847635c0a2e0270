// The shell's actions on files: "open" starts a program of the machine.
#pragma once

#include "platform/win/base/win_types.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr intptr_t SE_ERR_NOASSOC = 31;

// The program "open" of the file starts: the file itself when it is a program of the machine (a
// Windows path, or a host path), copied into `result` (MAX_PATH bytes); above 32 when there is one,
// else one of the SE_ERR values, as ShellExecuteA would fail. The folder is not looked at.
intptr_t FindExecutableA(const char* file, const char* directory, char* result);

// "open" of a program (a Windows path of the machine, or a host path) starts it in the
// background with the machine handed down; its parameters are split at blanks. Above 32 on
// success, else one of the SE_ERR values.
intptr_t ShellExecuteA(intptr_t window, const char* operation, const char* file, const char* parameters,
                       const char* directory, int show);
