// GameData straight to and from the bytes the document path gives, without building the
// object graph in between. The writer lays records out exactly as nrbf::Write does for the
// graph ToDocument builds; the reader takes only that layout and hands anything else (another
// member order, other types, a damaged file) to the document path, so that its results and
// its errors are the document path's.
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/nrbf/Types.h"
#include "game/data/GameDataCodec.h"
#include "game/data/GameDataCodecClasses.h"
#include "game/data/UserDataLayout.h"

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

constexpr uint8_t Rec(RecordType t) {
    return static_cast<uint8_t>(t);
}

// ---- bytes out ----

// Small writes straight into a buffer grown ahead, which a vector's insert makes costly.
class Out {
  public:
    // The buffer starts at its full reserve length, and size_ marks how much of it holds written
    // bytes. Each write makes room first, so size_ stays within bytes_.size(); what lies past it
    // means nothing and is cut off by Take.
    explicit Out(size_t reserve) : bytes_(reserve) {}
    void U8(uint8_t b) {
        Room(1);
        bytes_[size_++] = b;
    }
    void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
    void I64(int64_t v) { Le(static_cast<uint64_t>(v), 8); }
    // Writes the low `size` bytes of v, lowest first: 258 with size 4 gives 02 01 00 00. Room is
    // asked for eight bytes whatever the size, so `size` must not exceed 8.
    void Le(uint64_t v, int size) {
        Room(8);
        for (int i = 0; i < size; ++i)
            bytes_[size_ + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        size_ += static_cast<size_t>(size);
    }
    void Raw(const void* p, size_t n) {
        if (n == 0) return;
        Room(n);
        std::memcpy(bytes_.data() + size_, p, n);
        size_ += n;
    }
    // The length goes first, seven bits a byte with the low group first, and the high bit says
    // that more follow. A length of 300 gives AC 02. The loop runs at least once, so an empty text
    // still writes its 00.
    void Text(std::string_view s) {
        if (s.size() > INT32_MAX) throw nrbf::FormatError("string too long");
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        Raw(s.data(), s.size());
    }
    // The buffer is moved out while size_ keeps its value, so nothing may be written through this
    // object afterwards.
    std::vector<uint8_t> Take() {
        bytes_.resize(size_);
        return std::move(bytes_);
    }

  private:
    void Room(size_t n) {
        // Doubling keeps regrowth rare over a long file, and the second term covers one write
        // larger than that: with 100 bytes, 90 of them used and 500 to come, the buffer grows to
        // 590, not 200. Growing can move the storage, so Raw works out its target address after
        // this call.
        if (bytes_.size() - size_ < n) bytes_.resize(std::max(bytes_.size() * 2, size_ + n));
    }
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;
};

// The class records after their id, as the writer puts them for the save's classes, built once
// per library name.
struct Headers {
    std::string library;
    std::string gameData, userData, list, saveData, unlockType;
    std::string storageTail; // a storage array's record after its length
};

// Must give the same length prefix as Out::Text, because the result is copied into the stream as
// it stands and compared byte for byte when reading.
void HeaderText(std::string& out, std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        out.push_back(static_cast<char>(n ? (b | 0x80) : b));
    } while (n);
    out.append(s);
}

void HeaderI32(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Every class of the save refers to the one library, which always takes id 2 (after the root).
constexpr int32_t LibraryId = 2;

// The order is name, member count, member names, one type byte per member, then the extra type
// details in a second pass, since the format keeps those two lists apart. The object id is left
// out because it differs between records; callers write or check it just before these bytes.
std::string ClassHeader(const nrbf::ClassInfo& info) {
    std::string out;
    HeaderText(out, info.name);
    HeaderI32(out, static_cast<int32_t>(info.memberNames.size()));
    for (const std::string& n : info.memberNames)
        HeaderText(out, n);
    for (const nrbf::TypeInfo& t : info.memberTypes)
        out.push_back(static_cast<char>(t.binaryType));
    for (const nrbf::TypeInfo& t : info.memberTypes) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            out.push_back(static_cast<char>(t.primitive));
            break;
        case BinaryType::SystemClass:
            HeaderText(out, t.className);
            break;
        case BinaryType::Class:
            HeaderText(out, t.className);
            HeaderI32(out, LibraryId);
            break;
        // The remaining kinds, strings among them, have no extra details. Nothing may be written
        // for them, or all that follows would shift.
        default:
            break;
        }
    }
    // A system class has its own record type without a library id; the other classes end their
    // description with one.
    if (!info.system) HeaderI32(out, LibraryId);
    return out;
}

// Hands out a reference to one static object. A call with a different library name replaces its
// contents in place, so a reader or writer must be finished with its headers before such a call.
const Headers& HeadersFor(const std::string& lib) {
    static Headers cached;
    if (cached.gameData.empty() || cached.library != lib) {
        SaveClasses c = SaveClasses::For(lib);
        // Built aside and moved in last, so an exception on the way leaves the cached set whole
        // and still matching its name.
        Headers h;
        h.library = lib;
        h.gameData = ClassHeader(*c.gameData);
        h.userData = ClassHeader(*c.userData);
        h.list = ClassHeader(*c.list);
        h.saveData = ClassHeader(*c.saveData);
        h.unlockType = ClassHeader(*c.unlockType);
        h.storageTail.push_back(static_cast<char>(BinaryType::Class));
        HeaderText(h.storageTail, c.saveDataElement.className);
        HeaderI32(h.storageTail, LibraryId);
        cached = std::move(h);
    }
    return cached;
}

// ---- ids ----

// Texts already written and their ids: open addressing over views of the texts.
class TextIds {
  public:
    // The table length must stay a power of two, as the probing masks with length minus one. It
    // starts at 64 or at the first doubling that holds twice the expected count: 100 expected
    // texts give 256 slots.
    explicit TextIds(size_t expected) {
        size_t n = 64;
        while (n < expected * 2)
            n *= 2;
        slots_.resize(n);
    }
    // The id of `text`, or 0.
    int32_t Find(std::string_view text, uint64_t hash) const {
        // Starts at the slot the low hash bits name and steps on, wrapping at the end. The search
        // ends because Add keeps at least half of the slots free, so a free one is met sooner or
        // later.
        for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.id == 0) return 0;
            if (s.hash == hash && s.text == text) return s.id;
        }
    }
    // Does not look for an equal text, so the caller must have had 0 from Find first. With 64
    // slots the table takes 32 texts and doubles before the 33rd goes in.
    void Add(std::string_view text, uint64_t hash, int32_t id) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Place({text, hash, id});
        ++used_;
    }
    static uint64_t Hash(std::string_view text) {
        uint64_t h = 1469598103934665603ull;
        for (char c : text)
            h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        // The slot index uses just the low bits, so the high ones are folded down into them. Two
        // texts with the same hash are still told apart, because Find compares the texts as well.
        return h ^ (h >> 29);
    }

  private:
    struct Slot {
        // Not a copy: the characters must outlive the table and stay where they are. The writer's
        // views point into the GameData being saved, the reader's into the input bytes.
        std::string_view text;
        uint64_t hash = 0;
        // Zero marks a free slot, which works because Ids starts counting at 1.
        int32_t id = 0;
    };
    void Place(const Slot& slot) {
        size_t i = slot.hash & (slots_.size() - 1);
        while (slots_[i].id != 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
    // A text's place depends on the table length, so each used slot is placed again under the new
    // mask. After the swap, `old` holds the former slots.
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.id != 0) Place(s);
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// The writer's id counter: one counter for objects, strings and libraries; every look-up but
// a repeat of the one just before moves it on, and a new key takes its value.
class Ids {
  public:
    explicit Ids(size_t expectedTexts) : texts_(expectedTexts) {}

    // The handle is not checked against earlier ones; asking twice for the same object must go
    // through KnownObject, or it would get a second id.
    int32_t NewObject(uint64_t handle) {
        int32_t id = Take();
        Remember(Kind::Object, handle, {}, id);
        return id;
    }
    // Looking up a known object returns its old id yet uses up a number, unless it was also the
    // look-up just before. Say the shared storage got 20: a second empty list right after it
    // leaves the counter at 21. If a filled list takes 21 in between, the next empty list still
    // gets 20 but uses up 22, and the next new object is 23.
    int32_t KnownObject(uint64_t handle, int32_t id) {
        if (prevKind_ == Kind::Object && prevHandle_ == handle) return prevId_;
        Take();
        Remember(Kind::Object, handle, {}, id);
        return id;
    }
    int32_t NewLibrary(std::string_view name) {
        int32_t id = Take();
        Remember(Kind::Library, 0, name, id);
        return id;
    }
    // Gives the negative id of an object written in place inside its owner. The number is used up,
    // but the remembered key stays, so a text equal to the one looked up before this call still
    // counts as a direct repeat.
    int32_t Inline() { return -Take(); }
    // Follows the same rule as KnownObject, with the text as key. From a counter of 10, the texts
    // A, B, A give 10, 11, 10 and leave the counter at 13, while A, A gives 10, 10 and leaves it
    // at 11.
    int32_t Text(std::string_view text, bool& isNew) {
        if (prevKind_ == Kind::String && prevText_ == text) {
            isNew = false;
            return prevId_;
        }
        uint64_t hash = TextIds::Hash(text);
        int32_t id = texts_.Find(text, hash);
        isNew = id == 0;
        if (isNew) {
            // Peek can throw, so it runs before the table is changed; the Take below then hands
            // out this same number.
            id = Peek();
            texts_.Add(text, hash, id);
        }
        Take();
        Remember(Kind::String, 0, text, id);
        return id;
    }

  private:
    enum class Kind { None, Object, String, Library };
    int32_t Peek() const {
        // The counter has 64 bits so that it can step past INT32_MAX without overflow. That last
        // id is still given out, and the next request throws.
        if (counter_ > INT32_MAX) throw nrbf::FormatError("too many objects");
        return static_cast<int32_t>(counter_);
    }
    int32_t Take() {
        int32_t id = Peek();
        ++counter_;
        return id;
    }
    void Remember(Kind kind, uint64_t handle, std::string_view text, int32_t id) {
        prevKind_ = kind;
        prevHandle_ = handle;
        prevText_ = text;
        prevId_ = id;
    }

    int64_t counter_ = 1;
    Kind prevKind_ = Kind::None;
    uint64_t prevHandle_ = 0;
    std::string_view prevText_;
    int32_t prevId_ = 0;
    TextIds texts_;
};

// Object handles of the graph ToDocument builds, for the repeat rule: only the shared empty
// storage is ever asked for twice.
constexpr uint64_t SharedStorage = 1;

size_t ItemCount(const GameData& data) {
    size_t n = 0;
    for (const auto& l : GameData::Lists())
        n += (data.*l.items).size();
    return n;
}

// ---- writing ----

class DirectWriter {
  public:
    // Both sizes are starting guesses, as the buffer and the text table grow when needed. The
    // headers and the data are held by reference and must last until Run returns.
    DirectWriter(const GameData& data, const Headers& headers)
        : data_(data), h_(headers), out_(Estimate(data)), ids_(ItemCount(data) * 2 + 16) {}

    // Writes the records breadth first: an object gets its id where it is first referred to, and
    // its record follows once those referred to earlier are out. That gives root, user, lists,
    // gift flags, storages, items. Taking an id earlier or later changes the numbers after it, so
    // the order of the calls on ids_ matters as much as the order of the bytes. A writer can run
    // once.
    std::vector<uint8_t> Run() {
        int32_t rootId = ids_.NewObject(0);
        out_.U8(Rec(RecordType::SerializedStreamHeader));
        out_.I32(rootId);
        out_.I32(-1);
        out_.I32(1);
        out_.I32(0);
        // The root took 1, so this gives 2, the number already built into the class headers as
        // LibraryId. No other id may be taken before it.
        int32_t lib = ids_.NewLibrary(h_.library);
        out_.U8(Rec(RecordType::BinaryLibrary));
        out_.I32(lib);
        out_.Text(h_.library);

        out_.U8(Rec(RecordType::ClassWithMembersAndTypes));
        out_.I32(rootId);
        out_.Raw(h_.gameData.data(), h_.gameData.size());
        int32_t userId = 0;
        if (data_.user) {
            userId = ids_.NewObject(Handle());
            Reference(userId);
        } else {
            // A missing user takes no id, so the lists then have ids 3 to 10; with a user they
            // have 4 to 11.
            out_.U8(Rec(RecordType::ObjectNull));
        }
        // The fixed length of eight, here and in the storage table, has to match GameData::Lists()
        // and the members in the root's class header.
        int32_t listIds[8];
        for (int32_t& id : listIds) {
            id = ids_.NewObject(Handle());
            Reference(id);
        }

        int32_t giftId = 0;
        if (data_.user) giftId = User(*data_.user, userId);

        // The lists, and the storage arrays in the order they were first referred to.
        struct Storage {
            int32_t id;
            const std::vector<SaveData>* items;
        };
        Storage storages[8];
        size_t storageCount = 0;
        int32_t sharedId = 0;
        const auto& lists = GameData::Lists();
        for (size_t i = 0; i < lists.size(); ++i) {
            const std::vector<SaveData>& items = data_.*lists[i].items;
            if (i == 0) {
                out_.U8(Rec(RecordType::SystemClassWithMembersAndTypes));
                out_.I32(listIds[0]);
                out_.Raw(h_.list.data(), h_.list.size());
            } else {
                // Later lists name the first list's id in place of the class description, so the
                // first list's record must come before them.
                out_.U8(Rec(RecordType::ClassWithId));
                out_.I32(listIds[i]);
                out_.I32(listIds[0]);
            }
            int32_t storage;
            if (items.empty()) {
                if (sharedId == 0) {
                    // All empty lists point to one storage array, which is entered in the table
                    // once. Its id is never 0, so sharedId doubles as the sign that it exists.
                    storage = sharedId = ids_.NewObject(SharedStorage);
                    storages[storageCount++] = {storage, &items};
                } else {
                    storage = ids_.KnownObject(SharedStorage, sharedId);
                }
            } else {
                storage = ids_.NewObject(Handle());
                storages[storageCount++] = {storage, &items};
            }
            Reference(storage);
            // Goes out twice, as the list's size and as its version: a .NET list filled by adding
            // counts one version step per item.
            auto count = static_cast<int32_t>(items.size());
            out_.I32(count);
            out_.I32(count);
        }

        // The flags are referred to from the user's record, which is written when the lists
        // already have their turn, so the array comes after the lists and before their storages.
        if (giftId != 0) {
            const std::vector<bool>& flags = *data_.user->isGiftOpened;
            out_.U8(Rec(RecordType::ArraySinglePrimitive));
            out_.I32(giftId);
            out_.I32(static_cast<int32_t>(flags.size()));
            out_.U8(static_cast<uint8_t>(PrimitiveType::Boolean));
            for (bool f : flags)
                out_.U8(f ? 1 : 0);
        }

        // Item ids are all taken while the storages are written, before any item's texts take
        // theirs, and are kept here for the second pass.
        std::vector<int32_t> itemIds;
        itemIds.reserve(ItemCount(data_));
        for (size_t s = 0; s < storageCount; ++s) {
            const std::vector<SaveData>& items = *storages[s].items;
            int32_t capacity = GameDataCodec::ListCapacity(items.size());
            out_.U8(Rec(RecordType::BinaryArray));
            out_.I32(storages[s].id);
            out_.U8(static_cast<uint8_t>(nrbf::ArrayShape::Single));
            out_.I32(1);
            out_.I32(capacity);
            out_.Raw(h_.storageTail.data(), h_.storageTail.size());
            for (size_t i = 0; i < items.size(); ++i) {
                itemIds.push_back(ids_.NewObject(Handle()));
                Reference(itemIds.back());
            }
            // The array is as long as the list's capacity, not its count. With five items in eight
            // slots, five references are followed by one record standing for three nulls.
            Nulls(static_cast<size_t>(capacity) - items.size());
        }

        size_t next = 0;
        // Must walk the storages in the same order as the loop above, since `next` pairs each item
        // with its id by position alone.
        for (size_t s = 0; s < storageCount; ++s)
            for (const SaveData& d : *storages[s].items)
                Item(d, itemIds[next++]);
        out_.U8(Rec(RecordType::MessageEnd));
        return out_.Take();
    }

  private:
    // 4096 bytes for the fixed part, then 64 plus the text lengths for each item: texts of 5, 3, 0
    // and 12 bytes count as 84. A low guess costs a regrowth, not correctness.
    static size_t Estimate(const GameData& data) {
        size_t n = 4096;
        for (const auto& l : GameData::Lists())
            for (const SaveData& d : data.*l.items)
                n += 64 + d.name.value_or("").size() + d.id.value_or("").size() +
                     d.idThumb.value_or("").size() + d.description.value_or("").size();
        return n;
    }

    // A fresh handle for an object that is asked for once.
    uint64_t Handle() { return nextHandle_++; }

    void Reference(int32_t id) {
        out_.U8(Rec(RecordType::MemberReference));
        out_.I32(id);
    }

    // Picks the shortest record for a run of nulls: one has a record of its own, 2 to 255 put the
    // count in a byte, and 256 or more need four bytes. ExpectNulls has to draw the same borders.
    void Nulls(size_t n) {
        if (n == 0) return;
        if (n == 1) {
            out_.U8(Rec(RecordType::ObjectNull));
        } else if (n < 256) {
            out_.U8(Rec(RecordType::ObjectNullMultiple256));
            out_.U8(static_cast<uint8_t>(n));
        } else {
            out_.U8(Rec(RecordType::ObjectNullMultiple));
            out_.I32(static_cast<int32_t>(n));
        }
    }

    // A null text writes a null record and leaves the id counter alone. An empty text is a real
    // text: it gets an id and can be referred to later.
    void String(const std::optional<std::string>& s) {
        if (!s) {
            out_.U8(Rec(RecordType::ObjectNull));
            return;
        }
        bool isNew = false;
        int32_t id = ids_.Text(*s, isNew);
        if (isNew) {
            out_.U8(Rec(RecordType::BinaryObjectString));
            out_.I32(id);
            out_.Text(*s);
        } else {
            Reference(id);
        }
    }

    // Returns the id of the gift flags array, 0 when it is null.
    int32_t User(const UserData& u, int32_t id) {
        out_.U8(Rec(RecordType::ClassWithMembersAndTypes));
        out_.I32(id);
        out_.Raw(h_.userData.data(), h_.userData.size());
        int32_t giftId = 0;
        // The layout's order is the order of the values in the record, so it has to agree with the
        // member order in the userData header.
        for (const auto& f : UserDataLayout::Fields()) {
            std::visit(
                [&](auto p) {
                    const auto& field = u.*p;
                    using T = std::decay_t<decltype(field)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        out_.U8(field ? 1 : 0);
                    } else if constexpr (std::is_same_v<T, int32_t>) {
                        out_.I32(field);
                    } else if constexpr (std::is_same_v<T, int64_t>) {
                        out_.I64(field);
                    } else if constexpr (std::is_same_v<T, float>) {
                        // Copying the bits keeps the exact value, negative zero and the payload of
                        // a NaN included.
                        uint32_t bits;
                        std::memcpy(&bits, &field, 4);
                        out_.Le(bits, 4);
                    } else if constexpr (std::is_same_v<T, double>) {
                        uint64_t bits;
                        std::memcpy(&bits, &field, 8);
                        out_.Le(bits, 8);
                    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                        String(field);
                    } else if constexpr (std::is_same_v<T, DateTime>) {
                        out_.I64(field.ToRaw());
                    } else {
                        // What remains is the optional list of gift flags. Just a reference is
                        // written here; Run writes the array itself later under the returned id.
                        if (!field) {
                            out_.U8(Rec(RecordType::ObjectNull));
                        } else {
                            giftId = ids_.NewObject(Handle());
                            Reference(giftId);
                        }
                    }
                },
                f.pointer);
        }
        return giftId;
    }

    void Item(const SaveData& d, int32_t id) {
        // The first item carries the class description and later ones name its id. Zero means that
        // none has been written yet.
        if (firstItem_ == 0) {
            firstItem_ = id;
            out_.U8(Rec(RecordType::ClassWithMembersAndTypes));
            out_.I32(id);
            out_.Raw(h_.saveData.data(), h_.saveData.size());
        } else {
            out_.U8(Rec(RecordType::ClassWithId));
            out_.I32(id);
            out_.I32(firstItem_);
        }
        String(d.name);
        String(d.id);
        String(d.idThumb);
        out_.I32(d.index);
        String(d.description);
        // The id has to be taken after the description's text, because texts and inline objects
        // share the counter. Suppose name gets 40, id gets 41, the thumb is null and the
        // description equals the name: the description refers to 40 but uses up 42, and this
        // object becomes -43.
        int32_t unlock = ids_.Inline();
        if (firstUnlock_ == 0) {
            firstUnlock_ = unlock;
            out_.U8(Rec(RecordType::ClassWithMembersAndTypes));
            out_.I32(unlock);
            out_.Raw(h_.unlockType.data(), h_.unlockType.size());
        } else {
            out_.U8(Rec(RecordType::ClassWithId));
            out_.I32(unlock);
            out_.I32(firstUnlock_);
        }
        out_.I32(static_cast<int32_t>(d.unlockType));
        out_.I32(d.unlockPrice);
        out_.U8(d.isUnlocked ? 1 : 0);
        out_.U8(d.isSelected ? 1 : 0);
        out_.I32(d.count);
        out_.I32(d.countHit);
        out_.I32(d.unlockPay);
    }

    const GameData& data_;
    const Headers& h_;
    Out out_;
    Ids ids_;
    uint64_t nextHandle_ = 2; // 0: the root, 1: the shared empty storage
    int32_t firstItem_ = 0;
    int32_t firstUnlock_ = 0;
};

// ---- reading ----

// The input is not laid out as the writer lays out a GameData: the document path decides.
struct NotDirect {};

// Repeats the writer's walk with an id counter of its own and compares the input with what the
// writer would have put there. Each id, header and null run must match exactly; just the data
// values are taken as they come. A mismatch throws NotDirect and the partly filled result is
// dropped.
class DirectReader {
  public:
    // The limits grow with the input: 1000 bytes allow 8096 values and 73536 units of copying. The
    // fixed parts leave room for small files.
    DirectReader(std::span<const uint8_t> bytes, const Headers& headers)
        : in_(bytes), h_(headers), ids_(bytes.size() / 64 + 16), valuesBudget_(bytes.size() * 4 + 4096),
          copyBudget_(bytes.size() * 8 + 65536) {}

    GameData Run() {
        Expect(Rec(RecordType::SerializedStreamHeader));
        int32_t rootId = ids_.NewObject(0);
        ExpectI32(rootId);
        ExpectI32(-1);
        ExpectI32(1);
        ExpectI32(0);
        Expect(Rec(RecordType::BinaryLibrary));
        ExpectI32(ids_.NewLibrary(h_.library));
        if (Text() != h_.library) throw NotDirect{};

        Expect(Rec(RecordType::ClassWithMembersAndTypes));
        ExpectI32(rootId);
        ExpectBytes(h_.gameData);
        Values(1 + 8);
        GameData data;
        // Clears whatever GameData's constructor may have set, so that a null user in the file
        // stays null.
        data.user.reset();
        int32_t userId = 0;
        if (Peek() == Rec(RecordType::ObjectNull)) {
            ++pos_;
        } else {
            // The id is taken after the null check, as in the writer; taking it for a null user
            // would put all later ids off by one.
            userId = ids_.NewObject(Handle());
            ExpectReference(userId);
        }
        int32_t listIds[8];
        for (int32_t& id : listIds) {
            id = ids_.NewObject(Handle());
            ExpectReference(id);
        }

        int32_t giftId = 0;
        if (userId != 0) data.user = User(userId, giftId);

        struct Storage {
            int32_t id;
            int32_t size;
            std::vector<SaveData>* items;
        };
        Storage storages[8];
        size_t storageCount = 0;
        int32_t sharedId = 0;
        const auto& lists = GameData::Lists();
        for (size_t i = 0; i < lists.size(); ++i) {
            if (i == 0) {
                Expect(Rec(RecordType::SystemClassWithMembersAndTypes));
                ExpectI32(listIds[0]);
                ExpectBytes(h_.list);
            } else {
                Expect(Rec(RecordType::ClassWithId));
                ExpectI32(listIds[i]);
                ExpectI32(listIds[0]);
            }
            Values(3);
            Expect(Rec(RecordType::MemberReference));
            // Cannot be checked yet, because the id to expect depends on the size that follows: an
            // empty list must point to the shared storage, a filled one to a new array.
            int32_t storage = I32();
            int32_t size = I32();
            // The second number is the list's version. A list that was also changed in other ways
            // can have a version unlike its size, and goes to the document path.
            if (size < 0 || I32() != size) throw NotDirect{};
            std::vector<SaveData>* items = &(data.*lists[i].items);
            int32_t expected;
            if (size == 0) {
                if (sharedId == 0) {
                    expected = sharedId = ids_.NewObject(SharedStorage);
                    storages[storageCount++] = {expected, 0, items};
                } else {
                    expected = ids_.KnownObject(SharedStorage, sharedId);
                }
            } else {
                expected = ids_.NewObject(Handle());
                storages[storageCount++] = {expected, size, items};
            }
            if (storage != expected) throw NotDirect{};
        }

        if (giftId != 0) {
            Expect(Rec(RecordType::ArraySinglePrimitive));
            ExpectI32(giftId);
            int32_t length = I32();
            if (length < 0) throw NotDirect{};
            Expect(static_cast<uint8_t>(PrimitiveType::Boolean));
            auto n = static_cast<size_t>(length);
            // One byte per flag must really be there before the vector is made, so a large length
            // in a short file allocates nothing.
            Need(n);
            Values(n);
            // A vector<bool> packs eight flags into a byte, so the charge is an eighth of the
            // count plus a fixed part.
            Spend(n / 8 + 16);
            std::vector<bool> flags(n);
            for (size_t i = 0; i < n; ++i)
                flags[i] = in_[pos_ + i] != 0;
            pos_ += n;
            data.user->isGiftOpened = std::move(flags);
        }

        std::vector<int32_t> itemIds;
        for (size_t s = 0; s < storageCount; ++s) {
            auto size = static_cast<size_t>(storages[s].size);
            int32_t capacity = GameDataCodec::ListCapacity(size);
            Expect(Rec(RecordType::BinaryArray));
            ExpectI32(storages[s].id);
            Expect(static_cast<uint8_t>(nrbf::ArrayShape::Single));
            ExpectI32(1);
            ExpectI32(capacity);
            ExpectBytes(h_.storageTail);
            // Each item takes five bytes here and more in its record.
            if (size > Remaining() / 5) throw NotDirect{};
            // Counts the null slots too, since the whole capacity is part of the array.
            Values(static_cast<size_t>(capacity));
            itemIds.reserve(itemIds.size() + size);
            for (size_t i = 0; i < size; ++i) {
                itemIds.push_back(ids_.NewObject(Handle()));
                ExpectReference(itemIds.back());
            }
            ExpectNulls(static_cast<size_t>(capacity) - size);
        }

        size_t next = 0;
        for (size_t s = 0; s < storageCount; ++s) {
            std::vector<SaveData>& items = *storages[s].items;
            // The size was held against the remaining bytes when the storage was read, so this
            // allocation is bounded by the input. The pointer leads into `data`, which must stay
            // in place until the loop ends.
            items.resize(static_cast<size_t>(storages[s].size));
            for (SaveData& d : items)
                Item(d, itemIds[next++]);
        }
        Expect(Rec(RecordType::MessageEnd));
        return data;
    }

  private:
    // ---- bytes ----
    size_t Remaining() const { return in_.size() - pos_; }
    // Compares with what is left rather than adding n to pos_, so a huge n cannot wrap around.
    void Need(size_t n) const {
        if (n > Remaining()) throw NotDirect{};
    }
    uint8_t Peek() const {
        Need(1);
        return in_[pos_];
    }
    uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    void Expect(uint8_t b) {
        if (U8() != b) throw NotDirect{};
    }
    // Goes from the last byte down so that the first ends up lowest: 02 01 00 00 reads as 258.
    uint64_t Le(int size) {
        Need(static_cast<size_t>(size));
        uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | in_[pos_ + static_cast<size_t>(i)];
        pos_ += static_cast<size_t>(size);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Le(4))); }
    int64_t I64() { return static_cast<int64_t>(Le(8)); }
    void ExpectI32(int32_t v) {
        if (I32() != v) throw NotDirect{};
    }
    void ExpectBytes(const std::string& bytes) {
        Need(bytes.size());
        if (std::memcmp(in_.data() + pos_, bytes.data(), bytes.size()) != 0) throw NotDirect{};
        pos_ += bytes.size();
    }
    void ExpectReference(int32_t id) {
        Expect(Rec(RecordType::MemberReference));
        ExpectI32(id);
    }
    void ExpectNulls(size_t n) {
        if (n == 0) return;
        if (n == 1) {
            Expect(Rec(RecordType::ObjectNull));
        } else if (n < 256) {
            Expect(Rec(RecordType::ObjectNullMultiple256));
            Expect(static_cast<uint8_t>(n));
        } else {
            Expect(Rec(RecordType::ObjectNullMultiple));
            ExpectI32(static_cast<int32_t>(n));
        }
    }
    // The shortest form of the length, as the writer gives it.
    std::string_view Text() {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift >= 35) throw NotDirect{};
            uint8_t b = U8();
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                // A closing zero byte means a padded length, such as 85 00 for 5 where the writer
                // puts 05. A lone 00 is the empty text and is accepted.
                if (b == 0 && shift > 0) throw NotDirect{};
                break;
            }
        }
        if (length > INT32_MAX) throw NotDirect{};
        Need(length);
        std::string_view s(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // The reader's bound on members and slots, and the copy's bound on what it builds: past
    // either, the document path refuses the file and says why.
    void Values(size_t n) {
        if (n > valuesBudget_) throw NotDirect{};
        valuesBudget_ -= n;
    }
    void Spend(size_t n) {
        if (n > copyBudget_) throw NotDirect{};
        copyBudget_ -= n;
    }

    uint64_t Handle() { return nextHandle_++; }

    std::optional<std::string> String() {
        uint8_t type = U8();
        if (type == Rec(RecordType::ObjectNull)) return std::nullopt;
        bool isNew = false;
        if (type == Rec(RecordType::BinaryObjectString)) {
            int32_t id = I32();
            std::string_view text = Text();
            // The text must be new as well as carry the expected id: the writer would have put a
            // reference for a text it had already written, so a second full copy is not its
            // layout.
            if (ids_.Text(text, isNew) != id || !isNew) throw NotDirect{};
            texts_.push_back({id, text});
            Spend(text.size() + 16);
            return std::string(text);
        }
        if (type != Rec(RecordType::MemberReference)) throw NotDirect{};
        int32_t id = I32();
        // Ids are handed out rising, so the texts are sorted by id.
        auto it = std::lower_bound(texts_.begin(), texts_.end(), id,
                                   [](const KnownText& t, int32_t v) { return t.id < v; });
        if (it == texts_.end() || it->id != id) throw NotDirect{};
        // Needed even though the text is already found, because the look-up moves the counter just
        // as it did in the writer. Without it the ids after a repeated text would no longer match.
        if (ids_.Text(it->text, isNew) != id || isNew) throw NotDirect{};
        // Charged for each reference, not once per text: a reference takes five bytes, but each
        // one makes a new copy. Referring 100 times to a 1000-byte text costs 101600.
        Spend(it->text.size() + 16);
        return std::string(it->text);
    }

    UserData User(int32_t id, int32_t& giftId) {
        Expect(Rec(RecordType::ClassWithMembersAndTypes));
        ExpectI32(id);
        ExpectBytes(h_.userData);
        Values(UserDataLayout::Fields().size());
        Spend(256);
        UserData u;
        for (const auto& f : UserDataLayout::Fields()) {
            std::visit(
                [&](auto p) {
                    auto& field = u.*p;
                    using T = std::decay_t<decltype(field)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        field = U8() != 0;
                    } else if constexpr (std::is_same_v<T, int32_t>) {
                        field = I32();
                    } else if constexpr (std::is_same_v<T, int64_t>) {
                        field = I64();
                    } else if constexpr (std::is_same_v<T, float>) {
                        auto bits = static_cast<uint32_t>(Le(4));
                        std::memcpy(&field, &bits, 4);
                    } else if constexpr (std::is_same_v<T, double>) {
                        uint64_t bits = Le(8);
                        std::memcpy(&field, &bits, 8);
                    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                        field = String();
                    } else if constexpr (std::is_same_v<T, DateTime>) {
                        auto moment = DateTime::FromRaw(I64());
                        // Raw values that DateTime does not accept are left to the document path,
                        // which then decides the outcome.
                        if (!moment) throw NotDirect{};
                        field = *moment;
                    } else {
                        field.reset();
                        if (Peek() == Rec(RecordType::ObjectNull)) {
                            ++pos_;
                        } else {
                            // Set just when the array is present; otherwise the caller's 0 stays
                            // and Run expects no array record.
                            giftId = ids_.NewObject(Handle());
                            ExpectReference(giftId);
                        }
                    }
                },
                f.pointer);
        }
        return u;
    }

    void Item(SaveData& d, int32_t id) {
        if (firstItem_ == 0) {
            firstItem_ = id;
            Expect(Rec(RecordType::ClassWithMembersAndTypes));
            ExpectI32(id);
            ExpectBytes(h_.saveData);
        } else {
            Expect(Rec(RecordType::ClassWithId));
            ExpectI32(id);
            ExpectI32(firstItem_);
        }
        // The twelve members of an item; the value inside its unlock type is counted separately
        // below. The charge of 64 stands for the item itself, and its texts are charged in String.
        Values(12);
        Spend(64);
        // The reads must keep the order of DirectWriter::Item, both for the values and for the ids
        // the texts take.
        d.name = String();
        d.id = String();
        d.idThumb = String();
        d.index = I32();
        d.description = String();
        int32_t unlock = ids_.Inline();
        if (firstUnlock_ == 0) {
            firstUnlock_ = unlock;
            Expect(Rec(RecordType::ClassWithMembersAndTypes));
            ExpectI32(unlock);
            ExpectBytes(h_.unlockType);
        } else {
            Expect(Rec(RecordType::ClassWithId));
            ExpectI32(unlock);
            ExpectI32(firstUnlock_);
        }
        Values(1);
        d.unlockType = static_cast<UnlockType>(I32());
        d.unlockPrice = I32();
        d.isUnlocked = U8() != 0;
        d.isSelected = U8() != 0;
        d.count = I32();
        d.countHit = I32();
        d.unlockPay = I32();
    }

    struct KnownText {
        int32_t id;
        std::string_view text;
    };

    std::span<const uint8_t> in_;
    const Headers& h_;
    size_t pos_ = 0;
    Ids ids_;
    // Holds each distinct text once, in rising id order, which the binary search in String depends
    // on.
    std::vector<KnownText> texts_;
    size_t valuesBudget_;
    size_t copyBudget_;
    // Starts above the handles of the root (0) and the shared storage (1), as in the writer, so a
    // fresh object is never taken for either of them.
    uint64_t nextHandle_ = 2;
    int32_t firstItem_ = 0;
    int32_t firstUnlock_ = 0;
};

} // namespace

// The text table keeps views into `data`, so `data` must not change while this runs.
std::vector<uint8_t> GameDataCodec::Encode(const GameData& data) {
    DirectWriter writer(data, HeadersFor(SaveFormat::libraryName));
    return writer.Run();
}

GameData GameDataCodec::Decode(std::span<const uint8_t> bytes) {
    try {
        DirectReader reader(bytes, HeadersFor(SaveFormat::libraryName));
        return reader.Run();
    } catch (const NotDirect&) {
        // Starts again from the first byte, with nothing carried over from the direct attempt.
        // Other exceptions are not caught here and reach the caller.
        return DecodeViaDocument(bytes);
    }
}
