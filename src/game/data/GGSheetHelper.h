#pragma once
#include <functional>
#include <string>

#include "engine/routine/Routine.h"

// Settings of the spreadsheet import used by the authoring tools. Fetching a sheet is not part
// of the game: GetData waits one frame and ends.
struct GGSheetHelper {
    static inline std::string spreadsheetId;      // the sheet service's 44-character document id
    static inline std::string host = "localhost"; // the sheet-to-JSON service
    // "/api?id=<spreadsheet id>&sheet=<name>" on the host.
    static std::string Address(const std::string& sheetName);
    static Routine GetData(std::string sheetName, std::function<void(std::string)> callback);
};
