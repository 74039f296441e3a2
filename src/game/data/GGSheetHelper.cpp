/*
 * Builds the request address of a sheet and supplies a fetch routine that never calls its
 * callback.
 */
#include "game/data/GGSheetHelper.h"

#include "engine/routine/Wait.h"

namespace {

// Bytes outside the unreserved URL characters become % and two hex digits: a space gives %20. The
// unsigned type keeps bytes above 127 from becoming negative table indexes.
std::string Escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string GGSheetHelper::Address(const std::string& sheetName) {
    return "https://" + host + "/api?id=" + Escape(spreadsheetId) + "&sheet=" + Escape(sheetName);
}

Routine GGSheetHelper::GetData(std::string sheetName, std::function<void(std::string)> callback) {
    (void)sheetName;
    (void)callback;
    co_await Wait::NextFrame();
}
