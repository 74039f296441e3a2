#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/Document.h"
#include "game/data/GameData.h"

// The library name written into save files for the game's own classes. Readers do not check
// it; a .NET build of the same classes resolves its types by it.
struct SaveFormat {
    static inline std::string libraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
};

// GameData to and from the MS-NRBF object graph, with the classes, member names and order the
// .NET binary formatter gives them. Reading maps members by name in any order, ignores
// unknown ones and leaves missing ones at zero, false or none; any other surprise (a member
// of the wrong type, a list longer than its storage, a root of another class) is refused with
// nrbf::FormatError naming it.
//
// Encode and Decode go straight between GameData and bytes (the save path); the document path
// (ToDocument + nrbf::Write, nrbf::Read + FromDocument) gives the same bytes and the same data,
// and decides every file not laid out as Encode lays it out, so its errors are Decode's.
class GameDataCodec {
  public:
    static nrbf::Document ToDocument(const GameData& data);
    static std::vector<uint8_t> Encode(const GameData& data);
    static std::vector<uint8_t> EncodeViaDocument(const GameData& data);

    // `sourceBytes` bounds what the copy may cost: a small message whose objects are shared
    // many times over is refused instead of being expanded.
    static GameData FromDocument(const nrbf::Document& doc, size_t sourceBytes);
    static GameData Decode(std::span<const uint8_t> bytes);
    static GameData DecodeViaDocument(std::span<const uint8_t> bytes);

    // Storage length of a list grown by adding `count` items one by one, as the .NET list does.
    static int32_t ListCapacity(size_t count);
};
