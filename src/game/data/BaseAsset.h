#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/data/ItemCatalogue.h"
#include "game/data/SaveData.h"

// An authored catalogue of unlockable items in display order (item 0 is the free default),
// with the item in use. Item pointers handed out stay valid until `list` is changed.
template <class T> class BaseAsset : public ItemCatalogue {
  public:
    std::vector<T> list;

    // Raised with (current item, unlocked items) when the current item changes; one event per
    // item class, shared by every catalogue of that class.
    static inline Event<T*, const std::vector<T*>&> OnChanged;

    T* Current() {
        if (!IsNamed(Cached())) {
            current_.reset();
            for (size_t i = list.size(); i-- > 0;)
                if (list[i].isSelected && list[i].isUnlocked) {
                    current_ = i;
                    break;
                }
        }
        if (T* c = Cached(); IsNamed(c)) return c;
        if (list.empty()) {
            current_.reset();
            return nullptr;
        }
        current_ = 0;
        list[0].isUnlocked = true;
        list[0].isSelected = true;
        return &list[0];
    }

    // Makes `value` (an item of this catalogue) the one in use.
    void Current(T* value) {
        if (!value || value == Cached()) return;
        auto it = std::find_if(list.begin(), list.end(), [&](const T& t) { return &t == value; });
        if (it == list.end()) return;
        if (T* previous = Cached()) previous->isSelected = false;
        current_ = static_cast<size_t>(it - list.begin());
        value->isSelected = true;
        OnChanged.Invoke(value, unlockedList());
    }

    void SetChanged(T* data) { OnChanged.Invoke(data, unlockedList()); }

    std::vector<T*> unlockedList() {
        std::vector<T*> out;
        for (T& t : list)
            if (t.isUnlocked && t.unlockPrice >= 0) out.push_back(&t);
        return out;
    }

    std::vector<SaveData> itemSaveList() const override {
        std::vector<SaveData> out;
        for (const T& t : list) {
            if (!t.isUnlocked && t.unlockPay <= 0) continue;
            SaveData s;
            s.id = t.id;
            s.isUnlocked = t.isUnlocked;
            s.isSelected = t.isSelected;
            s.count = t.count;
            s.unlockPay = t.unlockPay;
            out.push_back(std::move(s));
        }
        return out;
    }

    // Applies saved records by id; a false in a record never clears an owned or selected item.
    void ConvertToData(const std::vector<SaveData>& saveData) override {
        for (const SaveData& s : saveData) {
            auto it = std::find_if(list.begin(), list.end(), [&](const T& t) { return t.id == s.id; });
            if (it == list.end()) continue;
            it->count = s.count;
            it->unlockPay = s.unlockPay;
            if (s.isUnlocked) it->isUnlocked = true;
            if (s.isSelected) it->isSelected = true;
        }
    }

    bool Lists(const std::optional<std::string>& id) const override {
        return std::any_of(list.begin(), list.end(), [&](const T& t) { return t.id == id; });
    }

    std::vector<T*> GetNotUnlockedList(float price) {
        std::vector<T*> out;
        for (T& t : list)
            if (!t.isUnlocked && static_cast<float>(t.unlockPrice) <= price) out.push_back(&t);
        return out;
    }

    // Development toggle: unlocks everything, or locks all but item 0 when all were unlocked.
    void UnlockAll() {
        size_t unlocked = static_cast<size_t>(
            std::count_if(list.begin(), list.end(), [](const T& t) { return t.isUnlocked; }));
        bool value = unlocked < list.size();
        for (T& t : list)
            t.isUnlocked = value;
        if (!list.empty()) list[0].isUnlocked = true;
    }

    virtual void ResetData() {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].count = 0;
            list[i].countHit = 0;
            list[i].unlockPay = 0;
            list[i].isSelected = false;
            list[i].isUnlocked = i == 0;
        }
        current_.reset();
    }

    void ResetStageAndIndex() {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].index = static_cast<int32_t>(i);
            list[i].isUnlocked = i == 0;
            list[i].isSelected = i == 0;
        }
    }

    void ClearLog() {}

  protected:
    T* Cached() { return current_ && *current_ < list.size() ? &list[*current_] : nullptr; }
    static bool IsNamed(const T* t) { return t && t->name && !t->name->empty(); }

  private:
    std::optional<size_t> current_;
};
