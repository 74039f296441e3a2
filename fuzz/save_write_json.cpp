// `starfall save write` on hostile JSON: parse, read into GameData, encode, decode back. Every
// step must refuse cleanly or hand on; what is written must read back as the same data.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/GameDataCodec.h"
#include "game/data/GameDataJson.h"
#include "game/data/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto json = GameDataJson::Parse(text);
    if (!json) return 0;
    GameData game;
    std::vector<uint8_t> bytes;
    try {
        game = GameDataJson::FromJson(*json);
        bytes = SaveFile::Encode(game); // refuses what the reader would refuse
    } catch (const std::exception&) {
        return 0;
    }
    if (bytes.size() > SaveFile::MaxFileBytes) std::abort();
    GameData back = GameDataCodec::Decode(bytes);
    if (GameDataJson::ToJson(back) != GameDataJson::ToJson(game)) std::abort();
    return 0;
}
