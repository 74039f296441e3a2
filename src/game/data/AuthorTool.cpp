/*
 * Runs one authoring command against one catalogue file. Run strips the options and names the
 * catalogue, Dispatch picks the asset type for it, and a Run helper loads the JSON into a fresh
 * asset, applies the command and writes the result back to the same path. Writing comes last, so a
 * command that throws never reaches it. Problems travel as exceptions up to Run, which turns them
 * into messages and exit codes.
 */
#include "game/data/AuthorTool.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/AtomicFile.h"
#include "engine/resources/Resources.h"
#include "game/data/CarpetsAsset.h"
#include "game/data/CatalogueJson.h"
#include "game/data/CeillingAsset.h"
#include "game/data/ChairsAsset.h"
#include "game/data/CharacterSetting.h"
#include "game/data/ExercisesAsset.h"
#include "game/data/FloorsAsset.h"
#include "game/data/GGDataAsset.h"
#include "game/data/LampsAsset.h"
#include "game/data/LevelAsset.h"
#include "game/data/PremiumStoryAsset.h"
#include "game/data/SaveFile.h"
#include "game/data/SkinsAsset.h"
#include "game/data/TablesAsset.h"
#include "game/data/WeaponsAsset.h"
#include "game/data/WindowsAsset.h"

namespace {

constexpr const char* Usage =
    "usage: starfall author [--assets DIR] CATALOGUE COMMAND [ARGS]\n"
    "  walls|windows|floors|ceillings|carpets|chairs|tables|lamps\n"
    "      config-all-characters        rebuild the items from allThumbsTier1 (100, 200, ... coins)\n"
    "      set-unlock INDEX gold|ads    how item INDEX is unlocked\n"
    "      update-unlock-price SAVE     progress refresh from a save file's runs started\n"
    "      unlock-all | reset-data | reset-stage-and-index\n"
    "  levels      set-level-index | convert-templates\n"
    "  stories     set-index\n"
    "  characters  fill-characters-list\n"
    "  exercises   add-all-exercises [--type Arm|Leg|Body] [--health-scale F] [--power-scale F]\n"
    "                                [--price-scale F] [--income N] [CLIP...]   (no clips: empty the list)\n"
    "              reset-data\n"
    "  weapons     convert-data SHEET.json | convert-raws | pull-data\n";

// For problems with files rather than with the command line; Run catches it as a std::exception
// and returns 1 without printing the usage.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// For wrong arguments. It is not related to Failure by inheritance, so the two can be told apart
// in Run, where this one also prints the usage and returns 2.
struct Misuse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

nlohmann::json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path + ": cannot open");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = Json::Parse(text.str());
    // Invalid text shows up as a discarded value, which has to be caught here before an asset
    // tries to read from it.
    if (j.is_discarded()) throw Failure(path + ": not valid JSON");
    return j;
}

void WriteJsonFile(const std::string& path, const nlohmann::json& j) {
    std::string error;
    // Two-space indentation and a final newline keep the written catalogue readable and easy to
    // compare.
    if (!WriteFileAtomic(path, j.dump(2) + "\n", &error)) throw Failure(path + ": " + error);
}

double Number(const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // stod stops at the first character it cannot use, so "12abc" yields 12 with used = 2 of
        // 5; comparing the lengths rejects it.
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    // Reached both when characters are left over and when stod throws, for text without a number
    // or out of range, so callers see a single kind of error.
    throw Misuse("not a number: " + text);
}

// Serves any asset type that has these methods and a list of items with an unlock type. Each
// branch checks the argument count together with the name, so a known command with too many or too
// few arguments is also reported as unknown.
template <class A> void Decoration(A& asset, const std::vector<std::string>& rest) {
    const std::string& cmd = rest.at(0);
    if (cmd == "config-all-characters" && rest.size() == 1) {
        asset.ConfigAllCharacters();
    } else if (cmd == "set-unlock" && rest.size() == 3) {
        auto index = static_cast<size_t>(Number(rest[1]));
        // Items count from 0: a list of 8 accepts 0 to 7. The check has to precede the indexing
        // below.
        if (index >= asset.list.size()) throw Misuse("no item " + rest[1]);
        if (rest[2] == "gold")
            asset.list[index]._unlockType = UnlockType::Gold;
        else if (rest[2] == "ads")
            asset.list[index]._unlockType = UnlockType::Ads;
        else
            throw Misuse("unlock rule must be gold or ads");
    } else if (cmd == "update-unlock-price" && rest.size() == 2) {
        GameData save = SaveFile::ReadFile(rest[1]);
        // A save without a user record counts as zero runs.
        asset.UpdateUnlockPrice(save.user ? save.user->TotalPlay() : 0);
    } else if (cmd == "unlock-all" && rest.size() == 1) {
        asset.UnlockAll();
    } else if (cmd == "reset-data" && rest.size() == 1) {
        asset.ResetData();
    } else if (cmd == "reset-stage-and-index" && rest.size() == 1) {
        asset.ResetStageAndIndex();
    } else {
        throw Misuse("unknown command " + cmd);
    }
}

// The command is checked only after the file has been read, so an unreadable catalogue is reported
// before a mistyped command.
template <class A> void RunDecoration(const std::string& path, const std::vector<std::string>& rest) {
    A asset;
    CatalogueJson::FromJson(ReadJsonFile(path), asset);
    Decoration(asset, rest);
    WriteJsonFile(path, CatalogueJson::ToJson(asset));
}

// For catalogues with their own ToJson/FromJson.
template <class A> void RunRecord(const std::string& path, const std::function<void(A&)>& action) {
    // Starts from a default asset, which the JSON fills; the action then edits it in place through
    // the reference.
    A asset;
    asset.FromJson(ReadJsonFile(path));
    action(asset);
    WriteJsonFile(path, asset.ToJson());
}

void Exercises(ExercisesAsset& asset, const std::vector<std::string>& rest) {
    const std::string& cmd = rest.at(0);
    if (cmd == "reset-data" && rest.size() == 1) {
        asset.ResetData();
        return;
    }
    // reset-data with extra arguments also ends up here, because the test above requires it to
    // stand alone.
    if (cmd != "add-all-exercises") throw Misuse("unknown command " + cmd);
    ExerciseType type = ExerciseType::Arm;
    float health = 1, power = 1, price = 1;
    int32_t income = 0;
    std::vector<std::string> clips;
    // Starts at 1 to skip the command itself. Options and clip names may be mixed in any order.
    for (size_t i = 1; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        // Moves i on to the option's value, so the loop does not take that value for a clip. For
        // "--income 5 Run", i goes from 1 to 2 here, and the loop then continues at 3 with the
        // clip Run.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= rest.size()) throw Misuse(a + " needs a value");
            return rest[++i];
        };
        if (a == "--type") {
            const std::string& t = value();
            if (t == "Arm")
                type = ExerciseType::Arm;
            else if (t == "Leg")
                type = ExerciseType::Leg;
            else if (t == "Body")
                type = ExerciseType::Body;
            else
                throw Misuse("type must be Arm, Leg or Body");
        } else if (a == "--health-scale") {
            health = static_cast<float>(Number(value()));
        } else if (a == "--power-scale") {
            power = static_cast<float>(Number(value()));
        } else if (a == "--price-scale") {
            price = static_cast<float>(Number(value()));
        } else if (a == "--income") {
            income = static_cast<int32_t>(Number(value()));
        } else {
            clips.push_back(a);
        }
    }
    // The type, scales and income are handed over only together with clips; without clips they
    // have no effect.
    if (clips.empty())
        asset.AddAllExercises();
    else
        asset.AddAllExercises(clips, type, health, power, price, income);
}

void Weapons(WeaponsAsset& asset, const std::vector<std::string>& rest) {
    const std::string& cmd = rest.at(0);
    if (cmd == "convert-data" && rest.size() == 2) {
        std::ifstream in(rest[1], std::ios::binary);
        if (!in) throw Failure(rest[1] + ": cannot open");
        std::stringstream text;
        text << in.rdbuf();
        GGDataAsset sheet;
        // The new sheet object takes over the asset's sheet setting before it converts the text.
        sheet.sheet = asset.sheet;
        sheet.ConvertData(text.str());
        // The raws have to be replaced before ConvertRaws runs, since it takes no arguments and
        // works on the asset itself.
        asset.raws = sheet.list;
        asset.ConvertRaws();
    } else if (cmd == "convert-raws" && rest.size() == 1) {
        asset.ConvertRaws();
    } else if (cmd == "pull-data" && rest.size() == 1) {
        GGDataAsset sheet;
        sheet.sheet = asset.sheet;
        sheet.PullData();
    } else {
        throw Misuse("unknown command " + cmd);
    }
}

void Dispatch(const std::string& dir, const std::string& catalogue, const std::vector<std::string>& rest) {
    // The catalogue name doubles as the file name: "walls" with directory "assets" gives
    // assets/data/walls.json. Unknown names are rejected below before the path is used.
    std::string path = (std::filesystem::path(dir) / "data" / (catalogue + ".json")).string();
    if (catalogue == "walls") return RunDecoration<SkinsAsset>(path, rest);
    if (catalogue == "windows") return RunDecoration<WindowsAsset>(path, rest);
    if (catalogue == "floors") return RunDecoration<FloorsAsset>(path, rest);
    if (catalogue == "ceillings") return RunDecoration<CeillingAsset>(path, rest);
    if (catalogue == "carpets") return RunDecoration<CarpetsAsset>(path, rest);
    if (catalogue == "chairs") return RunDecoration<ChairsAsset>(path, rest);
    if (catalogue == "tables") return RunDecoration<TablesAsset>(path, rest);
    if (catalogue == "lamps") return RunDecoration<LampsAsset>(path, rest);
    // Run guarantees at least one element here. The decoration catalogues have returned by now and
    // look up their command themselves.
    const std::string& cmd = rest.at(0);
    if (catalogue == "levels") {
        // For levels, stories and characters the command is matched before the file is opened, so
        // a wrong one costs no read.
        if (cmd == "set-level-index" && rest.size() == 1)
            return RunRecord<LevelAsset>(path, [](LevelAsset& a) { a.SetlevelIndex(); });
        if (cmd == "convert-templates" && rest.size() == 1)
            return RunRecord<LevelAsset>(path, [](LevelAsset& a) { a.ConvertTemplatesToAssetReferences(); });
    } else if (catalogue == "stories") {
        if (cmd == "set-index" && rest.size() == 1)
            return RunRecord<PremiumStoryAsset>(path, [](PremiumStoryAsset& a) { a.SetIndex(); });
    } else if (catalogue == "characters") {
        if (cmd == "fill-characters-list" && rest.size() == 1)
            return RunRecord<CharacterSetting>(path, [](CharacterSetting& a) { a.FillCharactersList(); });
    } else if (catalogue == "exercises") {
        // Here the command is checked inside the action, after loading; a Misuse thrown there
        // skips the write.
        return RunRecord<ExercisesAsset>(path, [&](ExercisesAsset& a) { Exercises(a, rest); });
    } else if (catalogue == "weapons") {
        return RunRecord<WeaponsAsset>(path, [&](WeaponsAsset& a) { Weapons(a, rest); });
    } else {
        throw Misuse("unknown catalogue " + catalogue);
    }
    // Reached when the catalogue is known but no command matched with the right number of
    // arguments.
    throw Misuse("unknown command " + cmd);
}

} // namespace

int AuthorTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest = args;
    std::string dir = Resources::AssetsPath();
    // Recognised only as the first argument; it and its value are removed, so the rest begins with
    // the catalogue.
    if (rest.size() >= 2 && rest[0] == "--assets") {
        dir = rest[1];
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    // Both a catalogue and a command must remain, which is what makes the rest.at(0) calls further
    // down succeed. An empty directory, given or default, ends here too.
    if (rest.size() < 2 || dir.empty()) {
        err << Usage;
        return 2;
    }
    std::string catalogue = rest[0];
    rest.erase(rest.begin());
    try {
        Dispatch(dir, catalogue, rest);
        // Printed only once Dispatch has returned, that is, after the helper's write went through.
        out << "data/" << catalogue << ".json updated\n";
        return 0;
    } catch (const Misuse& e) {
        // This handler must stay ahead of the std::exception one, which would otherwise catch
        // Misuse as well and return 1.
        err << e.what() << "\n" << Usage;
        return 2;
    } catch (const std::exception& e) {
        // Covers Failure as well as standard exceptions thrown while loading, changing or saving
        // the catalogue.
        err << e.what() << "\n";
        return 1;
    }
}
