#pragma once
#include <string>
#include <string_view>

// Letter case of UTF-8 text for the scripts the game is translated into: Latin with diacritics
// (Vietnamese included), Greek, Cyrillic and full-width Latin. Other characters (CJK, Hangul,
// digits) and malformed bytes pass through unchanged. One character maps to one character,
// so "ß" stays as it is in upper case.
namespace TextCase {
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
} // namespace TextCase
