/*
 * Decodes one binary message into a Document in a single forward pass, followed by a pass that
 * resolves references. Run checks the header, then takes top-level records until the end marker;
 * objects, arrays and strings are read recursively, because a member or array slot can hold a
 * whole record. Each class, array or string is registered under its id, and a reference stays a
 * placeholder value until Resolve swaps it for an index. Lengths, counts and nesting depth come
 * from the input, so they are checked before memory or stack is spent on them. A violation throws
 * FormatError, and no document is returned.
 */
#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace nrbf {
namespace {

// Upper limit on the number of dimensions ReadBinaryArray accepts.
constexpr int MaxRank = 32;

// Suffix for error messages; the leading space lets it be appended directly.
std::string At(size_t offset) {
    return " at byte " + std::to_string(offset);
}

// Serves a single message: Run moves the document out at the end, and the position and id tables
// aren't reset. The bytes and the options are referred to, not copied, so both must outlive the
// reader.
class MessageReader {
  public:
    // The value budget grows with the input: 100 bytes allow 100 * 4 + 4096 = 4496 members and
    // array slots in total.
    MessageReader(std::span<const uint8_t> bytes, const ReadOptions& options)
        : data_(bytes), options_(options), valuesLeft_(bytes.size() * 4 + 4096) {}

    Document Run(size_t* consumed) {
        if (data_.empty()) throw FormatError("empty input");
        ReadHeader();
        for (;;) {
            size_t start = pos_;
            auto type = static_cast<RecordType>(U8());
            if (type == RecordType::MessageEnd) break;
            // A library record has no object id and yields no value, so it is handled apart from
            // the object records.
            if (type == RecordType::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            // Nulls, references and typed primitives mean something only inside a member or slot,
            // so they are refused at the top level.
            if (!IsReferenceable(type))
                throw FormatError("unexpected record " + std::to_string(static_cast<int>(type)) + At(start));
            ReadReferenceable(type, start, 0);
        }
        // Position just past the end marker, so a caller can go on with data that follows the
        // message. It is set before Resolve, which may still throw.
        if (consumed) *consumed = pos_;
        Resolve();
        // A member isn't moved implicitly on return, so without the explicit move the whole graph
        // would be copied.
        return std::move(doc_);
    }

  private:
    // Where an id leads: an index into the document's strings when isString is set, otherwise into
    // its objects, which hold classes and arrays alike.
    struct Target {
        bool isString = false;
        uint32_t index = 0;
    };

    // ---- bytes ----
    size_t Remaining() const { return data_.size() - pos_; }
    // Compares with what is left instead of adding n to the position, so a huge n can't overflow.
    // As reads advance only after this check, pos_ never passes the end and Remaining can't wrap.
    void Need(size_t n) const {
        if (n > Remaining()) throw FormatError("unexpected end of data" + At(pos_));
    }
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    // Starts from the last byte, the most significant one: bytes 01 02 give 0x0201, or 513. The
    // result is zero-extended, so signed callers must narrow it to their own width first.
    uint64_t LittleEndian(int size) {
        Need(static_cast<size_t>(size));
        uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | data_[pos_ + static_cast<size_t>(i)];
        pos_ += static_cast<size_t>(size);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(4))); }

    // Members and array slots of the whole message are bounded by its size: null runs can make
    // an array far longer than its bytes, but not longer than this.
    void Charge(size_t values, size_t start) {
        if (values > valuesLeft_) throw FormatError("more values than the message's size allows" + At(start));
        valuesLeft_ -= values;
    }

    // A length-prefixed UTF-8 string: 7 bits of length per byte, at most five bytes.
    std::string Text() {
        size_t start = pos_;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Five bytes carry shifts 0 to 28. A fifth byte with its continuation bit set leads
            // here with shift 35 and fails.
            if (shift >= 35) throw FormatError("bad string length" + At(start));
            uint8_t b = U8();
            // Four bytes already supply 28 bits, so the fifth may add just its low four to a
            // 32-bit length; higher bits would be lost in the shift.
            if (shift == 28 && (b & 0x70) != 0) throw FormatError("bad string length" + At(start));
            // Low groups come first: bytes AC 02 give 0x2C + (2 << 7) = 300.
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        if (length > INT32_MAX) throw FormatError("bad string length" + At(start));
        // Checked before the string is built, so a false length can't cause a large allocation.
        Need(length);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // A Char has no length prefix; its first byte tells how many continuation bytes follow. C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t Utf8Char() {
        size_t start = pos_;
        uint8_t b = U8();
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) return b;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else
            throw FormatError("bad character" + At(start));
        for (int i = 0; i < extra; ++i) {
            uint8_t c = U8();
            // Continuation bytes must look like 10xxxxxx; anything else means the sequence was cut
            // short.
            if ((c & 0xC0) != 0x80) throw FormatError("bad character" + At(start));
            cp = (cp << 6) | (c & 0x3F);
        }
        return cp;
    }

    // ---- values ----
    PrimitiveType PrimitiveCode() {
        size_t start = pos_;
        auto t = static_cast<PrimitiveType>(U8());
        if (!IsValuePrimitive(t)) throw FormatError("bad primitive type" + At(start));
        return t;
    }

    // Reads a bare value whose type is already known. Signed types narrower than 64 bits go
    // through their own factories, which sign-extend: an SByte byte FF becomes -1, where FromBits
    // would store 255. The 64-bit types fill the whole pattern, so FromBits suits them whether
    // signed or not.
    Value Primitive(PrimitiveType t) {
        switch (t) {
        case PrimitiveType::Boolean:
            return Value::Bool(U8() != 0);
        case PrimitiveType::Char:
            return Value::Char(Utf8Char());
        case PrimitiveType::Decimal:
            // Decimals travel as text, and the text is kept, so no digits are lost in a
            // conversion.
            return doc_.AddDecimal(Text());
        case PrimitiveType::SByte:
            return Value::SByte(static_cast<int8_t>(U8()));
        case PrimitiveType::Int16:
            return Value::Int16(static_cast<int16_t>(LittleEndian(2)));
        case PrimitiveType::Int32:
            return Value::Int32(static_cast<int32_t>(LittleEndian(4)));
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
            return Value::FromBits(t, LittleEndian(8));
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return Value::FromBits(t, LittleEndian(FixedSize(t)));
        default:
            throw FormatError("bad primitive type" + At(pos_));
        }
    }

    // Reads what follows a type code, which depends on the code: a primitive code, a class name, a
    // class name with a library id, or nothing at all.
    TypeInfo AdditionalInfo(BinaryType bt) {
        switch (bt) {
        case BinaryType::Primitive:
            return TypeInfo::Primitive(PrimitiveCode());
        case BinaryType::PrimitiveArray:
            return TypeInfo::PrimitiveArray(PrimitiveCode());
        case BinaryType::String:
            return TypeInfo::String();
        case BinaryType::Object:
            return TypeInfo::Object();
        case BinaryType::ObjectArray:
            return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}};
        case BinaryType::StringArray:
            return {BinaryType::StringArray, PrimitiveType::Null, {}, {}};
        case BinaryType::SystemClass:
            return TypeInfo::SystemClass(Text());
        case BinaryType::Class: {
            // Read in its own statement, because the order in which function arguments are
            // evaluated is unspecified and the name must be consumed before the library id.
            std::string name = Text();
            return TypeInfo::Class(std::move(name), LibraryName(I32()));
        }
        }
        throw FormatError("bad member type" + At(pos_ - 1));
    }

    BinaryType BinaryTypeCode() {
        size_t start = pos_;
        uint8_t b = U8();
        // The range check comes before the cast, so later switches see only codes up to
        // PrimitiveArray.
        if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            throw FormatError("bad member type" + At(start));
        return static_cast<BinaryType>(b);
    }

    // ---- records ----
    void ReadHeader() {
        if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            throw FormatError("no serialization header");
        rootId_ = I32();
        I32(); // header id
        int32_t major = I32();
        int32_t minor = I32();
        if (major != 1 || minor != 0) throw FormatError("unsupported format version");
        if (rootId_ == 0) throw FormatError("no root object");
    }

    void ReadLibrary() {
        size_t start = pos_;
        int32_t id = I32();
        std::string name = Text();
        // Emplace leaves an existing entry alone and reports it, so a repeated id is an error, not
        // a redefinition.
        if (id <= 0 || !libraries_.emplace(id, std::move(name)).second)
            throw FormatError("bad library id " + std::to_string(id) + At(start));
    }

    const std::string& LibraryName(int32_t id) {
        auto it = libraries_.find(id);
        // Callers pass an id they have just read, so its first byte lies four back. The library
        // record must come before its first use; there is no later pass for libraries as there is
        // for objects.
        if (it == libraries_.end()) throw FormatError("unknown library " + std::to_string(id) + At(pos_ - 4));
        return it->second;
    }

    // Records that define an object or string with an id of its own. Keep the list in step with
    // the switch in ReadReferenceable.
    static bool IsReferenceable(RecordType t) {
        switch (t) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
        }
    }

    // Ids must be unique across classes, arrays and strings, because a reference carries the id
    // alone. Negative ids are accepted; zero is not.
    void Register(int32_t id, Target target, size_t start) {
        if (id == 0 || !ids_.emplace(id, target).second)
            throw FormatError("bad object id " + std::to_string(id) + At(start));
    }

    Value ReadReferenceable(RecordType type, size_t start, int depth) {
        // Each nested record costs stack frames, so depth is capped. The top level is 0, and with
        // a limit of 2 the depths 0, 1 and 2 pass while 3 fails.
        if (depth > options_.maxDepth) throw FormatError("records nested too deeply" + At(start));
        switch (type) {
        case RecordType::BinaryObjectString: {
            int32_t id = I32();
            Value v = doc_.AddString(Text());
            Register(id, {true, v.index()}, start);
            return v;
        }
        // Another object of a class already described: only its own id, the describing record's id
        // and the values follow. The metadata id must be that of an earlier full class record,
        // since objects read here add no entry to metadata_.
        case RecordType::ClassWithId: {
            int32_t id = I32();
            int32_t metadataId = I32();
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end())
                throw FormatError("unknown class metadata " + std::to_string(metadataId) + At(start));
            // The shared pointer is passed by value, so the class description stays alive and
            // reachable even if nested records make the map rehash.
            return ReadMembers(id, it->second, start, depth);
        }
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembers:
            return ReadClassRecord(type, start, depth);
        case RecordType::ArraySinglePrimitive: {
            int32_t id = I32();
            int32_t length = Length();
            ArrayObject a;
            a.elementType = TypeInfo::Primitive(PrimitiveCode());
            a.lengths = {length};
            return ReadElements(id, std::move(a), static_cast<size_t>(length), start, depth);
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            int32_t id = I32();
            int32_t length = Length();
            ArrayObject a;
            a.elementType = type == RecordType::ArraySingleString ? TypeInfo::String() : TypeInfo::Object();
            a.lengths = {length};
            return ReadElements(id, std::move(a), static_cast<size_t>(length), start, depth);
        }
        case RecordType::BinaryArray:
            return ReadBinaryArray(start, depth);
        default:
            throw FormatError("unexpected record" + At(start));
        }
    }

    int32_t Length() {
        size_t start = pos_;
        int32_t n = I32();
        if (n < 0) throw FormatError("negative length" + At(start));
        return n;
    }

    Value ReadClassRecord(RecordType type, size_t start, int depth) {
        auto info = std::make_shared<ClassInfo>();
        int32_t id = I32();
        info->name = Text();
        int32_t count = Length();
        // Each name takes at least its one length byte, so a count above the bytes left can't be
        // true. This guards the reserve calls below.
        if (static_cast<size_t>(count) > Remaining()) throw FormatError("member count too large" + At(start));
        info->memberNames.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            info->memberNames.push_back(Text());
        bool typed = type == RecordType::ClassWithMembersAndTypes ||
                     type == RecordType::SystemClassWithMembersAndTypes;
        info->hasTypes = typed;
        if (typed) {
            // All type codes come first, then the extra data of all members in the same order,
            // hence two loops. Merging them would read the second member's code as the first one's
            // extra data.
            std::vector<BinaryType> kinds;
            kinds.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
                kinds.push_back(BinaryTypeCode());
            info->memberTypes.reserve(static_cast<size_t>(count));
            for (BinaryType k : kinds)
                info->memberTypes.push_back(AdditionalInfo(k));
        }
        info->system =
            type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::SystemClassWithMembers;
        // The library id follows the member types; system classes carry none.
        if (!info->system) info->library = LibraryName(I32());
        std::shared_ptr<const ClassInfo> shared = info;
        // Must happen before the members are read: a member may hold another object of the same
        // class, such as the next node of a list, that refers back to this description.
        if (!metadata_.emplace(id, shared).second)
            throw FormatError("bad object id " + std::to_string(id) + At(start));
        return ReadMembers(id, std::move(shared), start, depth);
    }

    Value ReadMembers(int32_t id, std::shared_ptr<const ClassInfo> info, size_t start, int depth) {
        size_t count = info->memberNames.size();
        // Each member takes at least one byte, either of a primitive or of a record type, as null
        // runs aren't allowed here.
        if (count > Remaining()) throw FormatError("unexpected end of data" + At(pos_));
        Charge(count, start);
        // Negative ids are what the formatter gives structures and enumerations written in place.
        Value self = doc_.AddClass(info, {}, id < 0);
        // Takes the object's slot and id before any member, so a parent precedes its nested
        // objects in the document and a nested record can't claim the same id.
        Register(id, {false, self.index()}, start);
        doc_.objects[self.index()].id = id;
        // Collected locally because nested records append to doc_.objects and may move it. A
        // reference into that vector held across the loop would dangle, so the slot is looked up
        // again by index afterwards.
        std::vector<Value> values;
        values.reserve(count);
        // Without declared types memberTypes is empty. Treating members as Object makes
        // MemberValue read a record type byte for each.
        static const TypeInfo untyped = TypeInfo::Object();
        for (size_t i = 0; i < count; ++i) {
            const TypeInfo& t = info->hasTypes ? info->memberTypes[i] : untyped;
            values.push_back(MemberValue(t, depth + 1));
        }
        std::get<ClassObject>(doc_.objects[self.index()].body).values = std::move(values);
        return self;
    }

    // One member or array slot. Returns the number of null slots for a null-multiple record
    // through `nulls` when that is allowed.
    Value MemberValue(const TypeInfo& t, int depth, size_t* nulls = nullptr) {
        // A declared primitive is stored bare, with no record type byte before it.
        if (t.binaryType == BinaryType::Primitive) return Primitive(t.primitive);
        for (;;) {
            size_t start = pos_;
            auto type = static_cast<RecordType>(U8());
            switch (type) {
            case RecordType::BinaryLibrary:
                ReadLibrary();
                // Library records may stand in front of the actual value; continue goes back to
                // the loop for the next record.
                continue;
            case RecordType::MemberReference:
                // The target may come later in the message, so the id is kept until Resolve.
                return Value::ReferenceTo(I32());
            case RecordType::ObjectNull:
                return Value::Null();
            case RecordType::MemberPrimitiveTyped:
                return Primitive(PrimitiveCode());
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!nulls) throw FormatError("null run outside an array" + At(start));
                int32_t n = type == RecordType::ObjectNullMultiple256 ? U8() : I32();
                // Zero must be refused as well: ReadElements takes a count of 0 to mean that a
                // single value was read.
                if (n <= 0) throw FormatError("bad null count" + At(start));
                *nulls = static_cast<size_t>(n);
                return Value::Null();
            }
            default:
                if (!IsReferenceable(type))
                    throw FormatError("unexpected record " + std::to_string(static_cast<int>(type)) +
                                      At(start));
                return ReadReferenceable(type, start, depth);
            }
        }
    }

    Value ReadBinaryArray(size_t start, int depth) {
        int32_t id = I32();
        uint8_t shape = U8();
        if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset))
            throw FormatError("bad array shape" + At(start));
        ArrayObject a;
        a.shape = static_cast<ArrayShape>(shape);
        int32_t rank = I32();
        if (rank < 1 || rank > MaxRank) throw FormatError("bad array rank" + At(start));
        // A new ArrayObject starts with one length of 0, which would otherwise stay in front of
        // the real dimensions.
        a.lengths.clear();
        uint64_t total = 1;
        for (int32_t i = 0; i < rank; ++i) {
            int32_t n = Length();
            a.lengths.push_back(n);
            total *= static_cast<uint64_t>(n);
            if (total > (uint64_t{1} << 40)) total = uint64_t{1} << 40; // saturate; refused below
        }
        bool offset = a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                      a.shape == ArrayShape::RectangularOffset;
        // Lower bounds are present for the offset shapes alone, one per dimension, between the
        // lengths and the element type.
        if (offset)
            for (int32_t i = 0; i < rank; ++i)
                a.lowerBounds.push_back(I32());
        a.elementType = AdditionalInfo(BinaryTypeCode());
        return ReadElements(id, std::move(a), static_cast<size_t>(total), start, depth);
    }

    // Shared by all array records once their header is read. Elements go into one flat list, so a
    // 3 by 4 array arrives here with a count of 12.
    Value ReadElements(int32_t id, ArrayObject a, size_t count, size_t start, int depth) {
        bool primitive = a.elementType.binaryType == BinaryType::Primitive;
        // Char and Decimal have a FixedSize of 0 but take at least one byte; the minimum of 1 also
        // prevents a division by zero below.
        size_t least = primitive ? static_cast<size_t>(std::max(1, FixedSize(a.elementType.primitive))) : 1;
        // With 100 bytes left, at most 25 Int32 elements can follow. Other arrays can't be checked
        // this way, because a short null run may stand for many slots; the value budget limits
        // those.
        if (primitive && count > Remaining() / least) throw FormatError("array length too large" + At(start));
        if (count > valuesLeft_) throw FormatError("array length too large" + At(start));
        Charge(count, start);
        Value self = doc_.AddArray({});
        Register(id, {false, self.index()}, start);
        doc_.objects[self.index()].id = id;
        // Only a starting capacity: null runs can make the array longer than the bytes left, and
        // the vector then grows as they are met.
        a.elements.reserve(std::min(count, Remaining()));
        while (a.elements.size() < count) {
            size_t nulls = 0;
            Value v = MemberValue(a.elementType, depth + 1, primitive ? nullptr : &nulls);
            if (nulls > 0) {
                // With 4 of 10 slots filled, a run of 6 completes the array and a run of 7 is an
                // error.
                if (nulls > count - a.elements.size())
                    throw FormatError("null run past the array's end" + At(pos_));
                a.elements.insert(a.elements.end(), nulls, Value::Null());
            } else {
                a.elements.push_back(v);
            }
        }
        // Replaces the empty placeholder, found again by index since nested records may have moved
        // the objects.
        doc_.objects[self.index()].body = std::move(a);
        return self;
    }

    // ---- references ----
    void ResolveValue(Value& v) {
        // Values that already hold their content pass through untouched.
        if (v.kind() != Value::Kind::Reference) return;
        auto it = ids_.find(v.referenceId());
        if (it == ids_.end())
            throw FormatError("reference to unknown object " + std::to_string(v.referenceId()));
        v = it->second.isString ? Value::StringAt(it->second.index) : Value::ObjectAt(it->second.index);
    }

    // Runs after the last record, when every id is known, so forward and cyclic references work
    // like backward ones.
    void Resolve() {
        for (Object& o : doc_.objects) {
            if (auto* c = std::get_if<ClassObject>(&o.body))
                for (Value& v : c->values)
                    ResolveValue(v);
            else
                for (Value& v : std::get<ArrayObject>(o.body).elements)
                    ResolveValue(v);
        }
        auto it = ids_.find(rootId_);
        // The root must be a class or an array; a string root is rejected because the value is
        // built as an object index.
        if (it == ids_.end() || it->second.isString)
            throw FormatError("root object " + std::to_string(rootId_) + " missing");
        doc_.root = Value::ObjectAt(it->second.index);
    }

    std::span<const uint8_t> data_;
    const ReadOptions& options_;
    size_t pos_ = 0;
    int32_t rootId_ = 0;
    // What remains of the budget that Charge draws on, shared by all classes and arrays of the
    // message.
    size_t valuesLeft_;
    Document doc_;
    std::unordered_map<int32_t, std::string> libraries_;
    // Class descriptions by the id of the object whose record carried them; that same id is also
    // in ids_, for the object itself.
    std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::unordered_map<int32_t, Target> ids_;
};

} // namespace

Document Read(std::span<const uint8_t> bytes, const ReadOptions& options, size_t* consumed) {
    MessageReader reader(bytes, options);
    return reader.Run(consumed);
}

} // namespace nrbf
