// The direct save codec against the document path it replaces: the same bytes for every
// GameData, the same data for every file, the same error for every damaged file.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include <nlohmann/json.hpp>
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataCodec.h"
#include "game/data/GameDataJson.h"
#include "game/data/UserDataLayout.h"

namespace {

SaveData Item(std::optional<std::string> id, std::optional<std::string> name = std::nullopt) {
    SaveData d;
    d.id = std::move(id);
    d.name = std::move(name);
    return d;
}

// Either the data (its bytes, which hold every field) or the error, so that outcomes compare in
// one step.
std::string Outcome(GameData (*decode)(std::span<const uint8_t>), std::span<const uint8_t> bytes) {
    try {
        std::vector<uint8_t> data = GameDataCodec::EncodeViaDocument(decode(bytes));
        return "data: " + std::string(data.begin(), data.end());
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

void ExpectSameOutcome(std::span<const uint8_t> bytes, const std::string& what) {
    EXPECT_EQ(Outcome(&GameDataCodec::Decode, bytes), Outcome(&GameDataCodec::DecodeViaDocument, bytes))
        << what;
}

void ExpectSameCodec(const GameData& data, const std::string& what) {
    std::vector<uint8_t> direct = GameDataCodec::Encode(data);
    std::vector<uint8_t> reference = GameDataCodec::EncodeViaDocument(data);
    ASSERT_EQ(direct, reference) << what;
    EXPECT_EQ(GameDataJson::ToJson(GameDataCodec::Decode(direct)), GameDataJson::ToJson(data)) << what;
    ExpectSameOutcome(direct, what);
}

GameData WithLists(std::vector<size_t> sizes) {
    GameData data;
    const auto& lists = GameData::Lists();
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t n = 0; n < sizes[i]; ++n)
            (data.*lists[i].items).push_back(Item(std::string(lists[i].name) + std::to_string(n)));
    return data;
}

// Every field of the player's record from `rng`, texts from a small pool so that they repeat.
void RandomUser(UserData& u, std::mt19937& rng, const std::vector<std::string>& pool) {
    auto text = [&]() -> std::optional<std::string> {
        size_t k = rng() % (pool.size() + 1);
        if (k == pool.size()) return std::nullopt;
        return pool[k];
    };
    for (const auto& f : UserDataLayout::Fields()) {
        std::visit(
            [&](auto p) {
                auto& field = u.*p;
                using T = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>)
                    field = rng() % 2;
                else if constexpr (std::is_same_v<T, int32_t>)
                    field = static_cast<int32_t>(rng());
                else if constexpr (std::is_same_v<T, int64_t>)
                    field = static_cast<int64_t>((uint64_t{rng()} << 32) | rng());
                else if constexpr (std::is_same_v<T, float>)
                    field = static_cast<float>(static_cast<int32_t>(rng())) / 7.0f;
                else if constexpr (std::is_same_v<T, double>)
                    field = static_cast<double>(static_cast<int32_t>(rng())) / 3.0;
                else if constexpr (std::is_same_v<T, std::optional<std::string>>)
                    field = text();
                else if constexpr (std::is_same_v<T, DateTime>)
                    field = DateTime(2000 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 12), 1,
                                     static_cast<int>(rng() % 24), 0, 0);
                else if (rng() % 4 == 0)
                    field.reset();
                else
                    field = std::vector<bool>(rng() % 12, rng() % 2 == 0);
            },
            f.pointer);
    }
}

GameData RandomData(std::mt19937& rng) {
    // A few texts shared by many fields: repeats next to each other and far apart.
    std::vector<std::string> pool = {
        "", "a", "wall_00", "lamp_01", "Lamp", std::string(200, 'x'), "\xC3\xA9t\xC3\xA9"};
    GameData data;
    if (rng() % 8 == 0)
        data.user.reset();
    else
        RandomUser(*data.user, rng, pool);
    auto text = [&]() -> std::optional<std::string> {
        size_t k = rng() % (pool.size() + 3);
        if (k >= pool.size() + 1) return "item" + std::to_string(rng() % 50);
        if (k == pool.size()) return std::nullopt;
        return pool[k];
    };
    for (const auto& l : GameData::Lists()) {
        size_t n = rng() % 3 == 0 ? 0 : rng() % 40;
        for (size_t i = 0; i < n; ++i) {
            SaveData d;
            d.name = text();
            d.id = text();
            d.idThumb = text();
            d.description = text();
            d.index = static_cast<int32_t>(rng());
            d.unlockType = static_cast<UnlockType>(rng() % 4);
            d.unlockPrice = static_cast<int32_t>(rng());
            d.isUnlocked = rng() % 2;
            d.isSelected = rng() % 2;
            d.count = static_cast<int32_t>(rng() % 100);
            d.countHit = static_cast<int32_t>(rng());
            d.unlockPay = static_cast<int32_t>(rng());
            (data.*l.items).push_back(d);
        }
    }
    return data;
}

} // namespace

TEST(SaveCodecDirect, WritesTheDocumentPathsBytes) {
    GameData noUser;
    noUser.user.reset();
    noUser.lamps = {Item("lamp_01")};
    GameData noFlags;
    noFlags.user->isGiftOpened.reset();
    GameData sameTexts;
    // The same text in members side by side, in the player's record and in items.
    sameTexts.user->Source("wall_00");
    sameTexts.walls = {Item("wall_00", "wall_00"), Item("wall_00", "wall_00"), Item("", ""),
                       Item(std::nullopt)};
    sameTexts.lamps = {Item("wall_00")};
    GameData longTexts;
    longTexts.walls = {Item(std::string(200, 'a')), Item(std::string(20000, 'b'))};

    struct Case {
        const char* what;
        GameData data;
    } cases[] = {
        {"fresh", GameData()},
        {"no player record", noUser},
        {"no gift flags", noFlags},
        {"repeated texts", sameTexts},
        {"long texts", longTexts},
        {"empty lists between full ones", WithLists({0, 3, 0, 0, 1, 0, 2, 0})},
        {"full lists between empty ones", WithLists({3, 0, 1, 1, 0, 0, 0, 2})},
        // Storage padded with one null, a short null run, and a long one.
        {"capacity 4, 3 items", WithLists({3})},
        {"capacity 512, 257 items", WithLists({257})},
        {"capacity 1024, 513 items", WithLists({0, 513})},
        {"every list full", WithLists({20, 20, 20, 20, 20, 20, 20, 20})},
    };
    for (const Case& c : cases)
        ExpectSameCodec(c.data, c.what);
}

TEST(SaveCodecDirect, RandomDataGivesTheSameBytesAndReadsBack) {
    std::mt19937 rng(1729);
    for (int i = 0; i < 100; ++i)
        ExpectSameCodec(RandomData(rng), "random case " + std::to_string(i));
}

// Files laid out otherwise than the writer does are read by the document path, with its result.
TEST(SaveCodecDirect, OtherLayoutsReadAsTheDocumentPathReadsThem) {
    GameData data = WithLists({2, 0, 1});
    data.user->Source("store");

    std::vector<std::vector<uint8_t>> files;
    // Another library name.
    std::string library = SaveFormat::libraryName;
    SaveFormat::libraryName = "Other, Version=1.0.0.0";
    files.push_back(GameDataCodec::Encode(data));
    SaveFormat::libraryName = library;
    // A list whose storage is larger than the writer makes it, and an empty list with its own.
    nrbf::Document doc = GameDataCodec::ToDocument(data);
    for (nrbf::Object& o : doc.objects)
        if (auto* a = std::get_if<nrbf::ArrayObject>(&o.body);
            a && a->elementType.binaryType == nrbf::BinaryType::Class) {
            a->lengths[0] += 3;
            a->elements.resize(a->elements.size() + 3);
        }
    files.push_back(nrbf::Write(doc));
    // Trailing bytes after the message.
    files.push_back(GameDataCodec::Encode(data));
    files.back().insert(files.back().end(), {1, 2, 3});

    for (size_t i = 0; i < files.size(); ++i) {
        ExpectSameOutcome(files[i], "file " + std::to_string(i));
        EXPECT_EQ(GameDataJson::ToJson(GameDataCodec::Decode(files[i])), GameDataJson::ToJson(data)) << i;
    }
}

// Every cut and every changed byte of a small save: the same data or the same error.
TEST(SaveCodecDirect, DamagedFilesGiveTheDocumentPathsErrors) {
    GameData data;
    data.user->Source("store");
    data.walls = {Item("wall_00", "Wall"), Item("wall_01", "Wall")};
    data.lamps = {Item("lamp_00")};
    const std::vector<uint8_t> good = GameDataCodec::Encode(data);
    for (size_t cut = 0; cut < good.size(); ++cut)
        ExpectSameOutcome(std::span(good).first(cut), "cut at " + std::to_string(cut));
    for (size_t at = 0; at < good.size(); ++at)
        // Every bit flipped, and a null record where something else stood.
        for (uint8_t value : {static_cast<uint8_t>(good[at] ^ 0xFF), uint8_t{0x0A}}) {
            if (good[at] == value) continue;
            std::vector<uint8_t> bad = good;
            bad[at] = value;
            ExpectSameOutcome(bad, "byte " + std::to_string(at) + " set to " + std::to_string(value));
            if (HasFailure()) return;
        }
}
