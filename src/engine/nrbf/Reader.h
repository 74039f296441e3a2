#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/Document.h"

namespace nrbf {

struct ReadOptions {
    // Inline records (structures, enumerations, arrays written in place) nested deeper than
    // this are refused, so hostile input cannot exhaust the stack.
    int maxDepth = 64;
};

// Reads one message and stops at its message-end record; bytes after it are ignored and
// `consumed` (when given) tells where the message ended. Lengths are checked against the bytes
// left, and the members and array slots of the whole message against a budget of a few per
// input byte, before anything is allocated for them; references are resolved once the whole
// message is read. Throws FormatError for input that is not a complete, well-formed message;
// never reads past the span.
Document Read(std::span<const uint8_t> bytes, const ReadOptions& options = {}, size_t* consumed = nullptr);

} // namespace nrbf
