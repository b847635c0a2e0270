// The NT printing side's hand-over of a finished fax to the client, through the client's pipe:
// a document start with the document name, answered by the file name the client wants the fax
// under, the file moved there, then a document end. One message per connection.
#pragma once

#include <string>

// True once the client has handled the document end. Without a client serving the pipe the
// fax stays under its own name and the result is false.
bool HandOverThroughPipe(const std::string& document_name, const std::string& file_name);
