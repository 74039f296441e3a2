// `starfall save` and `starfall author`.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json/Json.h"
#include "game/data/AuthorTool.h"
#include "game/data/GameDataCodec.h"
#include "game/data/GameDataJson.h"
#include "game/data/SaveFile.h"
#include "game/data/SaveTool.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the save and author commands inside the test process and checks their exit codes, their
// messages and the files they leave. Save and Author pass the arguments on with string streams in
// place of the console and return all three results together. Each test prepares its input in a
// temporary folder and looks at the outcome through ReadJson or a second command. In these cases 0
// means done, 1 means the input or output was refused, and 2 means the command line named
// something unknown.
struct Result {
    int code;
    std::string out, err;
};

Result Save(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = SaveTool::Run(args, out, err);
    return {code, out.str(), err.str()};
}

Result Author(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = AuthorTool::Run(args, out, err);
    return {code, out.str(), err.str()};
}

void WriteText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and a command can read it at once.
    std::ofstream(path, std::ios::binary) << text;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Json::Parse(s.str());
}

} // namespace

TEST(SaveTool, WrittenFileDumpsBackToTheSameJson) {
    TempDir dir;
    GameData data;
    data.user->totalCoin(77);
    data.user->Source("store");
    // One third has no exact decimal form, so the comparison below holds only if enough digits are
    // printed to restore the same double.
    data.user->limitedPassTimeCountDown = 1.0 / 3.0;
    // JSON has no number for infinity, so the value has to travel as the string "Infinity".
    data.user->scaleCoin(std::numeric_limits<float>::infinity());
    SaveData item;
    item.id = "table_02";
    item.name = "Table \xe2\x98\x85";
    item.isUnlocked = true;
    data.tables = {item, item};
    std::string json = dir.path() + "/in.json", file = dir.path() + "/out.gd";
    WriteText(json, GameDataJson::ToJson(data).dump(2));

    Result w = Save({"write", json, file});
    ASSERT_EQ(w.code, 0) << w.err;
    Result d = Save({"dump", file});
    ASSERT_EQ(d.code, 0) << d.err;
    // Comparing parsed values leaves indentation and key order out of the test.
    EXPECT_EQ(Json::Parse(d.out), ReadJson(json));
    EXPECT_EQ(Json::Parse(d.out)["user"]["_scaleCoin"], "Infinity");
    EXPECT_EQ(Save({"check", file}).code, 0);
}

TEST(SaveTool, CheckTellsWhyAFileCannotBeRead) {
    TempDir dir;
    std::string file = dir.path() + "/x.gd";
    Result missing = Save({"check", file});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
    WriteText(file, "not a save");
    Result bad = Save({"check", file});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("no serialization header"), std::string::npos);
    // A valid message followed by what an older, longer save left behind.
    std::vector<uint8_t> bytes = GameDataCodec::Encode(GameData());
    // The reader must stop at the end record and ignore these 50 bytes.
    bytes.insert(bytes.end(), 50, 0x42);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    EXPECT_EQ(Save({"check", file}).code, 0);
    // A JSON of the wrong shape is refused before anything is written.
    std::string json = dir.path() + "/bad.json";
    WriteText(json, R"({"user": {"coin": "many"}})");
    Result w = Save({"write", json, dir.path() + "/y.gd"});
    EXPECT_EQ(w.code, 1);
    EXPECT_NE(w.err.find("field coin is not an integer"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() + "/y.gd"));
    EXPECT_EQ(Save({"frobnicate"}).code, 2);
    // Neither a pipe nor a huge file is read.
    std::string pipe = dir.path() + "/pipe.gd";
    // Nobody opens the writing end, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Result p = Save({"check", pipe});
    EXPECT_EQ(p.code, 1);
    EXPECT_NE(p.err.find("not a regular file"), std::string::npos);
    std::string big = dir.path() + "/big.gd";
    { std::ofstream(big, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 16); }
    // One byte over the limit, and the file begins with real save bytes, so size is the reason
    // that must be reported.
    fs::resize_file(big, SaveFile::MaxFileBytes + 1);
    Result b = Save({"check", big});
    EXPECT_NE(b.err.find("file too large"), std::string::npos);
}

TEST(SaveTool, AuthorCommandsRewriteCatalogues) {
    TempDir dir;
    fs::create_directories(dir.path() + "/data");
    std::string carpets = dir.path() + "/data/carpets.json";
    // Works on a copy because the author commands rewrite the catalogue in place.
    fs::copy_file(std::string(STARFALL_TEST_ASSETS) + "/data/carpets.json", carpets);
    std::string base = "--assets";
    Result r = Author({base, dir.path(), "carpets", "set-unlock", "5", "ads"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadJson(carpets)["list"][5]["_unlockType"], 3);
    ASSERT_EQ(Author({base, dir.path(), "carpets", "config-all-characters"}).code, 0);
    nlohmann::json j = ReadJson(carpets);
    // The bulk command must also override the ads setting just given to entry 5.
    EXPECT_EQ(j["list"][5]["_unlockType"], 1);
    EXPECT_EQ(j["list"][11]["_unlockPrice"], 1200);

    // Progress refresh from a save file's runs started.
    GameData save;
    // With 450 runs entry 3 must open and entry 4 must stay locked, which tests the limit from
    // both sides.
    save.user->TotalPlay(450);
    SaveFile::WriteFile(dir.path() + "/p.gd", save);
    ASSERT_EQ(Author({base, dir.path(), "carpets", "update-unlock-price", dir.path() + "/p.gd"}).code, 0);
    j = ReadJson(carpets);
    EXPECT_TRUE(j["list"][3]["isUnlocked"].get<bool>());
    EXPECT_FALSE(j["list"][4]["isUnlocked"].get<bool>());

    // An unknown command and an unknown catalogue give 2, while a known catalogue whose file is
    // absent gives 1.
    EXPECT_EQ(Author({base, dir.path(), "carpets", "paint"}).code, 2);
    EXPECT_EQ(Author({base, dir.path(), "sofas", "unlock-all"}).code, 2);
    EXPECT_EQ(Author({base, dir.path(), "levels", "set-level-index"}).code, 1); // no such file here
}

// `save write` refuses what `save check` would refuse and anything but regular files on either
// side, with one clear line and nothing written; no command waits on a pipe or reads a device.
TEST(SaveTool, RefusesWhatTheReaderWouldRefuseAndWhatIsNotAFile) {
    TempDir dir;
    const std::string d = dir.path();
    // Builds the JSON of a save with n walls. Distinct ids make every item bring its own string:
    // with 12000 items these are 46 to 50 characters long, which drives up the encoded size. With
    // equal ids, the items differ in nothing.
    auto items = [](size_t n, const std::string& name, bool distinctIds) {
        GameData data;
        SaveData item;
        item.name = name;
        for (size_t i = 0; i < n; ++i) {
            item.id = distinctIds ? "wall_" + std::to_string(i) + std::string(40, 'x') : "wall";
            data.walls.push_back(item);
        }
        return GameDataJson::ToJson(data).dump();
    };
    WriteText(d + "/good.json", GameDataJson::ToJson(GameData()).dump());
    WriteText(d + "/big.json", items(12000, "", true));                        // over 1 MiB once encoded
    WriteText(d + "/shared.json", items(5000, std::string(1000, 'n'), false)); // small, but expands
    WriteText(d + "/deep.json", std::string(100, '[') + std::string(100, ']'));
    { std::ofstream(d + "/huge.json") << "{}"; }
    fs::resize_file(d + "/huge.json", 64u << 20);
    ASSERT_EQ(mkfifo((d + "/pipe").c_str(), 0600), 0);
    fs::create_directory(d + "/folder.gd");
    // A file inside the folder shows whether a refused write removed or replaced the folder.
    WriteText(d + "/folder.gd/mine.txt", "mine");
    // Remembers the device as it is now. Replacing the output path by a rename could turn it into
    // a regular file, which the comparison after the loop would reveal.
    struct stat full {};
    ASSERT_EQ(::stat("/dev/full", &full), 0);
    ASSERT_TRUE(S_ISCHR(full.st_mode));

    // Each row gives a command and a part of the message it must print. The rows that write to
    // out.gd share that one path, so a single check after the loop covers them all.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"a result over the reader's cap",
         {"write", d + "/big.json", d + "/out.gd"},
         "more than the reader takes"},
        {"a result that does not read back",
         {"write", d + "/shared.json", d + "/out.gd"},
         "would not read back"},
        {"a pipe as input", {"write", d + "/pipe", d + "/out.gd"}, "a pipe, not a regular file"},
        {"/dev/zero as input", {"write", "/dev/zero", d + "/out.gd"}, "a device, not a regular file"},
        {"an input over its cap", {"write", d + "/huge.json", d + "/out.gd"}, "file too large"},
        {"an input nested too deep", {"write", d + "/deep.json", d + "/out.gd"}, "nested more than"},
        {"/dev/full as output", {"write", d + "/good.json", "/dev/full"}, "a device, not a regular file"},
        {"a folder as output", {"write", d + "/good.json", d + "/folder.gd"}, "a folder, not a regular file"},
        {"dump of a pipe", {"dump", d + "/pipe"}, "a pipe, not a regular file"},
        {"check of a device", {"check", "/dev/zero"}, "a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Save(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Exactly one line break means one message, with no second error following it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(fs::exists(d + "/out.gd"));
    struct stat after {};
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // Still being a character device is not enough; the device number shows that it is the same
    // one.
    EXPECT_EQ(after.st_rdev, full.st_rdev);
    std::ifstream mine(d + "/folder.gd/mine.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
    // Refusals must not leave temporary files behind either, whichever step they came from.
    for (const auto& e : fs::directory_iterator(d))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // The same inputs within bounds still write.
    EXPECT_EQ(Save({"write", d + "/good.json", d + "/out.gd"}).code, 0);
    EXPECT_EQ(Save({"check", d + "/out.gd"}).code, 0);
}
