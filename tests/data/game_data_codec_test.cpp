// Reading GameData from messages other writers may produce, and refusing the ones that lie.
#include <gtest/gtest.h>

#include "byte_builder.h"

#include <nlohmann/json.hpp>
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataCodec.h"
#include "game/data/GameDataJson.h"

using namespace nrbf;

namespace {

// Builds a class description from name and type pairs. Names and types go into parallel lists, so
// index i describes one member in both, and the values later passed to AddClass must follow the
// same order.
std::shared_ptr<ClassInfo> Info(std::string name, std::vector<std::pair<std::string, TypeInfo>> members,
                                bool system = false) {
    auto info = std::make_shared<ClassInfo>();
    info->name = std::move(name);
    info->library = system ? "" : "Some.Other.Build, Version=2.0.0.0";
    info->system = system;
    for (auto& [n, t] : members) {
        info->memberNames.push_back(n);
        info->memberTypes.push_back(t);
    }
    return info;
}

const TypeInfo I32 = TypeInfo::Primitive(PrimitiveType::Int32);

// A list record as another build might write it: members in another order, an extra member.
Value List(Document& doc, std::vector<Value> items, int32_t size) {
    // The size is passed separately from the items, so a caller can describe a list with spare
    // slots, or one that claims more items than its storage has.
    ArrayObject storage;
    storage.elementType = TypeInfo::Class("SaveData", "x");
    // Taken before the items are moved into elements; after the move this would count a moved-from
    // vector.
    storage.lengths = {static_cast<int32_t>(items.size())};
    storage.elements = std::move(items);
    auto info = Info("List`1",
                     {{"_version", I32},
                      {"_size", I32},
                      {"_syncRoot", TypeInfo::Object()},
                      {"_items", TypeInfo::Class("SaveData[]", "x")}},
                     true);
    // Values follow the member order above: version 9, the claimed size, a null _syncRoot, then
    // the backing array.
    return doc.AddClass(
        info, {Value::Int32(9), Value::Int32(size), Value::Null(), doc.AddArray(std::move(storage))});
}

} // namespace

TEST(GameDataCodec, MapsMembersByNameInAnyOrderAndLeavesMissingOnesAtZero) {
    Document doc;
    auto unlock = Info("UnlockType", {{"value__", I32}});
    // The order is shuffled and "shiny" is an extra member, so matching by position would put
    // values in the wrong fields. Here the enumeration is a nested object whose value__ holds the
    // number.
    auto item = Info("SaveData", {{"unlockPay", I32},
                                  {"id", TypeInfo::String()},
                                  {"shiny", TypeInfo::String()},
                                  {"unlockType", TypeInfo::Class("UnlockType", "x")}});
    Value wall = doc.AddClass(item, {Value::Int32(3), doc.AddString("wall_05"), doc.AddString("?"),
                                     doc.AddClass(unlock, {Value::Int32(3)}, true)});
    // An older build that stored the enumeration as a bare number.
    auto bare = Info("SaveData", {{"id", TypeInfo::String()}, {"unlockType", I32}});
    Value lamp = doc.AddClass(bare, {doc.AddString("lamp_02"), Value::Int32(1)});
    auto user =
        Info("UserData", {{"UserAnalysic+session", I32},
                          {"coin", I32},
                          {"nickname", TypeInfo::String()},
                          {"UserAnalysic+timeOnQuitSpinner", TypeInfo::Primitive(PrimitiveType::DateTime)},
                          {"UserAnalysic+totalPlay", TypeInfo::Primitive(PrimitiveType::Int64)}});
    // The top two bits of a raw date-time hold its kind and the other 62 its ticks. Setting only
    // the highest bit marks local time, and the ticks fall in 2022. The signed result is negative,
    // and it must come back bit for bit.
    auto local = static_cast<int64_t>(0x8000'0000'0000'0000ull | 638'000'000'000'000'000ull);
    Value u = doc.AddClass(user, {Value::Int32(3), Value::Int32(42), doc.AddString("x"),
                                  Value::DateTimeRaw(local), Value::Int64(int64_t{1} << 40)});
    auto root = Info("GameData", {{"lamps", TypeInfo::SystemClass("L")},
                                  {"walls", TypeInfo::SystemClass("L")},
                                  {"user", TypeInfo::Class("UserData", "x")},
                                  {"future", I32}});
    // The walls storage has three slots but a size of 1, so only the first is an item and the two
    // nulls are spare capacity. Reading by storage length would give three walls.
    doc.root = doc.AddClass(
        root, {List(doc, {lamp}, 1), List(doc, {wall, Value::Null(), Value::Null()}, 1), u, Value::Int32(7)});
    std::vector<uint8_t> bytes = Write(doc);
    // Decode has to stop at the end of the message and ignore whatever follows it.
    bytes.insert(bytes.end(), {0x0B, 0x00, 0x42}); // stray tail

    GameData data = GameDataCodec::Decode(bytes);
    ASSERT_TRUE(data.user);
    EXPECT_EQ(data.user->Session(), 3);
    EXPECT_EQ(data.user->totalCoin(), 42);
    EXPECT_EQ(data.user->TotalPlay(), int64_t{1} << 40);
    EXPECT_EQ(data.user->TimeOnQuitSpinner().ToRaw(), local);
    // Missing members are zero, false or none: no constructor defaults.
    EXPECT_EQ(data.user->CurrentTempBrick(), 0);
    EXPECT_FALSE(data.user->isGiftOpened.has_value());
    EXPECT_EQ(data.user->Source(), "");
    EXPECT_EQ(data.user->FistTimeOpen(), DateTime(1999, 1, 1)); // none reads as the fallback moment
    ASSERT_EQ(data.walls.size(), 1u);
    EXPECT_EQ(data.walls[0].id, "wall_05");
    EXPECT_EQ(data.walls[0].unlockPay, 3);
    // Nested value 3 reads as Ads, and the bare 1 of the lamp below reads as Gold, so both ways of
    // storing the enumeration reach the same field type.
    EXPECT_EQ(data.walls[0].unlockType, UnlockType::Ads);
    EXPECT_EQ(data.walls[0].unlockPrice, 0);
    EXPECT_FALSE(data.walls[0].name.has_value());
    ASSERT_EQ(data.lamps.size(), 1u);
    EXPECT_EQ(data.lamps[0].unlockType, UnlockType::Gold);
    // The root has no floors member at all, which reads as an empty list rather than an error.
    EXPECT_TRUE(data.floors.empty());
}

TEST(GameDataCodec, ReadsRecordsWithoutTypesAndAGameDataWithoutUser) {
    ByteBuilder b;
    // The bytes are written by hand to get class records that carry member names but no member
    // types. The header names object 1 as the root.
    b.U8(0).I32(1).I32(-1).I32(1).I32(0);
    b.U8(12).I32(2).Str("Game");
    // Record 3 is the class form without types. Its only value is a reference to object 3, which
    // appears later in the stream, so the reader must resolve references to objects it has not met
    // yet.
    b.U8(3).I32(1).Str("GameData").I32(1).Str("user").I32(2).U8(9).I32(3);
    b.U8(3).I32(3).Str("UserData").I32(3).Str("level").Str("UserAnalysic+abTesting").Str("_isVip").I32(2);
    // With no declared types, each primitive brings its own: record 8, type code 8 for Int32, then
    // 7. The string is a record of its own, and the last three bytes are a Boolean true. The
    // values follow the order of the names above.
    b.U8(8).U8(8).I32(7).U8(6).I32(4).Str("B").U8(8).U8(1).U8(1);
    b.U8(11);
    GameData data = GameDataCodec::Decode(b.bytes());
    ASSERT_TRUE(data.user);
    EXPECT_EQ(data.user->level, 7);
    EXPECT_EQ(data.user->ABTesting(), "B");
    EXPECT_TRUE(data.user->isVIP());

    ByteBuilder none;
    none.U8(0).I32(1).I32(-1).I32(1).I32(0).U8(12).I32(2).Str("Game");
    // This class form does carry types: user is declared as a UserData from library 2, and the
    // second 2 is the library of GameData itself. The value is a null record, which must give an
    // empty user and not a default one.
    none.U8(5).I32(1).Str("GameData").I32(1).Str("user").U8(4).Str("UserData").I32(2).I32(2).U8(10).U8(11);
    EXPECT_FALSE(GameDataCodec::Decode(none.bytes()).user.has_value());
}

TEST(GameDataCodec, RefusesFilesThatDoNotHoldAGameData) {
    // Each case fills a document and gets its bytes back. Writing happens while the table is
    // built, outside the try below, so an exception from Write fails the test instead of passing
    // as a refusal by Decode.
    auto make = [](auto fill) {
        Document doc;
        fill(doc);
        return Write(doc);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases = {
        {"another class", make([](Document& d) { d.root = d.AddClass(Info("Settings", {}), {}); }),
         "the file holds a Settings, not GameData"},
        {"coin as text", make([](Document& d) {
             Value u = d.AddClass(Info("UserData", {{"coin", TypeInfo::String()}}), {d.AddString("lots")});
             d.root = d.AddClass(Info("GameData", {{"user", TypeInfo::Class("UserData", "x")}}), {u});
         }),
         "member coin is not a number"},
        {"level out of range", make([](Document& d) {
             // 2^40 is a valid Int64 but far above the 32-bit maximum of 2,147,483,647, so the
             // refusal concerns the value and not the type.
             Value u = d.AddClass(Info("UserData", {{"level", TypeInfo::Primitive(PrimitiveType::Int64)}}),
                                  {Value::Int64(int64_t{1} << 40)});
             d.root = d.AddClass(Info("GameData", {{"user", TypeInfo::Class("UserData", "x")}}), {u});
         }),
         "member level is out of range"},
        {"date outside the calendar", make([](Document& d) {
             // All 62 tick bits are set, about 4.6e18 ticks, while the last moment of year 9999 is
             // near 3.16e18. The kind bits stay zero, so only the ticks are wrong.
             Value u = d.AddClass(Info("UserData", {{"UserAnalysic+timeOnQuitSpinner",
                                                     TypeInfo::Primitive(PrimitiveType::DateTime)}}),
                                  {Value::DateTimeRaw(0x3FFF'FFFF'FFFF'FFFFll)});
             d.root = d.AddClass(Info("GameData", {{"user", TypeInfo::Class("UserData", "x")}}), {u});
         }),
         "is not a valid date-time"},
        {"list longer than its storage", make([](Document& d) {
             // The size claims 2 items while the storage has none.
             d.root = d.AddClass(Info("GameData", {{"walls", TypeInfo::SystemClass("L")}}), {List(d, {}, 2)});
         }),
         "member walls is longer than its storage"},
        {"list of numbers", make([](Document& d) {
             // The storage declares SaveData elements but holds a plain number, so the check has
             // to look at the item itself.
             d.root = d.AddClass(Info("GameData", {{"walls", TypeInfo::SystemClass("L")}}),
                                 {List(d, {Value::Int32(1)}, 1)});
         }),
         "holds an item that is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            GameDataCodec::Decode(c.bytes);
            // Reached only when Decode returns normally. The failure does not stop the loop, so
            // the remaining cases still run, and the trace names the one that failed.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(GameDataCodec, RefusesASmallFileThatExpandsIntoAHugeOne) {
    // One item with a long name, referred to from thousands of slots of every list.
    Document doc;
    // The 65,536-byte name is written once. Eight lists of 4,000 slots refer to it 32,000 times,
    // so copying it into every item would take about 2 GB.
    Value item = doc.AddClass(Info("SaveData", {{"name", TypeInfo::String()}}),
                              {doc.AddString(std::string(64 * 1024, 'x'))});
    std::vector<Value> slots(4000, item);
    Value list = List(doc, slots, 4000);
    std::vector<std::pair<std::string, TypeInfo>> members;
    std::vector<Value> values;
    for (const char* name :
         {"walls", "windows", "floors", "ceillings", "carpets", "chairs", "tables", "lamps"}) {
        members.push_back({name, TypeInfo::SystemClass("L")});
        // All eight members share one list object, so its 4,000 references of five bytes each are
        // written once, adding about 20,000 bytes to the file.
        values.push_back(list);
    }
    doc.root = doc.AddClass(Info("GameData", members), values);
    std::vector<uint8_t> bytes = Write(doc);
    // Makes sure the input really is small, so the refusal can only come from what it expands to.
    ASSERT_LT(bytes.size(), 100'000u);
    try {
        GameDataCodec::Decode(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("expands beyond"), std::string::npos) << e.what();
    }
}

TEST(GameDataCodec, JsonFormKeepsEveryFieldThroughTheFile) {
    GameData data;
    // A default GameData already has a user, unlike one decoded from a null member. The reference
    // points into data, so the changes below land in the record being saved.
    UserData& u = *data.user;
    u.level = 12;
    u.didShownGDPRConsent = true;
    u.totalCoin(1234);
    // 1.5, like -0.5 below, has an exact binary form, so the comparisons at the end are not
    // disturbed by rounding.
    u.scaleCoin(1.5f);
    u.limitedDateTime(5);
    u.limitedPassTimeCountDown = -0.5;
    u.id = "player-1";
    u.Source("store");
    u.ABTesting("C");
    // Needs more than 32 bits; narrowing it anywhere on the way would leave 0.
    u.TotalPlay(int64_t{1} << 50);
    u.TimeOnQuitSpinner(DateTime(2025, 12, 24, 18, 0, 0, DateTimeKind::Utc));
    u.SetLuckyWheelOpenedGiftState(1, true);
    u.isGiftOpened = std::vector<bool>{true, false, true, true};
    SaveData item;
    item.name = "Chair";
    item.id = "chair_04";
    item.idThumb = "";
    item.description = "comfy";
    item.unlockType = UnlockType::All;
    item.countHit = -3;
    data.chairs = {item};
    nlohmann::json j = GameDataJson::ToJson(data);
    // Pins the number of user fields in the JSON. The round trips below compare JSON forms, so
    // they only cover fields that ToJson writes.
    EXPECT_EQ(j["user"].size(), 45u);
    EXPECT_EQ(j["user"]["timeOnQuitSpinner"]["kind"], "Utc");
    EXPECT_EQ(j["chairs"][0]["unlockType"], 9999);
    // Goes through the binary form and back, while the next line goes through JSON alone, so a
    // failure in just one of them shows which path lost a value.
    EXPECT_EQ(GameDataJson::ToJson(GameDataCodec::Decode(GameDataCodec::Encode(data))), j);
    EXPECT_EQ(GameDataJson::ToJson(GameDataJson::FromJson(j)), j);
}
