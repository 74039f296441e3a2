#include "game/screens/ScreenText.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Format.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace ScreenText {

std::string Tr(const std::string& key, const std::string& english) {
    return LocalizedOr(key, english);
}

TimeParts SplitTime(float time) {
    TimeParts p;
    p.minutes = std::floor(time / 60.0f);
    p.seconds = std::floor(std::fmod(time, 60.0f));
    p.miliSeconds = std::fmod(time, 1.0f) * 100.0f;
    return p;
}

std::string FormatTime(float time) {
    const long long centis = std::llround(std::max(0.0, static_cast<double>(time)) * 100.0);
    const long long minutes = centis / 6000;
    const long long seconds = centis / 100 % 60;
    const long long hundredths = centis % 100;
    // The HUD shows it every frame: the digits straight, as "{0:00}" writes them. Only a time
    // too large for the count (negative then) takes the general formatter.
    if (centis < 0) return Format("{0:00}:{1:00}.{2:00}", minutes, seconds, hundredths);
    char digits[24];
    int n = 0;
    for (long long m = minutes; m > 0 || n < 2; m /= 10)
        digits[n++] = static_cast<char>('0' + m % 10);
    std::string out(digits, digits + n);
    std::reverse(out.begin(), out.end());
    const char tail[] = {
        ':', static_cast<char>('0' + seconds / 10),    static_cast<char>('0' + seconds % 10),
        '.', static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
    out.append(tail, sizeof tail);
    return out;
}

} // namespace ScreenText
