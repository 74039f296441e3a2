/*
 * Derives display names and identifiers from paths by plain text cutting, without touching the
 * disk.
 */
#include "game/core/FileUtils.h"

#include <cctype>

namespace {
std::string Trim(std::string_view s) {
    // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Inserted text is not scanned again. `from` must not be empty, or the loop would never advance.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    for (size_t at = s.find(from); at != std::string_view::npos; at = s.find(from)) {
        out.append(s.substr(0, at)).append(to);
        s.remove_prefix(at + from.size());
    }
    return out.append(s);
}
} // namespace

std::string FileUtils::GetNameByPath(std::string_view pathOrUrl) {
    if (pathOrUrl.empty()) return "";
    auto slash = pathOrUrl.rfind('/');
    std::string_view last = slash == std::string_view::npos ? pathOrUrl : pathOrUrl.substr(slash + 1);
    // "music/song.v2.mp3" gives "song".
    auto dot = last.find('.');
    if (dot == std::string_view::npos) return "";
    return Trim(last.substr(0, dot));
}

std::string FileUtils::GetIdByPath(std::string_view pathOrUrl) {
    // The longest pattern goes first: "A - B" becomes "A_B", not "A___B".
    std::string id = ReplaceAll(GetNameByPath(pathOrUrl), " - ", "_");
    id = ReplaceAll(id, "-", "_");
    return Trim(ReplaceAll(id, " ", "_"));
}
