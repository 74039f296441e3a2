/*
 * Turns date-time text into a DateTime in one left-to-right pass without backtracking. TryParse
 * moves a Cursor over the trimmed text: a date, then optionally a time, an AM/PM marker and a
 * zone. The calendar ranges are checked once the whole text has been consumed. Text without a zone
 * keeps its ticks as written, while text with one is shifted to UTC and returned as local time.
 */
#include <algorithm>
#include <charconv>

#include "engine/text/TextPieces.h"
#include "engine/time/DateTime.h"

using namespace textpieces;

// Reading date-time texts back: the invariant general form, its en-US variants and ISO-8601.
namespace {
// The position only moves forward. A failed Eat or EatWord leaves it in place, but a failed Number
// has already passed the digits it read, so callers give up at that point.
struct Cursor {
    std::string_view s;
    size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    char Peek() const { return i < s.size() ? s[i] : '\0'; }
    bool Eat(char c) {
        // Peek gives '\0' at the end, so without the AtEnd test Eat('\0') would step past the
        // text.
        if (Peek() != c || AtEnd()) return false;
        ++i;
        return true;
    }
    bool SkipSpaces() {
        size_t start = i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        return i > start;
    }
    // Between minDigits and maxDigits decimal digits.
    std::optional<int> Number(int minDigits, int maxDigits, int* count = nullptr) {
        int value = 0, n = 0;
        // Digits beyond maxDigits stay unread: "12345-01-01" yields 1234, and the '5' then matches
        // no date form.
        while (n < maxDigits && i < s.size() && s[i] >= '0' && s[i] <= '9')
            value = value * 10 + (s[i++] - '0'), ++n;
        if (count) *count = n;
        if (n < minDigits) return std::nullopt;
        return value;
    }
    bool EatWord(std::string_view word) { // ASCII, any case
        if (s.size() - i < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if ((s[i + k] | 0x20) != (word[k] | 0x20)) return false;
        i += word.size();
        return true;
    }
};

std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") + 1 - a);
}
} // namespace

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    Cursor c{Trim(text)};
    int year, month, day, hour = 0, minute = 0, second = 0, firstLen = 0;
    int64_t fraction = 0, offset = 0;
    bool hasZone = false;

    auto first = c.Number(1, 4, &firstLen);
    if (!first) return std::nullopt;
    // The length of the first number picks the form: four digits mean a year, one or two a month,
    // and three are rejected. The separator is remembered, so "2024-05/06" fails.
    if (firstLen == 4 && (c.Peek() == '-' || c.Peek() == '/')) { // yyyy-MM-dd or yyyy/MM/dd
        char sep = c.s[c.i++];
        auto m = c.Number(1, 2);
        if (!m || !c.Eat(sep)) return std::nullopt;
        auto d = c.Number(1, 2);
        if (!d) return std::nullopt;
        year = *first, month = *m, day = *d;
    } else if (firstLen <= 2 && c.Eat('/')) { // MM/dd/yyyy
        auto d = c.Number(1, 2);
        if (!d || !c.Eat('/')) return std::nullopt;
        auto y = c.Number(4, 4);
        if (!y) return std::nullopt;
        year = *y, month = *first, day = *d;
    } else {
        return std::nullopt;
    }

    if (!c.AtEnd()) {
        if (!c.Eat('T') && !c.SkipSpaces()) return std::nullopt;
        auto h = c.Number(1, 2);
        if (!h || !c.Eat(':')) return std::nullopt;
        auto mi = c.Number(2, 2);
        if (!mi) return std::nullopt;
        hour = *h, minute = *mi;
        if (c.Eat(':')) {
            auto sec = c.Number(2, 2);
            if (!sec) return std::nullopt;
            second = *sec;
            if (c.Eat('.')) {
                int digits = 0;
                auto f = c.Number(1, 7, &digits);
                if (!f || (c.Peek() >= '0' && c.Peek() <= '9')) return std::nullopt;
                // Scales to seven decimals, which are ticks: ".25" reads 25 with two digits and
                // becomes 25 * Pow10[5].
                fraction = *f * Pow10[7 - digits];
            }
        }
        c.SkipSpaces();
        bool am = c.EatWord("AM"), pm = !am && c.EatWord("PM");
        if (am || pm) {
            if (hour < 1 || hour > 12) return std::nullopt;
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
            hour = hour % 12 + (pm ? 12 : 0);
            c.SkipSpaces();
        }
        if (c.Eat('Z') || c.Eat('z')) {
            hasZone = true;
        } else if (c.Peek() == '+' || c.Peek() == '-') {
            bool negative = c.s[c.i++] == '-';
            auto oh = c.Number(1, 2);
            if (!oh) return std::nullopt;
            int om = 0;
            bool colon = c.Eat(':');
            // Minutes may be left out only when the text ends after the hours: "+02" and "+0230"
            // pass, "+02:" does not.
            if (colon || !c.AtEnd()) {
                auto m = c.Number(2, 2);
                if (!m) return std::nullopt;
                om = *m;
            }
            if (*oh > 14 || om > 59) return std::nullopt;
            offset = (*oh * TimeSpan::TicksPerHour + om * TimeSpan::TicksPerMinute) * (negative ? -1 : 1);
            hasZone = true;
        }
    }
    if (!c.AtEnd()) return std::nullopt;
    // The month test must precede DaysInMonth, and all of these must precede the constructor
    // below.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    int64_t ticks = DateTime(year, month, day, hour, minute, second).Ticks() + fraction;
    if (!hasZone) return DateTime(ticks);
    // 12:00+02:00 is 10:00 UTC. Close to the first or last date the shift can leave the tick
    // range, hence the check.
    int64_t utc = ticks - offset;
    if (utc < MinTicks || utc > MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}
