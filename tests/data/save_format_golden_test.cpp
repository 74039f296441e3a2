// Save files byte for byte as the .NET binary formatter lays out these classes.
#include <gtest/gtest.h>

#include "byte_builder.h"

#include <nlohmann/json.hpp>
#include "game/data/GameDataCodec.h"
#include "game/data/GameDataJson.h"

namespace {

// Builds the expected bytes of a save by hand, record by record, and compares them with what
// GameDataCodec::Encode gives for the same data. FreshPrefix writes everything up to the lists;
// each test then adds list records, gift flags, storage arrays and items. Object ids are handed
// out as objects are first referred to, so the order of these calls and the literal ids depend on
// each other. Decoding the expected bytes and comparing the result as JSON checks the reading
// direction as well.
const std::string Lib = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string ListType = "System.Collections.Generic.List`1[[SaveData, " + Lib + "]]";
const char* Lists[] = {"walls", "windows", "floors", "ceillings", "carpets", "chairs", "tables", "lamps"};

// Codes for the kind of a member. P and PA are followed by a primitive code, Sys by a type name,
// Cls by a type name and a library id, and S by nothing.
enum Bt { P = 0, S = 1, Sys = 3, Cls = 4, PA = 7 };
enum Pt { Boolean = 1, Double = 6, Int32 = 8, Int64 = 9, Single = 11, DateTimeT = 13 };

struct Member {
    const char* name;
    int binaryType;
    // Written only for P and PA members; the 0 in the string rows is a filler that never reaches
    // the bytes.
    int primitive;
};

// UserData's 45 members in the formatter's order.
const Member UserMembers[] = {
    {"didShownGDPRConsent", P, Boolean},
    {"level", P, Int32},
    {"lastTimeUpdate", S, 0},
    {"fistTimeOpen", S, 0},
    {"_isRemovedAds", P, Boolean},
    {"_isVip", P, Boolean},
    {"_scaleCoin", P, Single},
    {"_limitedDateTime", P, Int64},
    {"limitedPassTimeCountDown", P, Double},
    {"coin", P, Int32},
    {"totalCoinEarn", P, Int32},
    {"totalCoinSpend", P, Int32},
    {"diamond", P, Int32},
    {"totalDiamondEarn", P, Int32},
    {"totalDiamondSpend", P, Int32},
    {"star", P, Int32},
    {"totalStarEarn", P, Int32},
    {"totalStarSpend", P, Int32},
    {"exp", P, Int32},
    {"totalExpEarn", P, Int32},
    {"totalExpSpend", P, Int32},
    {"totalPurchased", P, Int32},
    {"isGiftOpened", PA, Boolean},
    {"id", S, 0},
    {"email", S, 0},
    {"name", S, 0},
    {"UserAnalysic+versionInstall", P, Int32},
    {"UserAnalysic+versionCurrent", P, Int32},
    {"UserAnalysic+session", P, Int32},
    {"UserAnalysic+totalPlay", P, Int64},
    {"UserAnalysic+totalWin", P, Int32},
    {"UserAnalysic+winStreak", P, Int32},
    {"UserAnalysic+loseStreak", P, Int32},
    {"UserAnalysic+totalTimePlay", P, Int64},
    {"UserAnalysic+totalAdInterstitial", P, Int64},
    {"UserAnalysic+totalAdRewarded", P, Int64},
    {"UserAnalysic+abTesting", S, 0},
    {"UserAnalysic+source", S, 0},
    {"UserAnalysic+totalSpinTime", P, Int32},
    {"UserAnalysic+remainSpinTime", P, Int32},
    {"UserAnalysic+timeOnQuitSpinner", P, DateTimeT},
    {"UserAnalysic+isGiftOpenedString", S, 0},
    {"UserAnalysic+currentTempSkinIndex", P, Int32},
    {"UserAnalysic+currentTempBooster", P, Int32},
    {"UserAnalysic+currentTempBrick", P, Int32},
};

GameData FreshData() {
    GameData data;
    // A new record takes this date from the clock, so it is fixed here to match the month-first
    // text 01/02/2026 03:04:05 in FreshPrefix.
    data.user->FistTimeOpen(DateTime(2026, 1, 2, 3, 4, 5));
    return data;
}

// Header, library, the GameData record and the UserData record of a fresh record, whose
// objects take ids 3 (user), 4..11 (lists), 12, 13 (dates), 14 (gift flags), 15 ("").
ByteBuilder FreshPrefix() {
    ByteBuilder b;
    // The stream header names object 1 as the root, which is the GameData record below.
    b.U8(0x00).I32(1).I32(-1).I32(1).I32(0);
    // Gives the library id 2, which the class records and class-typed members repeat.
    b.U8(0x0C).I32(2).Str(Lib);
    b.U8(0x05).I32(1).Str("GameData").I32(9).Str("user");
    for (const char* l : Lists)
        b.Str(l);
    b.U8({Cls, Sys, Sys, Sys, Sys, Sys, Sys, Sys, Sys});
    b.Str("UserData").I32(2);
    // The list types carry no library id after their name because they are system classes; their
    // element type already names its assembly.
    for (int i = 0; i < 8; ++i)
        b.Str(ListType);
    // This 2 is the library of GameData itself and closes its type information.
    b.I32(2);
    // The members are only references. The objects follow later, which is why ids 3 to 11 are
    // taken before any of them is written.
    for (int id = 3; id <= 11; ++id)
        b.U8(0x09).I32(id);

    b.U8(0x05).I32(3).Str("UserData").I32(45);
    for (const Member& m : UserMembers)
        b.Str(m.name);
    for (const Member& m : UserMembers)
        b.U8(m.binaryType);
    // The primitive codes form a second run after all the binary types, so the two loops cannot be
    // merged.
    for (const Member& m : UserMembers)
        if (m.binaryType == P || m.binaryType == PA) b.U8(m.primitive);
    b.I32(2);
    b.U8(0x00).I32(0);                               // didShownGDPRConsent, level
    b.U8(0x06).I32(12).Str("01/01/1999 00:00:00");   // lastTimeUpdate
    b.U8(0x06).I32(13).Str("01/02/2026 03:04:05");   // fistTimeOpen
    // The float 1.0 is 0x3F800000, stored with its lowest byte first.
    b.U8({0x00, 0x00}).U8({0x00, 0x00, 0x80, 0x3F}); // flags, _scaleCoin 1.0
    // The second field is a double, but 0.0 is the same eight zero bytes as a 64-bit zero.
    b.I64(0).I64(0);                                 // _limitedDateTime, limitedPassTimeCountDown
    for (int i = 0; i < 13; ++i)
        b.I32(0);                                       // coin .. totalPurchased
    b.U8(0x09).I32(14);                                 // isGiftOpened
    // A null string is a single byte and uses up no id, unlike the empty string further down,
    // which takes id 15.
    b.U8({0x0A, 0x0A, 0x0A});                           // id, email, name
    b.I32(0).I32(0).I32(0).I64(0).I32(0).I32(0).I32(0); // versions, session, totalPlay, wins, streaks
    b.I64(0).I64(0).I64(0);                             // time played, ads
    b.U8({0x0A, 0x0A});                                 // abTesting, source
    b.I32(0).I32(0).I64(0);                             // spins, timeOnQuitSpinner
    b.U8(0x06).I32(15).Str("");                         // isGiftOpenedString
    b.I32(-1).I32(-1).I32(-1);                          // currentTemp slots
    return b;
}

// The first list, id 4, spells out the class; the others point back to its description, so id 4
// must be written before them. The size goes out twice, as _size and as _version.
void ListRecord(ByteBuilder& b, int id, int storage, int size) {
    if (id == 4) {
        b.U8(0x04).I32(id).Str(ListType).I32(3).Str("_items").Str("_size").Str("_version");
        b.U8({Cls, P, P}).Str("SaveData[]").I32(2).U8({Int32, Int32});
    } else {
        b.U8(0x01).I32(id).I32(4);
    }
    b.U8(0x09).I32(storage).I32(size).I32(size);
}

void GiftFlags(ByteBuilder& b) {
    b.U8(0x0F).I32(14).I32(3).U8(Boolean).U8({0, 0, 0});
}

// The length here is the capacity of the array, not the number of items, so the caller must fill
// the remaining slots with nulls.
void StorageHeader(ByteBuilder& b, int id, int length) {
    b.U8(0x07).I32(id).U8(0x00).I32(1).I32(length).U8(Cls).Str("SaveData").I32(2);
}

std::string Dump(const std::vector<uint8_t>& bytes) {
    std::string s;
    char buf[4];
    for (uint8_t c : bytes) {
        snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

// Finds the first difference and prints up to 48 bytes of each side, starting 16 before it: a
// difference at 100 shows bytes 84 to 131. When one sequence is the start of the other, the
// shorter length counts as the place of the difference.
void ExpectSameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) {
    size_t n = std::min(expected.size(), actual.size());
    size_t first = n;
    for (size_t i = 0; i < n; ++i)
        if (expected[i] != actual[i]) {
            first = i;
            break;
        }
    if (first == n && expected.size() == actual.size()) return;
    size_t from = first > 16 ? first - 16 : 0;
    auto window = [&](const std::vector<uint8_t>& v) {
        return Dump(std::vector<uint8_t>(v.begin() + static_cast<long>(std::min(from, v.size())),
                                         v.begin() + static_cast<long>(std::min(from + 48, v.size()))));
    };
    ADD_FAILURE() << "bytes differ at " << first << " (sizes " << expected.size() << " and " << actual.size()
                  << ")\nexpected from " << from << ": " << window(expected) << "\nactual   from " << from
                  << ": " << window(actual);
}

} // namespace

TEST(SaveFormatGolden, FreshGameData) {
    ByteBuilder b = FreshPrefix();
    // Every empty list shares one storage array, id 16.
    for (int id = 4; id <= 11; ++id)
        ListRecord(b, id, 16, 0);
    // Objects are written in the order of their ids, so the flags, id 14, come between the lists
    // and the storage, id 16.
    GiftFlags(b);
    StorageHeader(b, 16, 0);
    b.U8(0x0B);

    GameData data = FreshData();
    ExpectSameBytes(b.bytes(), GameDataCodec::Encode(data));
    EXPECT_EQ(GameDataJson::ToJson(GameDataCodec::Decode(b.bytes())), GameDataJson::ToJson(data));
}

TEST(SaveFormatGolden, ItemsInSeveralLists) {
    GameData data = FreshData();
    SaveData wall0;
    wall0.id = "wall_00";
    wall0.isUnlocked = true;
    wall0.isSelected = true;
    SaveData wall3;
    wall3.id = "wall_03";
    wall3.count = 2;
    wall3.unlockPay = 3;
    SaveData lamp;
    lamp.name = "Lamp";
    lamp.id = "lamp_01";
    lamp.index = 1;
    lamp.unlockType = UnlockType::Ads;
    lamp.unlockPrice = 0;
    data.walls = {wall0, wall3};
    data.lamps = {lamp};

    ByteBuilder b = FreshPrefix();
    // walls storage 16; the shared empty storage 17 (first asked for by windows); lamps 18.
    ListRecord(b, 4, 16, 2);
    for (int id = 5; id <= 10; ++id)
        ListRecord(b, id, 17, 0);
    ListRecord(b, 11, 18, 1);
    GiftFlags(b);
    StorageHeader(b, 16, 4); // capacity 4 for two items
    // Two references plus a run of two nulls fill the four slots. The lamps below need one
    // reference and three nulls.
    b.U8(0x09).I32(19).U8(0x09).I32(20).U8({0x0D, 2});
    StorageHeader(b, 17, 0);
    StorageHeader(b, 18, 4);
    b.U8(0x09).I32(21).U8({0x0D, 3});

    // First item: the full SaveData record; its enumeration is written inline with id -23.
    b.U8(0x05).I32(19).Str("SaveData").I32(12);
    for (const char* m : {"name", "id", "idThumb", "index", "description", "unlockType", "unlockPrice",
                          "isUnlocked", "isSelected", "count", "countHit", "unlockPay"})
        b.Str(m);
    b.U8({S, S, S, P, S, Cls, P, P, P, P, P, P});
    // The enumeration needs a name and library like any class; after it come the primitive codes
    // of the six other non-string members after index.
    b.U8(Int32).Str("UnlockType").I32(2).U8({Int32, Boolean, Boolean, Int32, Int32, Int32});
    b.I32(2);
    b.U8(0x0A).U8(0x06).I32(22).Str("wall_00").U8(0x0A).I32(0).U8(0x0A);
    // The enumeration takes the next number from the same counter as the strings, here 23 after
    // string 22, but negated. The last 2 is its value, the default Gem; the one before it is the
    // library.
    b.U8(0x05).I32(-23).Str("UnlockType").I32(1).Str("value__").U8(P).U8(Int32).I32(2).I32(2);
    b.I32(1).U8({1, 1}).I32(0).I32(0).I32(0);

    // Second item reuses both records.
    b.U8(0x01).I32(20).I32(19);
    b.U8(0x0A).U8(0x06).I32(24).Str("wall_03").U8(0x0A).I32(0).U8(0x0A);
    b.U8(0x01).I32(-25).I32(-23).I32(2);
    // Price 1, both flags off, count 2, no hits, unlockPay 3.
    b.I32(1).U8({0, 0}).I32(2).I32(0).I32(3);

    b.U8(0x01).I32(21).I32(19);
    b.U8(0x06).I32(26).Str("Lamp").U8(0x06).I32(27).Str("lamp_01").U8(0x0A).I32(1).U8(0x0A);
    // Lamp and lamp_01 took 26 and 27, so the enumeration gets 28; its value 3 is Ads.
    b.U8(0x01).I32(-28).I32(-23).I32(3);
    b.I32(0).U8({0, 0}).I32(0).I32(0).I32(0);
    b.U8(0x0B);

    ExpectSameBytes(b.bytes(), GameDataCodec::Encode(data));
    EXPECT_EQ(GameDataJson::ToJson(GameDataCodec::Decode(b.bytes())), GameDataJson::ToJson(data));
}

// The first item makes room for 4 and the room then doubles, 4, 8, 16, 32, so 20 items need 32
// slots. The null runs in the storage arrays depend on this.
TEST(SaveFormatGolden, ListStorageGrowsLikeTheDotNetList) {
    EXPECT_EQ(GameDataCodec::ListCapacity(0), 0);
    EXPECT_EQ(GameDataCodec::ListCapacity(1), 4);
    EXPECT_EQ(GameDataCodec::ListCapacity(4), 4);
    EXPECT_EQ(GameDataCodec::ListCapacity(5), 8);
    EXPECT_EQ(GameDataCodec::ListCapacity(20), 32);
}
