#pragma once
#include <string>
#include <string_view>

// Facts about the device the game runs on.
class SystemInfo {
  public:
    // The user's language as a name: "English", "Vietnamese", "ChineseSimplified",
    // "ChineseTraditional", "Chinese" (no script or region given), ... or "Unknown".
    // Read from the first of LC_ALL, LC_MESSAGES, LANG that names a locale other than C/POSIX,
    // else from the first entry of LANGUAGE that names a language.
    static std::string systemLanguage();

    // The language a locale text names ("pt_BR.UTF-8", "zh-Hant", "sr_RS@latin", "vi"), or "Unknown".
    static std::string LanguageOfLocale(std::string_view locale);

    // Pins the answer of systemLanguage() (tests); an empty name goes back to the environment.
    static void OverrideSystemLanguage(std::string name);
};
