#pragma once
#include <string>

// One HTTP(S) POST made on the calling thread, which it blocks: for worker threads only (the
// analytics sender), never the frame. Answers the status, 0 when no answer came (unreachable,
// refused, over `timeoutSeconds`, or --offline).
int HttpPostBlocking(const std::string& url, const std::string& body, const std::string& contentType,
                     long timeoutSeconds);
