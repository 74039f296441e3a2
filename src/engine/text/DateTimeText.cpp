/*
 * Writes a DateTime as text by walking a pattern from left to right. TryFormat expands a
 * one-letter format through StandardDatePattern, converts to UTC where that letter needs it and
 * passes the result to FormatDate; longer formats go to FormatDate unchanged. A nullopt means the
 * pattern cannot be written, and ToString with a format then falls back to the default text.
 */
#include <algorithm>
#include <charconv>

#include "engine/text/TextPieces.h"
#include "engine/time/DateTime.h"

using namespace textpieces;

// Date texts in the invariant culture, with .NET's standard and custom patterns.
namespace {

constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
constexpr const char* MonthAbbrev[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by the integer value of GetDayOfWeek(), so the order here and in DayAbbrev must match
// that enum.
constexpr const char* DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
constexpr const char* DayAbbrev[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// "+h", "+hh" or "+hh:mm".
void AppendOffset(std::string& out, TimeSpan offset, int tokenLen) {
    int64_t t = offset.Ticks();
    out += t < 0 ? '-' : '+';
    // The sign is already written, so hours and minutes are both taken from the magnitude: minus
    // 3.5 hours gives "-03:30", not a second sign in the minutes.
    if (t < 0) t = -t;
    AppendDigits(out, t / TimeSpan::TicksPerHour, tokenLen == 1 ? 1 : 2);
    if (tokenLen >= 3) {
        out += ':';
        AppendDigits(out, t / TimeSpan::TicksPerMinute % 60, 2);
    }
}

// An empty result marks an unknown letter, so no real pattern may be empty. The quotes around GMT
// are needed because a bare M would be read as the month. 'F' and 'U' share a pattern; the
// conversion that sets them apart is done in TryFormat.
std::string_view StandardDatePattern(char c) {
    switch (c) {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
    case 'U':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M':
        return "MMMM dd";
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y':
    case 'Y':
        return "yyyy MMMM";
    default:
        return {};
    }
}

// Each case leaves in len the number of pattern characters it used, and the bottom of the loop
// advances by that much. A len of 0 would loop forever.
std::optional<std::string> FormatDate(const DateTime& dt, std::string_view f) {
    std::string out;
    for (size_t i = 0; i < f.size();) {
        char ch = f[i];
        int len = 1;
        switch (ch) {
        case 'g':
            len = RepeatCount(f, i);
            out += "A.D.";
            break;
        case 'h': {
            len = RepeatCount(f, i);
            // Hours 0 and 12 both give 0 here and are written as 12; 13 becomes 1.
            int h = dt.Hour() % 12;
            AppendDigits(out, h == 0 ? 12 : h, std::min(len, 2));
            break;
        }
        case 'H':
            len = RepeatCount(f, i);
            AppendDigits(out, dt.Hour(), std::min(len, 2));
            break;
        case 'm':
            len = RepeatCount(f, i);
            AppendDigits(out, dt.Minute(), std::min(len, 2));
            break;
        case 's':
            len = RepeatCount(f, i);
            AppendDigits(out, dt.Second(), std::min(len, 2));
            break;
        case 'f':
        case 'F': {
            len = RepeatCount(f, i);
            if (len > 7) return std::nullopt;
            // Cuts off rather than rounds: .1239 s with "ff" is 1,239,000 ticks / Pow10[5] = 12.
            // Runs over 7 were refused above because the index would go negative.
            int64_t fraction = dt.Ticks() % TimeSpan::TicksPerSecond / Pow10[7 - len];
            std::string digits;
            AppendDigits(digits, fraction, len);
            if (ch == 'F') {
                // For all zeros find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
                // string is erased. "500" becomes "5".
                digits.erase(digits.find_last_not_of('0') + 1);
                if (digits.empty() && !out.empty() && out.back() == '.')
                    out.pop_back(); // no ".": nothing follows
            }
            out += digits;
            break;
        }
        case 't':
            len = RepeatCount(f, i);
            out += len == 1 ? (dt.Hour() < 12 ? "A" : "P") : (dt.Hour() < 12 ? "AM" : "PM");
            break;
        case 'd':
            len = RepeatCount(f, i);
            // One or two letters give the number, three the short name, four or more the full
            // name.
            if (len <= 2)
                AppendDigits(out, dt.Day(), len);
            else
                out += (len == 3 ? DayAbbrev : DayNames)[static_cast<int>(dt.GetDayOfWeek())];
            break;
        case 'M':
            len = RepeatCount(f, i);
            if (len <= 2)
                AppendDigits(out, dt.Month(), len);
            else
                out += (len == 3 ? MonthAbbrev : MonthNames)[dt.Month() - 1];
            break;
        case 'y':
            len = RepeatCount(f, i);
            if (len > 16) return std::nullopt;
            // 2024 gives "24" for "yy" but "2024" for "yyy"; longer runs only widen the number.
            AppendDigits(out, len <= 2 ? dt.Year() % 100 : dt.Year(), len);
            break;
        case 'z':
            len = RepeatCount(f, i);
            // A UTC value gets a zero offset; the other kinds, including unspecified, use the
            // local one.
            AppendOffset(out, dt.Kind() == DateTimeKind::Utc ? TimeSpan() : dt.LocalUtcOffset(), len);
            break;
        case 'K':
            // An unspecified kind writes nothing, so the text carries no zone.
            if (dt.Kind() == DateTimeKind::Utc)
                out += 'Z';
            else if (dt.Kind() == DateTimeKind::Local)
                AppendOffset(out, dt.LocalUtcOffset(), 3);
            break;
        case '\'':
        case '"':
            // The returned length covers the quoted part of the pattern; 0 is treated as failure.
            len = static_cast<int>(AppendQuoted(out, f, i));
            if (len == 0) return std::nullopt;
            break;
        // Needed because a lone letter is taken as a standard format: "d" gives the full date,
        // "%d" just the day. Only one character is passed on and "%%" is refused, so the recursion
        // goes one level deep.
        case '%': { // "%d": one custom specifier on its own
            if (i + 1 >= f.size() || f[i + 1] == '%') return std::nullopt;
            auto one = FormatDate(dt, f.substr(i + 1, 1));
            if (!one) return std::nullopt;
            out += *one;
            len = 2;
            break;
        }
        case '\\':
            if (i + 1 >= f.size()) return std::nullopt;
            out += f[i + 1];
            len = 2;
            break;
        default:
            out += ch;
            break; // ':' and '/' are the invariant separators themselves
        }
        i += static_cast<size_t>(len);
    }
    return out;
}

} // namespace

std::optional<std::string> DateTime::TryFormat(std::string_view format) const {
    // Also guarantees that format[0] below exists.
    if (format.empty()) format = "G";
    if (format.size() > 1) return FormatDate(*this, format);
    char c = format[0];
    std::string_view pattern = StandardDatePattern(c);
    if (pattern.empty()) return std::nullopt;
    DateTime value = *this;
    // These patterns end in a literal GMT or Z, so a local value must be moved to UTC first or the
    // text would name the wrong moment. Only the Local kind is converted here, whereas 'U'
    // converts whatever the kind.
    if ((c == 'r' || c == 'R' || c == 'u') && Kind() == DateTimeKind::Local) value = ToUniversalTime();
    if (c == 'U') value = ToUniversalTime();
    return FormatDate(value, pattern);
}

std::string DateTime::ToString() const {
    // The dereference relies on this pattern holding nothing that FormatDate refuses. Not going
    // through TryFormat also keeps it usable as the fallback below.
    return *FormatDate(*this, "MM/dd/yyyy HH:mm:ss");
}

std::string DateTime::ToString(std::string_view format) const {
    if (auto s = TryFormat(format)) return *s;
    return ToString();
}
