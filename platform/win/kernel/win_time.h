// The machine's local clock.
#pragma once

#include "platform/win/base/win_types.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* time);

// Milliseconds since the host started, wrapping after about 49.7 days.
DWORD GetTickCount();
