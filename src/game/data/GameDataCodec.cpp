#include "game/data/GameDataCodec.h"

#include <limits>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataCodecClasses.h"
#include "game/data/UserDataLayout.h"

using nrbf::ClassInfo;
using nrbf::FormatError;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

namespace {

// Gives the stored member type for a C++ field type. The general template has no body, so a
// UserData field of an unlisted type stops the build instead of being declared wrongly.
template <class T> struct FieldType;
template <> struct FieldType<bool> {
    static TypeInfo Get() { return TypeInfo::Primitive(PrimitiveType::Boolean); }
};
template <> struct FieldType<int32_t> {
    static TypeInfo Get() { return TypeInfo::Primitive(PrimitiveType::Int32); }
};
template <> struct FieldType<int64_t> {
    static TypeInfo Get() { return TypeInfo::Primitive(PrimitiveType::Int64); }
};
template <> struct FieldType<float> {
    static TypeInfo Get() { return TypeInfo::Primitive(PrimitiveType::Single); }
};
template <> struct FieldType<double> {
    static TypeInfo Get() { return TypeInfo::Primitive(PrimitiveType::Double); }
};
template <> struct FieldType<std::optional<std::string>> {
    static TypeInfo Get() { return TypeInfo::String(); }
};
template <> struct FieldType<DateTime> {
    static TypeInfo Get() { return TypeInfo::Primitive(PrimitiveType::DateTime); }
};
template <> struct FieldType<std::optional<std::vector<bool>>> {
    static TypeInfo Get() { return TypeInfo::PrimitiveArray(PrimitiveType::Boolean); }
};

// Takes the field type out of a pointer to member: int32_t UserData::* gives int32_t, which then
// selects the FieldType above.
template <class M> struct MemberOf;
template <class T, class C> struct MemberOf<T C::*> { using type = T; };

} // namespace

// Builds the descriptions of the stored classes for one library name. In each, memberNames and
// memberTypes run in parallel, and the values passed to AddClass later must follow the same order.
SaveClasses SaveClasses::For(const std::string& lib) {
    SaveClasses c;
    c.library = lib;
    // The list's name includes its element type and library: for the library Game it ends in
    // [[SaveData, Game]].
    std::string listName = "System.Collections.Generic.List`1[[SaveData, " + lib + "]]";

    auto gameData = std::make_shared<ClassInfo>();
    gameData->name = "GameData";
    gameData->library = lib;
    gameData->memberNames.push_back("user");
    gameData->memberTypes.push_back(TypeInfo::Class("UserData", lib));
    for (const auto& l : GameData::Lists()) {
        gameData->memberNames.push_back(l.name);
        gameData->memberTypes.push_back(TypeInfo::SystemClass(listName));
    }

    auto user = std::make_shared<ClassInfo>();
    user->name = "UserData";
    user->library = lib;
    for (const auto& f : UserDataLayout::Fields()) {
        user->memberNames.push_back(f.member);
        // The variant holds one pointer-to-member type per field type; the generic lambda uses
        // only the type of the pointer, so no UserData object is needed.
        user->memberTypes.push_back(std::visit(
            [](auto p) { return FieldType<typename MemberOf<decltype(p)>::type>::Get(); }, f.pointer));
    }

    // A .NET List is stored by its private fields: _items is the whole storage array with spare
    // slots, and _size says how many slots are in use.
    auto list = std::make_shared<ClassInfo>();
    list->name = listName;
    // The list type belongs to the .NET system library, so it gets this flag instead of a library
    // name.
    list->system = true;
    list->memberNames = {"_items", "_size", "_version"};
    list->memberTypes = {TypeInfo::Class("SaveData[]", lib), TypeInfo::Primitive(PrimitiveType::Int32),
                         TypeInfo::Primitive(PrimitiveType::Int32)};

    auto item = std::make_shared<ClassInfo>();
    item->name = "SaveData";
    item->library = lib;
    auto s = TypeInfo::String();
    auto i32 = TypeInfo::Primitive(PrimitiveType::Int32);
    auto b = TypeInfo::Primitive(PrimitiveType::Boolean);
    // These twelve names must match the types below and the values in ItemValue position by
    // position; moving one alone would store values under the wrong names.
    item->memberNames = {"name",        "id",         "idThumb",    "index", "description", "unlockType",
                         "unlockPrice", "isUnlocked", "isSelected", "count", "countHit",    "unlockPay"};
    item->memberTypes = {s, s, s, i32, s, TypeInfo::Class("UnlockType", lib), i32, b, b, i32, i32, i32};

    auto unlock = std::make_shared<ClassInfo>();
    unlock->name = "UnlockType";
    unlock->library = lib;
    // .NET stores an enumeration as an object with this single member, holding its integer value.
    unlock->memberNames = {"value__"};
    unlock->memberTypes = {i32};

    c.gameData = gameData;
    c.userData = user;
    c.list = list;
    c.saveData = item;
    c.unlockType = unlock;
    c.saveDataElement = TypeInfo::Class("SaveData", lib);
    return c;
}

namespace {

const SaveClasses& ClassesFor(const std::string& lib) {
    // Keeps the descriptions for one library name and rebuilds them when the name changes. The
    // rebuild overwrites the same object, so a reference obtained earlier then shows the new
    // library's classes.
    static SaveClasses cached = SaveClasses::For(lib);
    if (cached.library != lib) cached = SaveClasses::For(lib);
    return cached;
}

// Keeps an absent string apart from an empty one: absent becomes a null value, empty becomes a
// real string object of length 0.
Value Text(nrbf::Document& doc, const std::optional<std::string>& s) {
    return s ? doc.AddString(*s) : Value::Null();
}

Value ItemValue(nrbf::Document& doc, const SaveClasses& c, const SaveData& d) {
    Value unlock = doc.AddClass(c.unlockType, {Value::Int32(static_cast<int32_t>(d.unlockType))}, true);
    // The braced list is evaluated from left to right, so the string objects enter the document in
    // member order.
    return doc.AddClass(c.saveData,
                        {Text(doc, d.name), Text(doc, d.id), Text(doc, d.idThumb), Value::Int32(d.index),
                         Text(doc, d.description), unlock, Value::Int32(d.unlockPrice),
                         Value::Bool(d.isUnlocked), Value::Bool(d.isSelected), Value::Int32(d.count),
                         Value::Int32(d.countHit), Value::Int32(d.unlockPay)});
}

// Turns each field into a value in layout order, the order in which SaveClasses::For declared the
// members, so no names are needed here.
Value UserValue(nrbf::Document& doc, const SaveClasses& c, const UserData& u) {
    std::vector<Value> values;
    for (const auto& f : UserDataLayout::Fields()) {
        values.push_back(std::visit(
            [&](auto p) -> Value {
                // The pointer's type decides T at compile time, so each field type compiles only
                // its own branch below.
                const auto& field = u.*p;
                using T = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>)
                    return Value::Bool(field);
                else if constexpr (std::is_same_v<T, int32_t>)
                    return Value::Int32(field);
                else if constexpr (std::is_same_v<T, int64_t>)
                    return Value::Int64(field);
                else if constexpr (std::is_same_v<T, float>)
                    return Value::Single(field);
                else if constexpr (std::is_same_v<T, double>)
                    return Value::Double(field);
                else if constexpr (std::is_same_v<T, std::optional<std::string>>)
                    return Text(doc, field);
                else if constexpr (std::is_same_v<T, DateTime>)
                    return Value::DateTimeRaw(field.ToRaw());
                else {
                    // The remaining type is the optional list of flags. Absent is written as null,
                    // while an empty list becomes an array of length 0, so reading can tell them
                    // apart.
                    if (!field) return Value::Null();
                    nrbf::ArrayObject a;
                    a.elementType = TypeInfo::Primitive(PrimitiveType::Boolean);
                    a.lengths = {static_cast<int32_t>(field->size())};
                    // Copies each flag as a bool because vector<bool> hands out proxy objects.
                    // Three flags give lengths {3} and three elements.
                    for (bool flag : *field)
                        a.elements.push_back(Value::Bool(flag));
                    return doc.AddArray(std::move(a));
                }
            },
            f.pointer));
    }
    return doc.AddClass(c.userData, std::move(values));
}

// ---- reading ----

// Names from the file end up in log lines: printable characters only, and not too many.
std::string Printable(std::string_view text) {
    std::string out;
    // Bytes from 0x80 up fail one of the two comparisons whether char is signed or not, so they
    // too become a question mark, as line breaks and tabs do.
    for (char c : text.substr(0, 64))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    // The result has at most 67 characters: 64 from the name and three dots.
    if (text.size() > 64) out += "...";
    return out;
}

// Copies a parsed document into game structures. Several members may refer to the same stored
// object, and each reference makes its own copy, so a small file could grow into a large result;
// the budget limits that growth. The first mismatch throws, and no partly filled GameData is
// returned.
class Mapper {
  public:
    // The budget is eight times the source size plus a fixed 65536 that lets small files through:
    // 1000 bytes allow 73536 units.
    Mapper(const nrbf::Document& doc, size_t sourceBytes) : doc_(doc), budget_(sourceBytes * 8 + 65536) {}

    GameData Root() {
        const nrbf::ClassObject* root = doc_.AsClass(doc_.root);
        if (!root) throw FormatError("the root is not an object");
        if (root->info->name != "GameData")
            throw FormatError("the file holds a " + Printable(root->info->name) + ", not GameData");
        GameData data;
        // The GameData constructor creates a default user; it is removed here so that a null or
        // missing user in the file stays absent.
        data.user.reset();
        if (const Value* user = doc_.Member(*root, "user"); user && !user->IsNull()) {
            const nrbf::ClassObject* c = doc_.AsClass(*user);
            if (!c || c->info->name != "UserData") throw FormatError("member user is not a UserData");
            data.user = User(*c);
        }
        // A missing or null list is read as an empty one.
        for (const auto& l : GameData::Lists())
            data.*l.items = List(doc_.Member(*root, l.name), l.name);
        return data;
    }

  private:
    // Call this before making the copy it pays for. Comparing before subtracting keeps the
    // unsigned budget from wrapping around to a huge number.
    void Spend(size_t cost) {
        if (cost > budget_) throw FormatError("the file expands beyond what its size allows");
        budget_ -= cost;
    }

    static std::string Named(std::string_view member) { return "member " + std::string(member); }

    // Accepts a number of another integer width as long as its value lies within min and max, so
    // an Int64 holding 7 can fill a 32-bit field.
    int64_t Integer(const Value& v, std::string_view member, int64_t min, int64_t max) const {
        if (!v.IsPrimitive()) throw FormatError(Named(member) + " is not a number");
        switch (v.primitive()) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Int64:
            break;
        case PrimitiveType::UInt64:
            // Compared as unsigned bits first, because a number above the signed 64-bit range
            // could look negative after conversion. The cast of max relies on it not being
            // negative, which holds for both callers.
            if (v.bits() > static_cast<uint64_t>(max)) throw FormatError(Named(member) + " is out of range");
            break;
        default:
            throw FormatError(Named(member) + " is not an integer");
        }
        int64_t n = v.AsInt64();
        if (n < min || n > max) throw FormatError(Named(member) + " is out of range");
        return n;
    }

    int32_t Int32(const Value* v, std::string_view member) const {
        // A null pointer means the member is missing and reads as 0. A member that is present but
        // holds a null value fails in Integer instead.
        if (!v) return 0;
        return static_cast<int32_t>(
            Integer(*v, member, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    bool Bool(const Value* v, std::string_view member) const {
        if (!v) return false;
        if (!v->IsPrimitive() || v->primitive() != PrimitiveType::Boolean)
            throw FormatError(Named(member) + " is not a Boolean");
        return v->AsBool();
    }

    std::optional<std::string> String(const Value* v, std::string_view member) {
        if (!v || v->IsNull()) return std::nullopt;
        const std::string* s = doc_.AsString(*v);
        if (!s) throw FormatError(Named(member) + " is not a string");
        // Charged for each reference, even to a string already read, since each one gets its own
        // copy. The extra 16 gives empty strings a cost as well.
        Spend(s->size() + 16);
        return *s;
    }

    // Reads one UserData field by its C++ type. A missing member sets the field to false, zero,
    // absent or DateTime::MinValue(), replacing whatever default UserData gave it.
    template <class T> void Field(T& out, const Value* v, std::string_view member) {
        if constexpr (std::is_same_v<T, bool>) {
            out = Bool(v, member);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            out = Int32(v, member);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            out = v ? Integer(*v, member, std::numeric_limits<int64_t>::min(),
                              std::numeric_limits<int64_t>::max())
                    : 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            out = 0;
            if (!v) return;
            // Either floating-point width is accepted for either field type; integers are refused.
            if (!v->IsPrimitive() ||
                (v->primitive() != PrimitiveType::Single && v->primitive() != PrimitiveType::Double))
                throw FormatError(Named(member) + " is not a floating-point number");
            if constexpr (std::is_same_v<T, float>)
                out = v->AsSingle();
            else
                out = v->AsDouble();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            out = String(v, member);
        } else if constexpr (std::is_same_v<T, DateTime>) {
            out = DateTime::MinValue();
            if (!v) return;
            if (!v->IsPrimitive() || v->primitive() != PrimitiveType::DateTime)
                throw FormatError(Named(member) + " is not a date-time");
            // The stored 64 bits may not form a valid moment, so the result is tested before use.
            auto moment = DateTime::FromRaw(static_cast<int64_t>(v->bits()));
            if (!moment) throw FormatError(Named(member) + " is not a valid date-time");
            out = *moment;
        } else {
            out.reset();
            if (!v || v->IsNull()) return;
            const nrbf::ArrayObject* a = doc_.AsArray(*v);
            // The element type is checked once here, which lets the copying loop read each element
            // as a Boolean without its own test.
            if (!a || a->elementType.binaryType != nrbf::BinaryType::Primitive ||
                a->elementType.primitive != PrimitiveType::Boolean)
                throw FormatError(Named(member) + " is not an array of Boolean");
            // Flags are charged at eight per unit plus 16, so 80 flags cost 26, and the charge
            // comes before the memory is reserved.
            Spend(a->elements.size() / 8 + 16);
            std::vector<bool> flags;
            flags.reserve(a->elements.size());
            for (const Value& e : a->elements)
                flags.push_back(e.AsBool());
            out = std::move(flags);
        }
    }

    UserData User(const nrbf::ClassObject& c) {
        // A flat charge for the record itself; its strings and flags are charged separately as
        // they are read.
        Spend(256);
        UserData u;
        for (const auto& f : UserDataLayout::Fields()) {
            // Looked up by name, so the order of members in the file does not matter, and members
            // outside the layout are ignored.
            const Value* v = doc_.Member(c, f.member);
            std::visit([&](auto p) { Field(u.*p, v, f.member); }, f.pointer);
        }
        return u;
    }

    // Rebuilds a list from its .NET storage: the first _size slots of _items are read and the
    // spare slots after them are skipped. With _size 5 and 8 slots, slots 0 to 4 count.
    std::vector<SaveData> List(const Value* v, std::string_view member) {
        std::vector<SaveData> items;
        if (!v || v->IsNull()) return items;
        const nrbf::ClassObject* list = doc_.AsClass(*v);
        if (!list) throw FormatError(Named(member) + " is not a list");
        int32_t size = Int32(doc_.Member(*list, "_size"), "_size");
        const Value* storage = doc_.Member(*list, "_items");
        const nrbf::ArrayObject* array = storage ? doc_.AsArray(*storage) : nullptr;
        // Missing or null storage counts as capacity 0, which is accepted only together with _size
        // 0, so array is not null whenever the loop runs.
        size_t capacity = array ? array->elements.size() : 0;
        if (storage && !storage->IsNull() && !array) throw FormatError(Named(member) + " has no item array");
        // The sign is tested first, because a negative size cast to size_t would become a huge
        // number.
        if (size < 0 || static_cast<size_t>(size) > capacity)
            throw FormatError(Named(member) + " is longer than its storage");
        for (int32_t i = 0; i < size; ++i) {
            const Value& e = array->elements[static_cast<size_t>(i)];
            if (e.IsNull()) continue; // a null slot has nothing to restore
            const nrbf::ClassObject* item = doc_.AsClass(e);
            if (!item) throw FormatError(Named(member) + " holds an item that is not an object");
            items.push_back(Item(*item));
        }
        return items;
    }

    SaveData Item(const nrbf::ClassObject& c) {
        // A fixed charge per item, on top of its strings: an item with only a 10-character name
        // costs 64 + 26 = 90.
        Spend(64);
        SaveData d;
        d.name = String(doc_.Member(c, "name"), "name");
        d.id = String(doc_.Member(c, "id"), "id");
        d.idThumb = String(doc_.Member(c, "idThumb"), "idThumb");
        d.index = Int32(doc_.Member(c, "index"), "index");
        d.description = String(doc_.Member(c, "description"), "description");
        d.unlockType = static_cast<UnlockType>(EnumValue(doc_.Member(c, "unlockType"), "unlockType"));
        d.unlockPrice = Int32(doc_.Member(c, "unlockPrice"), "unlockPrice");
        d.isUnlocked = Bool(doc_.Member(c, "isUnlocked"), "isUnlocked");
        d.isSelected = Bool(doc_.Member(c, "isSelected"), "isSelected");
        d.count = Int32(doc_.Member(c, "count"), "count");
        d.countHit = Int32(doc_.Member(c, "countHit"), "countHit");
        d.unlockPay = Int32(doc_.Member(c, "unlockPay"), "unlockPay");
        return d;
    }

    // An enumeration is a class with one member value__; a bare integer is taken as well.
    int32_t EnumValue(const Value* v, std::string_view member) const {
        if (!v || v->IsNull()) return 0;
        // The outer member's name is passed on, so an error mentions unlockType and not value__.
        // An object without value__ reads as 0.
        if (const nrbf::ClassObject* e = doc_.AsClass(*v)) return Int32(doc_.Member(*e, "value__"), member);
        return Int32(v, member);
    }

    // Held by reference, so the document must outlive the Mapper. The returned GameData owns
    // copies and does not depend on it.
    const nrbf::Document& doc_;
    // What is left for the whole document; all lists and the user draw on this one amount.
    size_t budget_;
};

} // namespace

// Follows the growth of a .NET List, which starts at 4 slots and doubles: 0 items give 0, 3 give
// 4, 5 give 8. The result is not smaller than the count as long as the count fits in 32 bits.
int32_t GameDataCodec::ListCapacity(size_t count) {
    if (count == 0) return 0;
    size_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return static_cast<int32_t>(std::min<size_t>(capacity, std::numeric_limits<int32_t>::max()));
}

nrbf::Document GameDataCodec::ToDocument(const GameData& data) {
    const SaveClasses& c = ClassesFor(SaveFormat::libraryName);
    nrbf::Document doc;
    // The root goes first so that it is object 0; its values are filled in below.
    doc.root = doc.AddClass(c.gameData, {});
    std::vector<Value> members;
    // Pushed before the lists because user is the first member declared for GameData.
    members.push_back(data.user ? UserValue(doc, c, *data.user) : Value::Null());
    // Lists created empty share one empty storage array, as .NET lists do.
    Value emptyStorage;
    for (const auto& l : GameData::Lists()) {
        const std::vector<SaveData>& items = data.*l.items;
        Value storage;
        if (items.empty()) {
            // The shared array is created at the first empty list, so data without empty lists has
            // no such object.
            if (emptyStorage.IsNull()) {
                nrbf::ArrayObject a;
                a.elementType = c.saveDataElement;
                a.lengths = {0};
                emptyStorage = doc.AddArray(std::move(a));
            }
            storage = emptyStorage;
        } else {
            nrbf::ArrayObject a;
            a.elementType = c.saveDataElement;
            // The declared length is the capacity, not the item count, and the elements are padded
            // to match it further down.
            int32_t capacity = ListCapacity(items.size());
            a.lengths = {capacity};
            for (const SaveData& d : items)
                a.elements.push_back(ItemValue(doc, c, d));
            // Fills the spare slots with nulls: 5 items get 3 of them to reach a capacity of 8.
            // The reader does not visit these because _size stays 5.
            a.elements.resize(static_cast<size_t>(capacity), Value::Null());
            storage = doc.AddArray(std::move(a));
        }
        auto count = static_cast<int32_t>(items.size());
        // The values follow _items, _size and _version. The version gets the item count too, the
        // number that adding the items one by one to a new .NET list leaves there.
        members.push_back(doc.AddClass(c.list, {storage, Value::Int32(count), Value::Int32(count)}));
    }
    // The root was added without values, so they are put in now, in the order of its member names:
    // the user, then the eight lists.
    std::get<nrbf::ClassObject>(doc.objects[doc.root.index()].body).values = std::move(members);
    return doc;
}

std::vector<uint8_t> GameDataCodec::EncodeViaDocument(const GameData& data) {
    return nrbf::Write(ToDocument(data));
}

GameData GameDataCodec::FromDocument(const nrbf::Document& doc, size_t sourceBytes) {
    // sourceBytes only sets the budget; a number smaller than the real input size can make a valid
    // document fail.
    Mapper mapper(doc, sourceBytes);
    return mapper.Root();
}

GameData GameDataCodec::DecodeViaDocument(std::span<const uint8_t> bytes) {
    nrbf::Document doc = nrbf::Read(bytes);
    // The document is local to this call, which works because FromDocument returns copies. The
    // length of the input sets the budget.
    return FromDocument(doc, bytes.size());
}
