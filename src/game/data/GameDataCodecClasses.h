#pragma once
#include <memory>
#include <string>

#include "engine/nrbf/Document.h"

// The class records of a save file for one library name: what the document path puts in its
// graph and the direct path copies into its bytes.
struct SaveClasses {
    std::string library;
    std::shared_ptr<const nrbf::ClassInfo> gameData, userData, list, saveData, unlockType;
    nrbf::TypeInfo saveDataElement;

    static SaveClasses For(const std::string& lib);
};
