#include "game/data/SaveTool.h"

#include <fstream>
#include <sstream>

#include "engine/json/Json.h"
#include "game/data/GameDataJson.h"
#include "game/data/SaveFile.h"

namespace {

constexpr const char* Usage = "usage: starfall save dump FILE\n"
                              "       starfall save write JSON FILE\n"
                              "       starfall save check FILE\n";

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    try {
        GameData data = SaveFile::ReadFile(path);
        out << GameDataJson::ToJson(data).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << path << ": " << e.what() << "\n";
        return 1;
    }
}

int Write(const std::string& jsonPath, const std::string& path, std::ostream& err) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        err << jsonPath << ": cannot open\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = Json::Parse(text.str());
    if (j.is_discarded()) {
        err << jsonPath << ": not valid JSON\n";
        return 1;
    }
    GameData data;
    try {
        data = GameDataJson::FromJson(j);
    } catch (const std::exception& e) {
        err << jsonPath << ": " << e.what() << "\n";
        return 1;
    }
    try {
        SaveFile::WriteFile(path, data);
        return 0;
    } catch (const std::exception& e) {
        err << path << ": " << e.what() << "\n";
        return 1;
    }
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
    try {
        SaveFile::ReadFile(path);
        out << path << ": ok\n";
        return 0;
    } catch (const std::exception& e) {
        err << path << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace

int SaveTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2], err);
    if (args.size() == 2 && args[0] == "check") return Check(args[1], out, err);
    err << Usage;
    return 2;
}
