/*
 * Turns a GameData into JSON and back through helpers chosen by field type. Parse makes a json
 * value from outside text, FromJson checks it and copies it into a fresh GameData, and ToJson goes
 * the other way. The player's record is walked through the table in UserDataLayout, so both
 * directions share its field names, while list items are spelled out in ItemToJson and
 * ItemFromJson, which must be kept in step by hand. A wrong type ends the read with an exception,
 * so no half-filled result is returned.
 */
#include "game/data/GameDataJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/data/UserDataLayout.h"

using nlohmann::json;

namespace {

// Indexed by the top two bits of a raw DateTime, 0 to 3. The order matters: FieldFromJson turns a
// name back into its position here.
const char* KindNames[] = {"Unspecified", "Utc", "Local", "LocalAmbiguousDst"};

std::runtime_error Bad(std::string_view field, std::string_view what) {
    return std::runtime_error("field " + std::string(field) + " " + std::string(what));
}

json Text(const std::optional<std::string>& s) {
    return s ? json(*s) : json(nullptr);
}

// JSON has no NaN or infinity, and the library would print them as null, which ReadNumber refuses;
// the texts carry such values through a round trip.
json Number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

double ReadNumber(const json& v, std::string_view field) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    throw Bad(field, "is not a number");
}

template <class T> T ReadInteger(const json& v, std::string_view field) {
    // Unsigned values go first because is_number_integer is true for them as well, and one above
    // the int64_t range would turn negative in get<int64_t>. For int32_t, 2147483648 is refused
    // here. A number written as 1.0 counts as a float and fails as not an integer.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw Bad(field, "is out of range");
        return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max())
            throw Bad(field, "is out of range");
        return static_cast<T>(i);
    }
    throw Bad(field, "is not an integer");
}

std::optional<std::string> ReadText(const json& v, std::string_view field) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) throw Bad(field, "is not a text or null");
    return v.get<std::string>();
}

template <class T> json FieldToJson(const T& f) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
        return f;
    else if constexpr (std::is_floating_point_v<T>)
        return Number(f);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
        return Text(f);
    else if constexpr (std::is_same_v<T, DateTime>) {
        // The cast to unsigned comes before the shift because kinds 2 and 3 set the sign bit, and
        // a signed shift would give a negative index.
        return {{"ticks", f.Ticks()}, {"kind", KindNames[static_cast<uint64_t>(f.ToRaw()) >> 62]}};
    } else {
        if (!f) return nullptr;
        json a = json::array();
        for (bool b : *f)
            a.push_back(b);
        return a;
    }
}

// A null `v` means the key is missing and gives the type's empty value; a JSON null is a present
// value, taken only for texts and flag lists. Each branch overwrites `out`, so a default set by
// the owner's constructor does not survive a missing key.
template <class T> void FieldFromJson(T& out, const json* v, std::string_view field) {
    if constexpr (std::is_same_v<T, bool>) {
        out = false;
        if (!v) return;
        if (!v->is_boolean()) throw Bad(field, "is not true or false");
        out = v->get<bool>();
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
        out = v ? ReadInteger<T>(*v, field) : 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        out = v ? static_cast<T>(ReadNumber(*v, field)) : 0;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        out = v ? ReadText(*v, field) : std::nullopt;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out = DateTime::MinValue();
        if (!v) return;
        if (!v->is_object()) throw Bad(field, "is not {\"ticks\", \"kind\"}");
        int64_t ticks = v->contains("ticks") ? ReadInteger<int64_t>((*v)["ticks"], field) : 0;
        uint64_t kind = 0;
        if (v->contains("kind")) {
            const json& k = (*v)["kind"];
            // 4 stands for no match, so an unknown name and a value that is not a text both end in
            // the throw below.
            kind = 4;
            for (uint64_t i = 0; i < 4; ++i)
                if (k.is_string() && k.get<std::string>() == KindNames[i]) kind = i;
            if (kind == 4) throw Bad(field, "has an unknown kind");
        }
        // Checked before packing, since negative ticks would set the kind bits too. Ticks 5 with
        // "Utc" (1) pack to 0x4000000000000005.
        if (ticks < 0 || ticks > DateTime::MaxTicks) throw Bad(field, "is outside the calendar");
        auto moment = DateTime::FromRaw(static_cast<int64_t>(static_cast<uint64_t>(ticks) | (kind << 62)));
        if (!moment) throw Bad(field, "is outside the calendar");
        out = *moment;
    } else {
        out.reset();
        if (!v || v->is_null()) return;
        if (!v->is_array()) throw Bad(field, "is not a list of true or false");
        std::vector<bool> flags;
        for (const json& e : *v) {
            if (!e.is_boolean()) throw Bad(field, "is not a list of true or false");
            flags.push_back(e.get<bool>());
        }
        out = std::move(flags);
    }
}

// The result points into `j` and lasts only as long as that document stays unchanged. A key
// holding JSON null still gives a pointer, unlike a missing key.
const json* Find(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

json ItemToJson(const SaveData& d) {
    return {{"name", Text(d.name)},
            {"id", Text(d.id)},
            {"idThumb", Text(d.idThumb)},
            {"index", d.index},
            {"description", Text(d.description)},
            {"unlockType", static_cast<int32_t>(d.unlockType)},
            {"unlockPrice", d.unlockPrice},
            {"isUnlocked", d.isUnlocked},
            {"isSelected", d.isSelected},
            {"count", d.count},
            {"countHit", d.countHit},
            {"unlockPay", d.unlockPay}};
}

// An empty object gives unlockPrice 0, not the 1 a new SaveData starts with, because FieldFromJson
// resets each field it is given.
SaveData ItemFromJson(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a list item is not an object");
    SaveData d;
    FieldFromJson(d.name, Find(j, "name"), "name");
    FieldFromJson(d.id, Find(j, "id"), "id");
    FieldFromJson(d.idThumb, Find(j, "idThumb"), "idThumb");
    FieldFromJson(d.index, Find(j, "index"), "index");
    FieldFromJson(d.description, Find(j, "description"), "description");
    // Read through an int32_t because FieldFromJson has no branch for enums.
    int32_t unlockType = 0;
    FieldFromJson(unlockType, Find(j, "unlockType"), "unlockType");
    d.unlockType = static_cast<UnlockType>(unlockType);
    FieldFromJson(d.unlockPrice, Find(j, "unlockPrice"), "unlockPrice");
    FieldFromJson(d.isUnlocked, Find(j, "isUnlocked"), "isUnlocked");
    FieldFromJson(d.isSelected, Find(j, "isSelected"), "isSelected");
    FieldFromJson(d.count, Find(j, "count"), "count");
    FieldFromJson(d.countHit, Find(j, "countHit"), "countHit");
    FieldFromJson(d.unlockPay, Find(j, "unlockPay"), "unlockPay");
    return d;
}

} // namespace

namespace GameDataJson {

std::optional<json> Parse(std::string_view text, std::string* error) {
    struct TooDeep {};
    // Runs for each parse event. Throwing stops the parser at once, before the rest of a deep
    // document is built; returning true keeps the value.
    auto limit = [](int depth, json::parse_event_t, json&) {
        if (depth > MaxDepth) throw TooDeep{};
        return true;
    };
    try {
        // The last argument turns the library's parse exceptions off, so bad text comes back as a
        // discarded value.
        json j = json::parse(text.begin(), text.end(), limit, false);
        if (!j.is_discarded()) return j;
        if (error) *error = "not valid JSON";
    } catch (const TooDeep&) {
        if (error) *error = "nested more than " + std::to_string(MaxDepth) + " levels deep";
    }
    return std::nullopt;
}

json ToJson(const GameData& data) {
    json j;
    if (data.user) {
        json user = json::object();
        // The table holds member pointers of several types; visit calls the lambda with the real
        // one, which picks the FieldToJson branch.
        for (const auto& f : UserDataLayout::Fields())
            std::visit([&](auto p) { user[f.field] = FieldToJson(*data.user.*p); }, f.pointer);
        j["user"] = std::move(user);
    } else {
        j["user"] = nullptr;
    }
    for (const auto& l : GameData::Lists()) {
        json items = json::array();
        for (const SaveData& d : data.*l.items)
            items.push_back(ItemToJson(d));
        j[l.name] = std::move(items);
    }
    return j;
}

GameData FromJson(const json& j) {
    if (!j.is_object()) throw std::runtime_error("the document is not a JSON object");
    GameData data;
    // A missing or null user must end as no record, whatever a new GameData holds.
    data.user.reset();
    if (const json* u = Find(j, "user"); u && !u->is_null()) {
        if (!u->is_object()) throw std::runtime_error("field user is not an object");
        UserData user;
        for (const auto& f : UserDataLayout::Fields())
            std::visit([&](auto p) { FieldFromJson(user.*p, Find(*u, f.field), f.field); }, f.pointer);
        data.user = std::move(user);
    }
    for (const auto& l : GameData::Lists()) {
        const json* items = Find(j, l.name);
        // A missing or null list is skipped and stays as GameData's constructor made it.
        if (!items || items->is_null()) continue;
        if (!items->is_array()) throw std::runtime_error("field " + std::string(l.name) + " is not a list");
        for (const json& e : *items)
            (data.*l.items).push_back(ItemFromJson(e));
    }
    return data;
}

} // namespace GameDataJson
