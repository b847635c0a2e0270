// The driver's private profile file OVXPDENG.INI, section [Settings].
#pragma once

#include <cstdint>
#include <string>

// The 16-bit handle that stands for "no registered shell" (-1).
constexpr uint16_t kNoShellWindow = 0xFFFF;

// ShellHandle: the registered shell's window; absent, empty or not a number reads as -1.
uint16_t ReadShellHandle();
// ShellName: where a registered shell wants the fax; "C:\DEFAULT.OVX" when absent.
std::string ReadShellName();
// Empties both keys, one registration serving one document, and writes the file at once.
void ClearShellRegistration();
// AutoExec: the program to start when no client window exists; empty when absent.
std::string ReadAutoExec();
// Timeout: the polling passes to wait for the client window after AutoExec; 1024 when absent.
int ReadTimeout();
