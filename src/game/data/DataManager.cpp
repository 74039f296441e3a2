/*
 * Keeps one static game record alive between the save file and the running game. Awake loads the
 * catalogues, DoLoad calls Load, and both paths end in Publish, which stores the record before
 * telling listeners. Saves copy catalogue state into the record, then write it at once or post
 * encoded bytes to SaveWriter, whose results Update collects. Either way the outcome ends in
 * Reported, which drives the retry state that Save, SaveInBackground and Update consult. The
 * record is static, so it outlives the component until Unload.
 */
#include "game/data/DataManager.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/text/Format.h"
#include "engine/time/SystemClock.h"
#include "engine/time/Time.h"
#include "game/core/FileExtend.h"
#include "game/core/GameStateManager.h"
#include "game/data/CatalogueJson.h"
#include "game/data/DataServices.h"
#include "game/data/SaveFile.h"
#include "game/data/SaveWriter.h"

namespace {

constexpr const char* SaveName = "GameData";

// "value + 1" as the record's setters expect it: wrapping, so that the positive-only rule
// refuses the step instead of the addition overflowing.
int32_t Next(int32_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
}

std::string Milliseconds(DateTime since) {
    return ToString((SystemClock::UtcNow() - since).TotalMilliseconds(), "");
}

double RealSeconds() {
    if (DataManager::retryClock) return DataManager::retryClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The catalogue's save records with the previous records it does not list put back at the
// places they had, so that an item missing from a catalogue (renamed, or a damaged file) is
// still owned when the catalogue lists it again.
std::vector<SaveData> WithUnlisted(const ItemCatalogue& catalogue, const std::vector<SaveData>& previous,
                                   std::vector<SaveData> listed) {
    // With previous [A, X, B] and a catalogue listing [B, A], X goes in at 1 and gives [B, X, A].
    // Going forwards puts earlier records back first, so later indexes still fit; min turns an
    // index past the end into an append when the catalogue has shrunk.
    for (size_t i = 0; i < previous.size(); ++i)
        if (!catalogue.Lists(previous[i].id))
            listed.insert(listed.begin() + static_cast<std::ptrdiff_t>(std::min(i, listed.size())),
                          previous[i]);
    return listed;
}

// A null result leaves the category without a catalogue. FillDecorations and ApplyDecorations both
// skip such a category, so its saved records pass through untouched.
template <class T> std::shared_ptr<T> LoadCatalogue(std::string_view path) {
    auto json = Resources::LoadJson(path);
    if (!json) {
        Log::Error("[LoadData] Missing catalogue " + std::string(path));
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    CatalogueJson::FromJson(*json, *asset);
    return asset;
}

} // namespace

::UserData* DataManager::UserData() {
    return gameData_ && gameData_->user ? &*gameData_->user : nullptr;
}

::GameConfig* DataManager::GameConfig() {
    DataManager* dm = instance.get();
    return dm && dm->configAsset ? &dm->configAsset->gameConfig : nullptr;
}

void DataManager::Awake() {
    RegisterInstance();
    LoadMissingAssets();
}

// Only pointers still null are filled, so assets set by the scene win. Levels and config get an
// object even when their file is missing, unlike the decoration catalogues, which stay null.
void DataManager::LoadMissingAssets() {
    if (!levelAsset) {
        levelAsset = std::make_shared<::LevelAsset>();
        if (auto json = Resources::LoadJson("data/levels"))
            levelAsset->FromJson(*json);
        else
            Log::Error("[LoadData] Missing catalogue data/levels");
    }
    if (!configAsset) {
        configAsset = std::make_shared<ConfigAsset>();
        if (auto json = Resources::LoadJson("data/config"))
            configAsset->FromJson(*json);
        else
            Log::Error("[LoadData] Missing catalogue data/config");
    }
    if (!skinsAsset) skinsAsset = LoadCatalogue<SkinsAsset>("data/walls");
    if (!windowsAsset) windowsAsset = LoadCatalogue<WindowsAsset>("data/windows");
    if (!floorsAsset) floorsAsset = LoadCatalogue<FloorsAsset>("data/floors");
    if (!ceillingAsset) ceillingAsset = LoadCatalogue<CeillingAsset>("data/ceillings");
    if (!carpetsAsset) carpetsAsset = LoadCatalogue<CarpetsAsset>("data/carpets");
    if (!chairsAsset) chairsAsset = LoadCatalogue<ChairsAsset>("data/chairs");
    if (!tablesAsset) tablesAsset = LoadCatalogue<TablesAsset>("data/tables");
    if (!lampsAsset) lampsAsset = LoadCatalogue<LampsAsset>("data/lamps");
}

void DataManager::FillDecorations(::GameData& data) const {
    // The order here must match GameData::Lists(), since both are walked with one index: a swapped
    // pair would save one category's items under another. A new list needs its entry here and in
    // ApplyDecorations, or the index runs past this array.
    const ItemCatalogue* catalogues[] = {skinsAsset.get(),    windowsAsset.get(), floorsAsset.get(),
                                         ceillingAsset.get(), carpetsAsset.get(), chairsAsset.get(),
                                         tablesAsset.get(),   lampsAsset.get()};
    const auto& lists = ::GameData::Lists();
    // A category without a catalogue keeps the records it was loaded with.
    for (size_t i = 0; i < lists.size(); ++i)
        if (catalogues[i])
            data.*lists[i].items =
                WithUnlisted(*catalogues[i], data.*lists[i].items, catalogues[i]->itemSaveList());
}

void DataManager::ApplyDecorations(const ::GameData& data) {
    ItemCatalogue* catalogues[] = {skinsAsset.get(),    windowsAsset.get(), floorsAsset.get(),
                                   ceillingAsset.get(), carpetsAsset.get(), chairsAsset.get(),
                                   tablesAsset.get(),   lampsAsset.get()};
    const auto& lists = ::GameData::Lists();
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!catalogues[i]) continue;
        const std::vector<SaveData>& records = data.*lists[i].items;
        catalogues[i]->ConvertToData(records);
        std::string ids;
        // Counts every unlisted record but names at most 20: with 23 of them the message ends in "
        // and 3 more".
        size_t unlisted = 0;
        for (const SaveData& r : records) {
            if (catalogues[i]->Lists(r.id)) continue;
            // A hostile save may hold thousands: name the first few.
            if (++unlisted <= 20) ids += (unlisted > 1 ? ", " : "") + r.id.value_or("(no id)");
        }
        if (unlisted > 20) ids += " and " + std::to_string(unlisted - 20) + " more";
        if (unlisted)
            Log::Warning("[LoadData] The " + std::string(lists[i].name) + " catalogue does not list " + ids +
                         "; kept in the save until it does");
    }
}

void DataManager::Load() {
    DateTime start = SystemClock::UtcNow();
    DataManager* dm = instance.get();
    if (!dm) throw std::runtime_error("Data Manager instance is NULL. Maybe it hasn't been created.");
    auto data = std::make_unique<::GameData>();

    // The copy is made once and then kept by later loads until Unload drops it, so LevelAsset()
    // keeps returning the same object. It stays an empty level list when the instance has no level
    // asset.
    if (!levelAssetCopy_) {
        levelAssetCopy_ = std::make_unique<::LevelAsset>();
        if (dm->levelAsset)
            levelAssetCopy_->allLevels.insert(levelAssetCopy_->allLevels.end(),
                                              dm->levelAsset->allLevels.begin(),
                                              dm->levelAsset->allLevels.end());
    } else {
        Log::Info("LevelAsset is not NULL");
    }

    std::string prefix;
    if (auto loaded = SaveFile::LoadData(SaveName)) {
        // A file without a user record still restores its decorations; the data then keeps the
        // user record it was built with.
        if (loaded->user) {
            data->user = std::move(loaded->user);
            ::UserData& user = *data->user;
            // A new session needs a gap of at least 900 s since the last save's stamp: returning
            // after 20 minutes counts one, after 10 minutes the old session goes on.
            if (SystemClock::Now() - user.LastTimeUpdate() >= TimeSpan::FromSeconds(900))
                user.Session(Next(user.Session()));
            int build = DataServices::BundleVersion();
            // Zero means not stamped yet, so the install version is set once, while the current
            // version follows each load.
            if (user.VersionInstall() == 0) user.VersionInstall(build);
            user.VersionCurrent(build);
        }
        // The decoration records stay in the data as well, so that a category whose catalogue
        // is missing still saves what it was loaded with.
        for (const auto& l : ::GameData::Lists())
            data.get()->*l.items = std::move((*loaded).*l.items);
        // Must come after the lists are moved in, because it reads the records from data, not from
        // loaded.
        dm->ApplyDecorations(*data);
        prefix = "LoadData in ";
    } else {
        data->user->Session(Next(data->user->Session()));
        prefix = "CreateData in ";
    }
    Log::Info(prefix + Milliseconds(start) + "ms");

    Publish(std::move(data));
}

void DataManager::Publish(std::unique_ptr<::GameData> data) {
    gameData_ = std::move(data);
    ::UserData& user = *gameData_->user;
    // Zero play time marks a first launch. Setting it to 1 means that the record, once saved and
    // loaded again, no longer counts as one.
    if (user.TotalTimePlay() == 0) {
        IsFirstTime = true;
        user.TotalTimePlay(1);
    }
    // Comes last, so that handlers already see gameData(), IsFirstTime and the adjusted play time.
    OnLoaded.Invoke(gameData_.get());
}

Routine DataManager::DoLoad() {
    if (!instance) co_return;
    float elapsed = 0;
    if (gameData_) {
        Log::Warning("GameData not NULL");
    } else {
        // An exception ends here in the log, so the coroutine goes on to the wait and then to the
        // fresh record.
        try {
            Load();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    // This loop does not call Load again; it gives other code up to 5 s of summed frame time to
    // supply the data.
    while (!gameData_ && elapsed < 5) {
        Log::Warning("GameData load " + ToString(static_cast<double>(elapsed), "0.0"));
        elapsed += Time::deltaTime();
        co_await Wait::NextFrame();
    }
    if (!gameData_) {
        // Never leave the game without data: play on with a fresh record, which is not saved
        // over the old file until it is kept aside (see SaveFile).
        Log::Error("GameData did not load: starting with fresh data");
        // The first launch's steps, as Load takes them: a session, and the first play counted,
        // so that the tutorial is asked for once.
        SaveFile::KeepAsideBeforeNextSave(SaveName);
        auto data = std::make_unique<::GameData>();
        data->user->Session(Next(data->user->Session()));
        Publish(std::move(data));
    }
}

void DataManager::Save(bool saveCloud) {
    if (!instance || !gameData_ || !gameData_->user) return;
    if (SavingBlocked()) return; // said once, at load
    // During the pause a request only sets the flag, so any number of saves merge into one later
    // write.
    if (retry_.Waiting(RealSeconds())) {
        retryPending_ = true; // the next try writes what is in memory then
        return;
    }
    Write(saveCloud);
}

void DataManager::SaveInBackground(bool saveCloud) {
    if (!instance || !gameData_ || !gameData_->user) return;
    if (SavingBlocked()) return;
    if (retry_.Waiting(RealSeconds())) {
        retryPending_ = true;
        return;
    }
    // A file found unreadable is kept aside first; that happens once, on the frame.
    if (SaveFile::NeedsKeepingAside(SaveName)) {
        Write(saveCloud);
        return;
    }
    DateTime start = SystemClock::UtcNow();
    gameData_->user->LastTimeUpdate(SystemClock::Now());
    // Must run before Encode, or the bytes would hold the decoration state of the previous save.
    instance->FillDecorations(*gameData_);
    // The snapshot is taken here, on the main thread; only its bytes travel.
    std::vector<uint8_t> bytes;
    try {
        bytes = SaveFile::Encode(*gameData_);
    } catch (const std::exception& e) {
        // An encoding failure counts like a failed write: it starts the pause and leaves a retry
        // pending.
        Reported(false, e.what());
        return;
    }
    Log::Info("ConvertData in " + Milliseconds(start) + "ms");
    // Nothing is known about success yet; the result reaches Reported when CollectBackgroundSaves
    // next runs.
    SaveWriter::Instance().Post(SaveName, SaveFile::FileNameToPath(std::string(SaveName) + ".gd"),
                                std::move(bytes));
    if (saveCloud) Log::Info("Save cloud is not implement!");
}

// Hands finished background writes to Reported on the caller's side, so the writer thread does not
// touch the counters or the retry state.
void DataManager::CollectBackgroundSaves() {
    for (SaveWriter::Result& r : SaveWriter::Instance().TakeResults()) {
        if (r.ok) {
            if (r.existed)
                Log::Info("[SaveData] Done: " + r.name + " " + SystemClock::Now().ToString() + "\n" + r.path);
            else
                Log::Info("[SaveData] Done: " + r.name + "\n" + r.path);
        }
        Reported(r.ok, r.error);
    }
}

void DataManager::Reported(bool ok, const std::string& failure) {
    if (ok) {
        // Only successful writes are counted. One success also cancels a pending retry, since the
        // file now holds newer data than the failed attempt.
        ++saveCount_;
        retryPending_ = false;
        if (retry_.Succeeded()) Log::Info("[SaveData] Saving works again: " + std::string(SaveName));
    } else {
        retryPending_ = true;
        // One line for the whole outage, not one per attempt.
        if (retry_.Failed(RealSeconds()))
            Log::Error("[SaveData] Exception: " + std::string(SaveName) + " " + failure +
                       " (the game keeps its data and tries again)");
    }
}

// Does not look at the retry pause itself; the callers do, which lets the quit save through while
// a retry waits.
void DataManager::Write(bool saveCloud) {
    DataManager* dm = instance.get();
    if (!dm || !gameData_ || !gameData_->user) return;
    // An older save still on its way must not land after this one.
    SaveWriter::Instance().Wait();
    // Results of the writes just waited for are reported first, so that this write's outcome has
    // the last word on the retry state.
    CollectBackgroundSaves();
    DateTime start = SystemClock::UtcNow();
    gameData_->user->LastTimeUpdate(SystemClock::Now());
    dm->FillDecorations(*gameData_);
    Log::Info("ConvertData in " + Milliseconds(start) + "ms");
    std::string failure;
    Reported(SaveFile::SaveData(SaveName, *gameData_, &failure), failure);
    Log::Info("SaveData in " + Milliseconds(start) + "ms");
    if (saveCloud) Log::Info("Save cloud is not implement!");
}

std::optional<SaveFile::Blocked> DataManager::SavingBlocked() {
    return SaveFile::SavingBlocked(SaveName);
}

void DataManager::Update() {
    // Collecting comes before the retry test, so a result that arrived this frame already decides
    // whether a retry is due.
    if (instance == this) CollectBackgroundSaves();
    if (instance != this || !retry_.failing() || !retryPending_ || retry_.Waiting(RealSeconds())) return;
    // Cleared before the write, because Reported sets it again if this attempt fails too.
    retryPending_ = false;
    Write(false);
}

// Memory is untouched, so the next save creates the file again from the current record unless
// Unload comes first.
void DataManager::Reset() {
    FileExtend::DeleteFile(FileExtend::FileNameToPath(std::string(SaveName) + ".gd"));
    PlayerPrefs::DeleteAll();
    Log::Info("Reset game data");
}

void DataManager::ResetAndUpdateData() {
    try {
        Reset();
        Log::Info("Reset and Update data to BUILD!!!");
    } catch (const std::exception& e) {
        Log::Error("Please update and save DATA before build!!!");
        Log::Exception(e);
    }
}

void DataManager::OnApplicationPause(bool paused) {
    // Goes through Save, so while a retry waits, a pause only marks the save as pending.
    if (paused && saveOnPause && !GameStateManager::isBusyBeforeThisFrame()) Save(false);
}

void DataManager::OnApplicationQuit() {
    // The last chance: tries even while a retry waits.
    if (saveOnQuit && !SavingBlocked()) Write(true);
}

void DataManager::OnDestroy() {
    // A duplicate component that is not the registered instance leaves the shared writer alone.
    if (instance != this) return;
    SaveWriter::Instance().Wait();
    CollectBackgroundSaves();
}

void DataManager::Unload() {
    // Waiting first lets posted writes finish, and taking their results discards them, so they
    // cannot count towards the next load's saves or retry state. OnLoaded keeps its handlers.
    SaveWriter::Instance().Wait();
    SaveWriter::Instance().TakeResults();
    saveCount_ = 0;
    gameData_.reset();
    levelAssetCopy_.reset();
    IsFirstTime = false;
    selectedLevel = -1;
    retry_ = {};
    retryPending_ = false;
}
