/*
 * Converts configuration text to typed values, holds the services installed for this run and
 * reports the first one that is absent. CheckDependencies reads the installed set on the caller's
 * thread and answers from a worker.
 */
#include "services/CloudServices.h"

#include <cctype>
#include <charconv>
#include <thread>

namespace CloudServices {

namespace {

std::string Lower(std::string text) {
    // tolower is defined for unsigned char values and EOF, so a negative char must be converted
    // first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int64_t ConfigValue::LongValue() const {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12" gives 12, while "12x", " 12" and a number too large
    // for 64 bits give 0.
    return ec == std::errc() && ptr == end ? value : 0;
}

bool ConfigValue::BooleanValue() const {
    const std::string t = Lower(text);
    return t == "true" || t == "1" || t == "yes" || t == "on";
}

double ConfigValue::DoubleValue() const {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end ? value : 0;
}

Installed& Current() {
    static Installed installed;
    return installed;
}

void Install(Installed services) {
    Current() = std::move(services);
}

void CheckDependencies(std::function<void(const std::string& answer)> onDone) {
    const Installed& s = Current();
    std::string answer = "Available";
    if (!s.analytics)
        answer = "UnavailableMissing: analytics";
    else if (!s.remoteConfig)
        answer = "UnavailableMissing: remote configuration";
    else if (!s.messaging)
        answer = "UnavailableMissing: messaging";
    else if (!s.crashReporter)
        answer = "UnavailableMissing: crash reporter";
    // The answer is captured by value, so the detached thread does not touch the installed set.
    std::thread([onDone = std::move(onDone), answer] {
        if (onDone) onDone(answer);
    }).detach();
}

} // namespace CloudServices
