#include "CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace {
bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty();
}
bool ParseU64(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseLevel(const std::string& s, LogLevel& out) {
    if (s == "log" || s == "info") out = LogLevel::Log;
    else if (s == "warning") out = LogLevel::Warning;
    else if (s == "error") out = LogLevel::Error;
    else if (s == "exception") out = LogLevel::Exception;
    else return false;
    return true;
}
} // namespace

const char* UsageText() {
    return "Usage: starfall [OPTIONS]\n"
           "       starfall save dump FILE | save write JSON FILE | save check FILE\n"
           "\n"
           "Starfall Shuffle: dodge the meteorites, catch the hearts, decorate your room.\n"
           "\n"
           "Options:\n"
           "  --headless              run without a window or audio device\n"
           "  --fast                  manual clock, 60 frames per game second, as fast as possible\n"
           "  --duration SECONDS      stop after this much game time\n"
           "  --seed N                seed for the random source\n"
           "  --data-dir DIR          folder for the save file, preferences and logs\n"
           "  --assets DIR            extra assets folder, searched first\n"
           "  --lang CODE             language (en, vi, ru, ja, ko, zh-CN, ...)\n"
           "  --window WxH            window size in pixels (default 540x960)\n"
           "  --fullscreen            start in full screen (F11 toggles)\n"
           "  --offline               behave as if there were no internet connection\n"
           "  --autoplay              let the built-in player play\n"
           "  --scene NAME            run a developer scene on its own (gallery, ui-demo, battle)\n"
           "  --screenshot FILE@SEC   write the frame at that game time as PNG (repeatable)\n"
           "  --report FILE           write a JSON summary at exit\n"
           "  --log-level LEVEL       console level: log, warning, error, exception\n"
           "  --help                  show this help\n"
           "  --version               show the version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto& o = cl.options;
    auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            cl.error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--version") cl.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fast") o.fast = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--duration") {
            if (auto* v = need(i, a); v && (!ParseDouble(*v, o.duration) || o.duration < 0))
                cl.error = "--duration wants a number of seconds, not '" + *v + "'";
        } else if (a == "--seed") {
            if (auto* v = need(i, a)) {
                if (!ParseU64(*v, o.seed)) cl.error = "--seed wants a whole number, not '" + *v + "'";
                o.hasSeed = true;
            }
        } else if (a == "--data-dir") {
            if (auto* v = need(i, a)) o.dataDir = *v;
        } else if (a == "--assets") {
            if (auto* v = need(i, a)) o.assetsDir = *v;
        } else if (a == "--lang") {
            if (auto* v = need(i, a)) o.lang = *v;
        } else if (a == "--scene") {
            if (auto* v = need(i, a)) o.extraScene = *v;
        } else if (a == "--report") {
            if (auto* v = need(i, a)) o.report = *v;
        } else if (a == "--log-level") {
            if (auto* v = need(i, a); v && !ParseLevel(*v, o.logLevel))
                cl.error = "--log-level wants log, warning, error or exception";
        } else if (a == "--window") {
            if (auto* v = need(i, a)) {
                auto x = v->find('x');
                double w = 0, h = 0;
                if (x == std::string::npos || !ParseDouble(v->substr(0, x), w) || !ParseDouble(v->substr(x + 1), h) ||
                    w < 1 || h < 1)
                    cl.error = "--window wants WIDTHxHEIGHT, such as 540x960";
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            }
        } else if (a == "--screenshot") {
            if (auto* v = need(i, a)) {
                auto at = v->rfind('@');
                double t = 0;
                if (at == std::string::npos || at == 0 || !ParseDouble(v->substr(at + 1), t) || t < 0)
                    cl.error = "--screenshot wants FILE@SECONDS, such as shot.png@5";
                else
                    o.screenshots.emplace_back(v->substr(0, at), t);
            }
        } else {
            cl.error = "unknown option '" + a + "'";
        }
    }
    return cl;
}
