// The save-file reader on hostile bytes: it must refuse cleanly or give a GameData that
// writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataCodec.h"
#include "game/data/GameDataJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    nrbf::Document doc;
    try {
        doc = nrbf::Read(bytes);
    } catch (const nrbf::FormatError&) {
        return 0;
    }
    // Whatever was read, the generic writer either expresses it or refuses it.
    try {
        auto again = nrbf::Write(doc);
        nrbf::Read(again);
    } catch (const nrbf::FormatError&) {
    }
    GameData game;
    try {
        game = GameDataCodec::FromDocument(doc, size);
    } catch (const nrbf::FormatError&) {
        return 0;
    }
    GameData back = GameDataCodec::Decode(GameDataCodec::Encode(game));
    if (GameDataJson::ToJson(back) != GameDataJson::ToJson(game)) std::abort();
    return 0;
}
