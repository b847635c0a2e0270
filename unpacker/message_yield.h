// Lets the calling thread's window messages run in the middle of a long operation.
#pragma once

#include <cstdint>

// Handles at most one pending message of the thread. A quit message is posted again and gives
// -1003; anything else is translated and dispatched, giving 0.
int32_t YieldToMessages();
