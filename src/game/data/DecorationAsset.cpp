/*
 * Derives picture names from paths and reads the run count from DataManager.
 */
#include "game/data/DecorationAsset.h"

#include "game/data/DataManager.h"

std::string PictureName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot: "a/oak.v2.png" gives "oak".
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int64_t CurrentTotalPlay() {
    const UserData* user = DataManager::UserData();
    return user ? user->TotalPlay() : 0;
}
