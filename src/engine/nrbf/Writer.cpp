/*
 * Serialises an object graph through a queue: Run seeds it with the root, and Member appends an
 * object on its first reference, so only value-type classes recurse. Ids come from one running
 * counter, which makes the order of look-ups part of the output: moving a call changes the bytes.
 * RegisterLibrary emits a record of its own, so it has to run before the record that names the
 * library is begun. Null array slots are only counted until the next record or the end of the
 * array writes them out.
 */
#include "engine/nrbf/Writer.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nrbf {
namespace {

// Bounds the recursion between WriteClass and Member. A queued object or an array starts at depth
// 0 and may hold 64 nested value types; one more throws, which also stops a value type that
// contains itself.
constexpr int MaxInlineDepth = 64;

// Holds the state of a single message. Ids and tables are not reset and Run moves the buffer out,
// so an instance serves one Run.
class MessageWriter {
  public:
    explicit MessageWriter(const Document& doc) : doc_(doc) {}

    std::vector<uint8_t> Run() {
        out_.reserve(256 + doc_.objects.size() * 32);
        if (!doc_.root.IsObject() || doc_.root.index() >= doc_.objects.size())
            throw FormatError("the document has no root object");
        // The root's look-up comes first, so it takes id 1.
        Handle root = doc_.root.index();
        bool isNew = false;
        int32_t rootId = ObjectId(root, isNew);
        queue_.push_back(root);
        Byte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
        // WriteClass registers the libraries of member values before the object's own, so without
        // this call the root's library could get a later id and a later place in the stream.
        RegisterLibraryOf(root);
        while (!queue_.empty()) {
            Handle h = queue_.front();
            queue_.pop_front();
            // Handles are queued only after ObjectId has entered them, so at() finds each one.
            int32_t id = objectIds_.at(h);
            if (std::holds_alternative<ClassObject>(doc_.objects[h].body))
                WriteClass(h, id, 0);
            else
                WriteArray(h, id);
        }
        Record(RecordType::MessageEnd);
        return std::move(out_);
    }

  private:
    // Part of the memory of the previous look-up: it keeps a string and a library with equal text
    // apart, and None keeps the first look-up from counting as a repeat.
    enum class KeyKind { None, Object, String, Library };

    // ---- ids ----
    int32_t NextId() {
        // The counter is 64 bits wide, so it can step past INT32_MAX without overflow and be
        // caught here. Advancing it is left to the callers.
        if (currentId_ > INT32_MAX) throw FormatError("too many objects");
        return static_cast<int32_t>(currentId_);
    }

    // One id look-up of the formatter: new keys take the counter's value; every look-up but a
    // repeat of the previous one moves the counter on.
    template <class Map, class K>
    int32_t LookUp(Map& map, const K& key, KeyKind kind, uint64_t handle, std::string_view text,
                   bool& isNew) {
        // Looking up new A, A, new B, A, new C gives 1, 1, 2, 1, 4: the immediate repeat is free,
        // while the later return to A uses up 3.
        if (prevKind_ == kind && prevHandle_ == handle && prevText_ == text) {
            isNew = false;
            return prevId_;
        }
        int32_t id;
        auto it = map.find(key);
        if (it == map.end()) {
            id = NextId();
            map.emplace(key, id);
            isNew = true;
        } else {
            id = it->second;
            isNew = false;
        }
        ++currentId_;
        prevKind_ = kind;
        prevHandle_ = handle;
        prevText_ = text;
        prevId_ = id;
        return id;
    }

    // Objects are told apart by handle with empty text, strings by text with handle 0.
    int32_t ObjectId(Handle h, bool& isNew) { return LookUp(objectIds_, h, KeyKind::Object, h, {}, isNew); }
    int32_t StringId(std::string_view s, bool& isNew) {
        return LookUp(stringIds_, s, KeyKind::String, 0, s, isNew);
    }
    // With the counter at 5 this returns -5 and moves on to 6. The id is not entered in
    // objectIds_, so a value type met twice is written out twice, and the previous look-up stays
    // remembered.
    int32_t InlineId() {
        int32_t id = -NextId();
        ++currentId_;
        return id;
    }

    // Writes the library record the first time a name is seen. A known name returns before LookUp,
    // so it neither moves the counter nor changes the remembered look-up.
    int32_t RegisterLibrary(const std::string& name) {
        // Nearly every look-up is for the library asked for just before.
        if (lastLibrary_ && *lastLibrary_ == name) return lastLibraryId_;
        auto it = libraryIds_.find(name);
        if (it != libraryIds_.end()) {
            lastLibrary_ = &name;
            lastLibraryId_ = it->second;
            return it->second;
        }
        bool isNew = false;
        int32_t id = LookUp(libraryIds_, std::string_view(name), KeyKind::Library, 0, name, isNew);
        Record(RecordType::BinaryLibrary);
        I32(id);
        Text(name);
        lastLibrary_ = &name;
        lastLibraryId_ = id;
        return id;
    }

    // Used while a record is half written, where a library record must not be inserted; hence it
    // throws instead of registering the name.
    int32_t LibraryId(const std::string& name) const {
        auto it = libraryIds_.find(name);
        if (it == libraryIds_.end()) throw FormatError("library not written: " + name);
        return it->second;
    }

    // Covers only the object's own class or element type. A class without info is passed over here
    // and refused by WriteClass.
    void RegisterLibraryOf(Handle h) {
        const Object& o = doc_.objects[h];
        if (auto* c = std::get_if<ClassObject>(&o.body)) {
            if (c->info && !c->info->system) RegisterLibrary(c->info->library);
        } else {
            const TypeInfo& e = std::get<ArrayObject>(o.body).elementType;
            if (e.binaryType == BinaryType::Class) RegisterLibrary(e.library);
        }
    }

    // The class's own library goes before those of its members, which fixes the order of new
    // library ids.
    void RegisterLibraries(const ClassInfo& info) {
        if (!info.system) RegisterLibrary(info.library);
        for (const TypeInfo& t : info.memberTypes)
            if (t.binaryType == BinaryType::Class) RegisterLibrary(t.library);
    }

    // ---- bytes ----
    void Byte(uint8_t b) { out_.push_back(b); }
    // Low byte first: 0x0102 with size 4 becomes 02 01 00 00.
    void LittleEndian(uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { LittleEndian(static_cast<uint32_t>(v), 4); }
    // The prefix is the length in bytes, seven bits at a time from the low end, with the high bit
    // set while more follow: 300 becomes AC 02. The do-while makes an empty string write a single
    // 0.
    void Text(std::string_view s) {
        if (s.size() > INT32_MAX) throw FormatError("string too long");
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            Byte(n ? (b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // Puts six bits in each continuation byte: U+00E9 becomes C3 A9.
    void Utf8(char32_t cp) {
        if (cp < 0x80) {
            Byte(static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
            Byte(static_cast<uint8_t>(0xC0 | (cp >> 6)));
            Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            Byte(static_cast<uint8_t>(0xE0 | (cp >> 12)));
            Byte(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x200000) {
            Byte(static_cast<uint8_t>(0xF0 | (cp >> 18)));
            Byte(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            throw FormatError("character out of range");
        }
    }

    // Every record first settles the null slots that are still pending.
    void Record(RecordType t) {
        FlushNulls();
        Byte(static_cast<uint8_t>(t));
    }
    // One null has a record without a count, 2 to 255 use a one-byte count, and 256 or more a
    // four-byte count.
    void FlushNulls() {
        if (pendingNulls_ == 0) return;
        size_t n = pendingNulls_;
        pendingNulls_ = 0;
        if (n == 1) {
            Byte(static_cast<uint8_t>(RecordType::ObjectNull));
        } else if (n < 256) {
            Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
            Byte(static_cast<uint8_t>(n));
        } else {
            Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
            I32(static_cast<int32_t>(n));
        }
    }

    // Emits the bare value with no record in front, so the caller must already have settled
    // pending nulls and made the type known.
    void Raw(const Value& v, PrimitiveType t) {
        if (!v.IsPrimitive() || v.primitive() != t)
            throw FormatError(std::string("value is not a ") + PrimitiveName(t));
        switch (t) {
        case PrimitiveType::Boolean:
            Byte(v.bits() ? 1 : 0);
            break;
        case PrimitiveType::Char:
            Utf8(static_cast<char32_t>(v.bits()));
            break;
        case PrimitiveType::Decimal:
            Text(doc_.DecimalText(v));
            break;
        default:
            LittleEndian(v.bits(), FixedSize(t));
            break;
        }
    }

    // Adds the details that a type's tag byte leaves open; kinds in the default branch have none.
    // For a class type the library must be registered already.
    void TypeInfoBytes(const TypeInfo& t) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            Byte(static_cast<uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            Text(t.className);
            break;
        case BinaryType::Class:
            Text(t.className);
            I32(LibraryId(t.library));
            break;
        default:
            break;
        }
    }

    // ---- objects ----
    void WriteClassHeader(const ClassObject& c, int32_t id) {
        const ClassInfo& info = *c.info;
        auto known = classes_.find(info.name);
        // The pointer comparison spares the member-by-member one when both objects share their
        // ClassInfo. Equal names with different members fall through to a full record.
        if (known != classes_.end() &&
            (known->second.info == c.info || (known->second.info->memberNames == info.memberNames &&
                                              known->second.info->memberTypes == info.memberTypes))) {
            Record(RecordType::ClassWithId);
            I32(id);
            I32(known->second.id);
            return;
        }
        // Has to precede Record, since it may emit library records of its own.
        RegisterLibraries(info);
        Record(info.system ? RecordType::SystemClassWithMembersAndTypes
                           : RecordType::ClassWithMembersAndTypes);
        I32(id);
        Text(info.name);
        I32(static_cast<int32_t>(info.memberNames.size()));
        for (const std::string& n : info.memberNames)
            Text(n);
        // The tags of all members come first, and their details follow in a second pass.
        for (const TypeInfo& t : info.memberTypes)
            Byte(static_cast<uint8_t>(t.binaryType));
        for (const TypeInfo& t : info.memberTypes)
            TypeInfoBytes(t);
        if (!info.system) I32(LibraryId(info.library));
        // Only the first layout under a name is kept, so a differing one is written in full each
        // time. The id is negative if that first object was inline.
        if (known == classes_.end()) classes_.emplace(info.name, KnownClass{id, c.info});
    }

    void WriteClass(Handle h, int32_t id, int depth) {
        const auto& c = std::get<ClassObject>(doc_.objects[h].body);
        // These checks let the loops below index types, names and values with the same i.
        if (!c.info || !c.info->hasTypes || c.info->memberTypes.size() != c.info->memberNames.size())
            throw FormatError("class without member types");
        if (c.values.size() != c.info->memberNames.size())
            throw FormatError("class " + c.info->name + " has the wrong number of values");
        // The formatter asks for the libraries of member values before it writes the record.
        for (size_t i = 0; i < c.values.size(); ++i) {
            const TypeInfo& t = c.info->memberTypes[i];
            if (t.binaryType == BinaryType::Primitive || t.binaryType == BinaryType::String) continue;
            const Value& v = c.values[i];
            // A present value registers the library of its actual class, a null that of the
            // declared type. A bad index is skipped here and refused in Member.
            if (v.IsObject() && v.index() < doc_.objects.size())
                RegisterLibraryOf(v.index());
            else if (v.IsNull() && t.binaryType == BinaryType::Class)
                RegisterLibrary(t.library);
        }
        WriteClassHeader(c, id);
        for (size_t i = 0; i < c.values.size(); ++i)
            Member(c.info->memberTypes[i], c.values[i], depth);
    }

    void Member(const TypeInfo& t, const Value& v, int depth) {
        // The type is already in the class or array header, so the value needs no record.
        if (t.binaryType == BinaryType::Primitive) {
            FlushNulls();
            Raw(v, t.primitive);
            return;
        }
        switch (v.kind()) {
        case Value::Kind::Null:
            Record(RecordType::ObjectNull);
            return;
        case Value::Kind::String: {
            const std::string* s = doc_.AsString(v);
            if (!s) throw FormatError("bad string index");
            bool isNew = false;
            int32_t id = StringId(*s, isNew);
            if (isNew) {
                Record(RecordType::BinaryObjectString);
                I32(id);
                Text(*s);
            } else {
                Record(RecordType::MemberReference);
                I32(id);
            }
            return;
        }
        case Value::Kind::Primitive:
            // The declared type does not say which primitive this is, so the record carries its
            // type as well.
            if (!IsValuePrimitive(v.primitive())) throw FormatError("bad primitive");
            Record(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<uint8_t>(v.primitive()));
            Raw(v, v.primitive());
            return;
        case Value::Kind::Object: {
            if (v.index() >= doc_.objects.size()) throw FormatError("bad object index");
            const auto* c = std::get_if<ClassObject>(&doc_.objects[v.index()].body);
            // Value types bypass ObjectId and the queue and are written in place.
            if (c && c->valueType) {
                if (depth >= MaxInlineDepth) throw FormatError("value types nested too deeply");
                WriteClass(v.index(), InlineId(), depth + 1);
                return;
            }
            bool isNew = false;
            int32_t id = ObjectId(v.index(), isNew);
            // Queuing only new objects writes each once and lets cycles end.
            if (isNew) queue_.push_back(v.index());
            Record(RecordType::MemberReference);
            I32(id);
            return;
        }
        case Value::Kind::Reference:
            throw FormatError("unresolved reference");
        }
    }

    void WriteArray(Handle h, int32_t id) {
        const auto& a = std::get<ArrayObject>(doc_.objects[h].body);
        if (a.lengths.empty() || a.lengths.size() > 32) throw FormatError("bad array rank");
        // Lengths {2, 3} call for 6 elements; a zero length calls for none.
        uint64_t count = 1;
        for (int32_t n : a.lengths) {
            if (n < 0) throw FormatError("negative array length");
            count *= static_cast<uint64_t>(n);
        }
        if (count != a.elements.size()) throw FormatError("array lengths do not match its elements");
        bool offset = a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                      a.shape == ArrayShape::RectangularOffset;
        if (offset && a.lowerBounds.size() != a.lengths.size())
            throw FormatError("array lower bounds missing");
        const TypeInfo& e = a.elementType;
        if (e.binaryType == BinaryType::Class) RegisterLibrary(e.library);
        // Only one-dimensional arrays of shape Single get the compact records; other element types
        // and shapes need BinaryArray, which spells out shape, rank and element type.
        bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
        if (single && e.binaryType == BinaryType::Primitive) {
            Record(RecordType::ArraySinglePrimitive);
            I32(id);
            I32(a.lengths[0]);
            Byte(static_cast<uint8_t>(e.primitive));
        } else if (single && (e.binaryType == BinaryType::String || e.binaryType == BinaryType::Object)) {
            Record(e.binaryType == BinaryType::String ? RecordType::ArraySingleString
                                                      : RecordType::ArraySingleObject);
            I32(id);
            I32(a.lengths[0]);
        } else {
            Record(RecordType::BinaryArray);
            I32(id);
            Byte(static_cast<uint8_t>(a.shape));
            I32(static_cast<int32_t>(a.lengths.size()));
            for (int32_t n : a.lengths)
                I32(n);
            if (offset)
                for (int32_t b : a.lowerBounds)
                    I32(b);
            Byte(static_cast<uint8_t>(e.binaryType));
            TypeInfoBytes(e);
        }
        for (const Value& v : a.elements) {
            // A null in a primitive array is not counted but goes on to Raw, which rejects it.
            if (e.binaryType != BinaryType::Primitive && v.IsNull())
                ++pendingNulls_;
            else
                Member(e, v, 0);
        }
        // Settles a run that reaches the last slot, so no nulls carry over into the next object.
        FlushNulls();
    }

    struct KnownClass {
        int32_t id;
        std::shared_ptr<const ClassInfo> info;
    };

    // Held by reference, and the string views and lastLibrary_ point at text owned elsewhere, so
    // the document must stay unchanged while writing.
    const Document& doc_;
    std::vector<uint8_t> out_;
    int64_t currentId_ = 1;
    KeyKind prevKind_ = KeyKind::None;
    uint64_t prevHandle_ = 0;
    std::string_view prevText_;
    int32_t prevId_ = 0;
    std::unordered_map<Handle, int32_t> objectIds_;
    std::unordered_map<std::string_view, int32_t> stringIds_;
    std::unordered_map<std::string_view, int32_t> libraryIds_;
    std::unordered_map<std::string, KnownClass> classes_;
    std::deque<Handle> queue_;
    size_t pendingNulls_ = 0;
    const std::string* lastLibrary_ = nullptr;
    int32_t lastLibraryId_ = 0;
};

} // namespace

std::vector<uint8_t> Write(const Document& doc) {
    MessageWriter writer(doc);
    return writer.Run();
}

} // namespace nrbf
