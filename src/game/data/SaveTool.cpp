#include "game/data/SaveTool.h"

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "game/data/GameDataJson.h"
#include "game/data/SaveFile.h"

namespace {

constexpr const char* Usage = "usage: starfall save dump FILE\n"
                              "       starfall save write JSON FILE\n"
                              "       starfall save check FILE\n";

// A dump of the largest save the reader takes is a few times its size.
constexpr size_t MaxJsonBytes = 8u << 20;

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
    // Only a regular file of a sane size: a device or a pipe as input would never end.
    FileReadResult in = ReadRegularFile(jsonPath, MaxJsonBytes);
    if (!in.ok()) {
        err << jsonPath << ": " << SaveFile::Describe(in) << "\n";
        return 1;
    }
    std::string why;
    std::optional<nlohmann::json> j = GameDataJson::Parse(in.bytes, &why);
    if (!j) {
        err << jsonPath << ": " << why << "\n";
        return 1;
    }
    GameData data;
    try {
        data = GameDataJson::FromJson(*j);
    } catch (const std::exception& e) {
        err << jsonPath << ": " << e.what() << "\n";
        return 1;
    }
    try {
        // Refuses what `save check` would refuse, and anything but a regular file as output.
        SaveFile::WriteBytes(path, SaveFile::Encode(data));
        return 0;
    } catch (const std::exception& e) {
        err << path << ": " << e.what() << "; nothing written\n";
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
