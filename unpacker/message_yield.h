// Lets the calling thread's window messages run in the middle of a long operation.
#pragma once

#include <cstdint>

constexpr int32_t kNoMessage = 0;
constexpr int32_t kMessageHandled = 1;

// Handles at most one pending message of the thread: none waiting gives kNoMessage; a quit
// message is posted again and gives -1003; anything else is translated and dispatched.
int32_t YieldToMessages();
