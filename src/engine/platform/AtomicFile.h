#pragma once
#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash at any moment leaves either the old file or the new one whole.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Whole file into memory; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes = 64u << 20);
