// The NT printing side's hand-over of a finished fax to the client, through the client's pipe:
// a document start with the document name, answered by the file name the client wants the fax
// under, the file moved there, then a document end. One message per connection.
#pragma once

#include <string>

#include "platform/win/base/win_types.h"

// 0 once the client has said it has the fax; else the document's last error as the 16-bit
// driver's hand-over gives it: kNoClientError without a client that said so (the fax stays
// where it was moved), or the client's FaxNotSavedError.
DWORD HandOverThroughPipe(const std::string& document_name, const std::string& file_name);
