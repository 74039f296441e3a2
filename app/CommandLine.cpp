/*
 * Turns the words after the program name into a CommandLine, and holds the help text.
 * ParseCommandLine walks the words from left to right; small Parse helpers each judge one value,
 * return false on a bad one and leave the wording of the error to the loop. The first problem
 * fills the error field and ends the walk, so main has to look at that field before it uses the
 * rest. Checks that compare several options wait until the walk is over, which lets options come
 * in any order.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "content/Content.h"

namespace {
// Plain decimal numbers only: no sign, blanks, hex or words, so "inf" and "nan" never pass.
bool ParseSeconds(const std::string& s, double& out) {
    // The first character must be a digit or a point, which refuses "-5" before from_chars could
    // accept it.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return false;
    // The general format also takes an exponent, so "1e3" is 1000 seconds.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // The number has to reach the end of the text: "0x10" stops after the 0 and "5s" before the s,
    // so both fail. A lone "." or "1e999" already fails through the error code.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && out >= 0 &&
           out <= kMaxRunSeconds;
}
// Takes digits only, up to the last character: "12a" stops at the a and fails.
// 18446744073709551616, one above the largest 64-bit value, fails as out of range instead of
// wrapping round.
bool ParseU64(const std::string& s, uint64_t& out) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseSide(const std::string& s, int& out) {
    uint64_t v = 0;
    // The range is checked on the 64-bit value before it is narrowed. Cast first, 4294967360 (2^32
    // + 64) would typically wrap to 64 and pass as a valid side.
    if (!ParseU64(s, v) || v < kMinWindowSide || v > kMaxWindowSide) return false;
    out = static_cast<int>(v);
    return true;
}
bool ParseLevel(const std::string& s, LogLevel& out) {
    // "info" is a second word for log. Case counts, so "Log" is refused, and a refused word leaves
    // the level as it was.
    if (s == "log" || s == "info")
        out = LogLevel::Log;
    else if (s == "warning")
        out = LogLevel::Warning;
    else if (s == "error")
        out = LogLevel::Error;
    else if (s == "exception")
        out = LogLevel::Exception;
    else
        return false;
    return true;
}
// A value as it goes back into an error line: short, and no control bytes for the terminal.
std::string Shown(const std::string& v) {
    // The limit of 64 counts bytes, not letters; the dots and quotes come on top. A word of 70
    // letters shows its first 64 and then "...".
    std::string out;
    for (char c : v.substr(0, 64))
        out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return "'" + out + (v.size() > 64 ? "...'" : "'");
}
// %g drops trailing zeros, so 2.5 prints as "2.5". It keeps six significant digits, just enough
// for the limit to read 604800 and not turn into an exponent.
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}
} // namespace

// The limits, defaults and exit codes are written out here as plain text. A change to
// kMaxRunSeconds, the window sides, the 20 entries of 'events' or the return values of main needs
// the same change here.
const char* UsageText() {
    return "Usage: starfall [OPTIONS]\n"
           "       starfall save dump FILE | save write JSON FILE | save check FILE\n"
           "       starfall events [--last N] [--summary] [--data-dir DIR]\n"
           "\n"
           "Starfall Shuffle: dodge the meteorites, catch the hearts, decorate your room.\n"
           "\n"
           "Options:\n"
           "  --headless              run without a window or audio device\n"
           "  --fast                  manual clock, 60 frames per game second, as fast as possible\n"
           "  --duration SECONDS      stop after this much game time (at most 604800, a week)\n"
           "  --seed N                seed for the random source, a whole number below 2^64\n"
           "  --data-dir DIR          folder for the save file, preferences and logs\n"
           "  --assets DIR            extra assets folder, searched first\n"
           "  --lang CODE             language (en, vi, ru, ja, ko, zh-CN, ...)\n"
           "  --window WxH            window size in pixels, each side 64 to 8192 (default 540x960)\n"
           "  --fullscreen            start in full screen (F11 toggles)\n"
           "  --renderer KIND         software or accelerated (default: software when the only\n"
           "                          OpenGL is a software rasteriser, else accelerated)\n"
           "  --offline               behave as if there were no internet connection\n"
           "  --autoplay              let the built-in player play\n"
           "  --scene NAME            run a developer scene on its own (gallery, ui-demo, battle)\n"
           "  --screenshot FILE@SEC   write the frame at that game time as PNG (repeatable; SEC\n"
           "                          within --duration; a headless run without one ends after\n"
           "                          its last screenshot)\n"
           "  --report FILE           write a JSON summary at exit\n"
           "  --log-level LEVEL       console level: log, warning, error, exception\n"
           "  --help                  show this help\n"
           "  --version               show the version\n"
           "\n"
           "'events' prints the analytics event log of the data folder: the last N entries\n"
           "(default 20), or with --summary the count of each event and the latest user properties.\n"
           "\n"
           "Outputs are written to regular files only. SIGHUP, SIGINT and SIGTERM save and quit.\n"
           "Exit status: 0 done; 1 a screenshot or the report could not be written; 2 bad\n"
           "arguments, data folder or output path; 3 another game is running on the data folder.\n";
}

// Returns a CommandLine in every case; with an error set, its options may be half filled. After
// the loop the options are compared with each other: --headless with pictures at 5 and 12 seconds
// and no --duration gets a duration of 12, while --duration 10 with a picture at 12 is refused.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto& o = cl.options;
    // Runs before the loop, so that nothing it sets can replace a choice from the command line.
    SetGameIdentity(o);
    // Fetches the value that follows a flag. It moves the loop's own index on to that value, so
    // the next round starts at the word after it. Null means that the error is already set.
    auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            cl.error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // An empty path would quietly mean "none" or "the default".
    auto needPath = [&](size_t& i, const std::string& flag) -> const std::string* {
        const std::string* v = need(i, flag);
        // A null from need passes through with its own message intact.
        if (v && v->empty()) {
            cl.error = flag + " needs a path, not an empty word";
            return nullptr;
        }
        return v;
    };
    // Stops at the first error, so a later one can't overwrite its message.
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        // Help and version don't end the walk: "--help --bogus" is still an error.
        if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--version")
            cl.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--fast")
            o.fast = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--autoplay")
            cl.game.autoplay = true;
        else if (a == "--duration") {
            // Negative values are refused here, so a duration below zero after the loop means that
            // the option was not given.
            if (auto* v = need(i, a); v && !ParseSeconds(*v, o.duration))
                cl.error = "--duration wants a number of seconds from 0 to " + Seconds(kMaxRunSeconds) +
                           ", not " + Shown(*v);
        } else if (a == "--seed") {
            if (auto* v = need(i, a)) {
                if (!ParseU64(*v, o.seed))
                    cl.error = "--seed wants a whole number from 0 to 18446744073709551615, not " + Shown(*v);
                o.hasSeed = true;
            }
        } else if (a == "--data-dir") {
            if (auto* v = needPath(i, a)) o.dataDir = *v;
        } else if (a == "--assets") {
            if (auto* v = needPath(i, a)) o.assetsDir = *v;
        } else if (a == "--lang") {
            // The language and the scene name are taken as they come, even when empty; no list of
            // known ones is consulted here.
            if (auto* v = need(i, a)) cl.game.lang = *v;
        } else if (a == "--scene") {
            if (auto* v = need(i, a)) o.extraScene = *v;
        } else if (a == "--report") {
            if (auto* v = needPath(i, a)) o.report = *v;
        } else if (a == "--renderer") {
            // A player can ask for these two only; main picks NoGpu or Probed by itself when the
            // choice is still Auto.
            if (auto* v = need(i, a)) {
                if (*v == "software")
                    o.renderer = RendererChoice::Software;
                else if (*v == "accelerated")
                    o.renderer = RendererChoice::Accelerated;
                else
                    cl.error = "--renderer wants software or accelerated, not " + Shown(*v);
            }
        } else if (a == "--log-level") {
            if (auto* v = need(i, a); v && !ParseLevel(*v, o.logLevel))
                cl.error = "--log-level wants log, warning, error or exception";
        } else if (a == "--window") {
            if (auto* v = need(i, a)) {
                auto x = v->find('x');
                // Splits at the first x: "540x960" gives 540 and 960. In "540x960x2" the second
                // part is "960x2", which ParseSide refuses.
                if (x == std::string::npos || !ParseSide(v->substr(0, x), o.width) ||
                    !ParseSide(v->substr(x + 1), o.height))
                    cl.error = "--window wants WIDTHxHEIGHT in whole pixels, each side from " +
                               std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
                               ", such as 540x960, not " + Shown(*v);
            }
        } else if (a == "--screenshot") {
            if (auto* v = need(i, a)) {
                auto at = v->rfind('@');
                double t = 0;
                if (at == std::string::npos || at == 0 || !ParseSeconds(v->substr(at + 1), t))
                    cl.error = "--screenshot wants FILE@SECONDS with SECONDS from 0 to " +
                               Seconds(kMaxRunSeconds) + ", such as shot.png@5, not " + Shown(*v);
                else
                    o.screenshots.emplace_back(v->substr(0, at), t);
            }
        } else {
            cl.error = "unknown option " + Shown(a);
        }
    }
    // Nobody can close a headless run: without a duration of its own it ends with its last picture.
    if (cl.error.empty() && o.headless && o.duration < 0)
        for (const auto& shot : o.screenshots)
            o.duration = std::max(o.duration, shot.second);
    // The run would end before such a frame, and say nothing about the missing picture.
    if (cl.error.empty() && o.duration >= 0)
        for (const auto& [file, at] : o.screenshots)
            if (at > o.duration + 1e-9) {
                // A picture exactly at the end of the run is allowed, with 1e-9 seconds of slack
                // for rounding.
                cl.error = "--screenshot " + Shown(file) + " at " + Seconds(at) +
                           " s falls after the end of the run (--duration " + Seconds(o.duration) + ")";
                break;
            }
    return cl;
}
