// The platform's basic types, as the system's code names them.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using BOOL = int32_t;
using HANDLE = intptr_t;
using ULONG_PTR = uintptr_t;
using HGLOBAL = uint32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The longest path the ANSI calls take, with its terminating zero.
constexpr int MAX_PATH = 260;

// A wait without time-out.
constexpr DWORD INFINITE = 0xFFFFFFFF;
// What the handle-returning file and pipe calls give back on failure (others give 0).
constexpr HANDLE INVALID_HANDLE_VALUE = -1;
