/*
 * Gives new data a present user record and ties each decoration list's name to its member.
 */
#include "game/data/GameData.h"

GameData::GameData() : user(UserData()) {}

const std::array<GameData::List, 8>& GameData::Lists() {
    // Built once; encoder and decoder both walk this table.
    static const std::array<List, 8> lists{{
        {"walls", &GameData::walls},
        {"windows", &GameData::windows},
        {"floors", &GameData::floors},
        {"ceillings", &GameData::ceillings},
        {"carpets", &GameData::carpets},
        {"chairs", &GameData::chairs},
        {"tables", &GameData::tables},
        {"lamps", &GameData::lamps},
    }};
    return lists;
}
