// The generic MS-NRBF reader and writer: every record and primitive the format has, and input
// that must be refused without crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "byte_builder.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataCodec.h"

using namespace nrbf;

namespace {

// Builds NRBF documents in memory and record streams by hand, and runs them through Write, Read
// and GameDataCodec. The round-trip tests assemble a Document from class descriptions and values,
// write it, read it back and compare the two. The reader's own tests lay out records byte by byte,
// so they do not depend on what the writer emits. Refusal means a FormatError, and the malformed
// cases also check its message. The last test makes the writer reject documents whose values
// contradict their declared types.
std::shared_ptr<ClassInfo> Info(std::string name, std::vector<std::pair<std::string, TypeInfo>> members,
                                std::string lib = "Lib") {
    auto info = std::make_shared<ClassInfo>();
    info->name = std::move(name);
    info->library = std::move(lib);
    for (auto& [n, t] : members) {
        info->memberNames.push_back(n);
        info->memberTypes.push_back(t);
    }
    return info;
}

TypeInfo P(PrimitiveType t) {
    return TypeInfo::Primitive(t);
}

// Requires a root that is a class object, since the result of AsClass is dereferenced unchecked.
// The reference points into the document, so the document must outlive it.
const ClassObject& RootClass(const Document& d) {
    return *d.AsClass(d.root);
}

// A header, one library, and a root class record "R" with the given member bytes.
ByteBuilder Root(const std::vector<std::pair<std::string, int>>& members, int lib = 2) {
    // The stream stops right after the type bytes. The caller appends what those types still need
    // (a primitive type, or a class name and library id), then the library id of R, then the
    // member values. For one Object member, type 2, that is I32(2) for the library and then a
    // value record.
    ByteBuilder b;
    // Header record 0: root object id 1, header id -1, format version 1.0. The class below takes
    // id 1 so that it is the root.
    b.U8(0).I32(1).I32(-1).I32(1).I32(0);
    b.U8(12).I32(lib).Str("Lib");
    b.U8(5).I32(1).Str("R").I32(static_cast<int32_t>(members.size()));
    for (auto& m : members)
        b.Str(m.first);
    // A second loop, because the format stores all member names first and all type bytes after
    // them, not in pairs.
    for (auto& m : members)
        b.U8(m.second);
    return b;
}

} // namespace

// Sends each value through twice, once in a member declared with its exact primitive type and once
// in a member declared as Object, where the stream must carry the type next to the value. The 21
// cases therefore make 42 members.
TEST(Nrbf, EveryPrimitiveTypeRoundTrips) {
    struct Case {
        const char* name;
        Value value;
    };
    Document doc;
    // The integers sit at or near the ends of their ranges, so a wrong width or sign shows. The
    // four characters take one, two, three and four bytes in UTF-8. The decimal goes through the
    // document, which keeps its text.
    std::vector<Case> cases = {
        {"bool", Value::Bool(true)},
        {"byte", Value::Byte(250)},
        {"sbyte", Value::SByte(-7)},
        {"int16", Value::Int16(-30000)},
        {"uint16", Value::UInt16(60000)},
        {"int32", Value::Int32(std::numeric_limits<int32_t>::min())},
        {"uint32", Value::UInt32(4'000'000'000u)},
        {"int64", Value::Int64(std::numeric_limits<int64_t>::min())},
        {"uint64", Value::UInt64(std::numeric_limits<uint64_t>::max())},
        {"single", Value::Single(-1.25f)},
        {"double", Value::Double(std::numeric_limits<double>::quiet_NaN())},
        {"charAscii", Value::Char(U'a')},
        {"charTwo", Value::Char(U'\u00e9')},
        {"charThree", Value::Char(U'\u20ac')},
        {"charFour", Value::Char(U'\U0001F600')},
        {"decimal", doc.AddDecimal("-79228162514264337593543950335")},
        {"timespan", Value::TimeSpanTicks(-36'000'000'000)},
        // Ticks in the low 62 bits, kind in the top two: unspecified, UTC, local, local (DST).
        {"dateUnspecified", Value::DateTimeRaw(630'822'816'000'000'000)},
        {"dateUtc",
         Value::DateTimeRaw(static_cast<int64_t>(0x4000'0000'0000'0000ull | 630'822'816'000'000'000ull))},
        {"dateLocal",
         Value::DateTimeRaw(static_cast<int64_t>(0x8000'0000'0000'0000ull | 630'822'816'000'000'000ull))},
        {"dateLocalDst",
         Value::DateTimeRaw(static_cast<int64_t>(0xC000'0000'0000'0000ull | 630'822'816'000'000'000ull))},
    };
    std::vector<std::pair<std::string, TypeInfo>> members;
    std::vector<Value> values;
    for (auto& c : cases) {
        // Names with types and values are filled in step, since index i must mean the same member
        // in both lists and in the re-read root.
        members.push_back({c.name, P(c.value.primitive())});
        values.push_back(c.value);
    }
    // The same values once more as typed members of an Object-typed slot.
    for (auto& c : cases) {
        members.push_back({std::string("boxed_") + c.name, TypeInfo::Object()});
        values.push_back(c.value);
    }
    doc.root = doc.AddClass(Info("AllTypes", members), values);

    Document back = Read(Write(doc));
    const ClassObject& root = RootClass(back);
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(root.info->memberNames[i]);
        const Value& v = root.values[i];
        ASSERT_TRUE(v.IsPrimitive());
        EXPECT_EQ(v.primitive(), values[i].primitive());
        // A decimal is compared by the text its own document returns. The others are compared by
        // bits, because a NaN is unequal to itself as a double and would fail a comparison by
        // value.
        if (v.primitive() == PrimitiveType::Decimal)
            EXPECT_EQ(back.DecimalText(v), "-79228162514264337593543950335");
        else
            EXPECT_EQ(v.bits(), values[i].bits());
    }
}

// Builds one object graph with the array shapes, shared objects, an inline object and a cycle,
// then checks that values, shapes and object identity survive.
TEST(Nrbf, StringsArraysAndReferencesRoundTrip) {
    Document doc;
    Value shared = doc.AddString("caf\xc3\xa9");
    ArrayObject strings;
    strings.elementType = TypeInfo::String();
    strings.lengths = {4};
    // Holds both a null and an empty string, which must stay distinct after reading.
    strings.elements = {shared, Value::Null(), doc.AddString("caf\xc3\xa9"), doc.AddString("")};
    ArrayObject objects;
    objects.elementType = TypeInfo::Object();
    // Elements 1 to 301 stay null between a boxed integer and a string. That run is longer than
    // 255, so the null record with a one-byte count cannot hold it and the one with a four-byte
    // count is needed.
    objects.lengths = {303};
    objects.elements.assign(303, Value::Null());
    objects.elements[0] = Value::Int32(5);
    objects.elements[302] = shared;
    ArrayObject grid;
    grid.elementType = P(PrimitiveType::Int16);
    grid.shape = ArrayShape::Rectangular;
    // Two rows of three, stored flat with the last index running fastest: 0, 100, 200, then 300,
    // 400, 500. Element 5 is therefore row 1, column 2, and holds 500.
    grid.lengths = {2, 3};
    for (int i = 0; i < 6; ++i)
        grid.elements.push_back(Value::Int16(static_cast<int16_t>(i * 100)));
    ArrayObject offset;
    offset.elementType = TypeInfo::Class("Item", "Other");
    offset.shape = ArrayShape::SingleOffset;
    offset.lengths = {2};
    // With a lower bound of 5 and a length of 2, the valid indices are 5 and 6. The elements
    // vector itself still starts at 0.
    offset.lowerBounds = {5};
    auto item = Info("Item", {{"n", P(PrimitiveType::Int32)}}, "Other");
    auto point = Info("Point", {{"x", P(PrimitiveType::Single)}}, "Other");
    Value first = doc.AddClass(item, {Value::Int32(1)});
    // Both slots hold the same object, and the member "again" holds it a third time, so reading
    // must yield one shared Item and not copies.
    offset.elements = {first, first};
    Value strArr = doc.AddArray(strings), objArr = doc.AddArray(objects), gridArr = doc.AddArray(grid),
          offArr = doc.AddArray(offset);
    // The values follow the order of the members. "self" gets a null for now, because the root's
    // own Value exists only once AddClass has returned.
    doc.root =
        doc.AddClass(Info("Holder", {{"s", TypeInfo::String()},
                                     {"strings", {BinaryType::StringArray, PrimitiveType::Null, {}, {}}},
                                     {"objects", {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}},
                                     {"grid", TypeInfo::Object()},
                                     {"items", TypeInfo::Class("Item[]", "Other")},
                                     {"self", TypeInfo::Class("Holder", "Lib")},
                                     {"point", TypeInfo::Class("Point", "Other")},
                                     {"again", TypeInfo::Class("Item", "Other")}}),
                     {shared, strArr, objArr, gridArr, offArr, Value::Null(),
                      doc.AddClass(point, {Value::Single(2.5f)}, true), first});
    // A cycle: the root refers to itself.
    std::get<ClassObject>(doc.objects[doc.root.index()].body).values[5] = doc.root;

    std::vector<uint8_t> bytes = Write(doc);
    // Two libraries, one string written once, 300 nulls as one null-multiple record.
    Document back = Read(bytes);
    const ClassObject& root = RootClass(back);
    EXPECT_EQ(*back.AsString(root.values[0]), "caf\xc3\xa9");
    const ArrayObject* s = back.AsArray(root.values[1]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->elements[0], root.values[0]); // same string object
    EXPECT_TRUE(s->elements[1].IsNull());
    EXPECT_EQ(*back.AsString(s->elements[3]), "");
    const ArrayObject* o = back.AsArray(root.values[2]);
    ASSERT_EQ(o->elements.size(), 303u);
    EXPECT_EQ(o->elements[0].AsInt64(), 5);
    EXPECT_TRUE(o->elements[150].IsNull());
    EXPECT_EQ(*back.AsString(o->elements[302]), "caf\xc3\xa9");
    const ArrayObject* g = back.AsArray(root.values[3]);
    EXPECT_EQ(g->lengths, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(g->elements[5].AsInt64(), 500);
    const ArrayObject* off = back.AsArray(root.values[4]);
    EXPECT_EQ(off->shape, ArrayShape::SingleOffset);
    EXPECT_EQ(off->lowerBounds, (std::vector<int32_t>{5}));
    EXPECT_EQ(off->elements[0], off->elements[1]);
    EXPECT_EQ(root.values[5], back.root);
    const ClassObject* p = back.AsClass(root.values[6]);
    ASSERT_TRUE(p);
    // The point was added with true as the third argument of AddClass, and such an object comes
    // back with a negative id.
    EXPECT_LT(back.objects[root.values[6].index()].id, 0); // written inline
    EXPECT_FLOAT_EQ(p->values[0].AsSingle(), 2.5f);
    EXPECT_EQ(root.values[7], off->elements[0]);
    // The re-read document writes the same bytes again.
    EXPECT_EQ(Write(back), bytes);
}

// Covers input laid out by hand: members without declared types, a reference to an object that
// appears later, a library record between values, and leftover bytes after the message end.
TEST(Nrbf, ReadsUntypedClassesForwardReferencesAndIgnoresTrailingBytes) {
    ByteBuilder b;
    b.U8(0).I32(1).I32(-1).I32(1).I32(0);
    b.U8(12).I32(7).Str("Anything, Version=9.9.9.9");
    // A class record without types: every value carries its own record.
    b.U8(3).I32(1).Str("R").I32(3).Str("a").Str("b").Str("c").I32(7);
    b.U8(8).U8(8).I32(42);                                                // a: typed Int32
    // Object 5 is not defined until after the root's last value, so the reader cannot resolve this
    // reference on the spot.
    b.U8(9).I32(5);                                                       // b: refers forward to object 5
    b.U8(12).I32(8).Str("Late");                                          // a library may precede any value
    b.U8(6).I32(3).Str("text");                                           // c
    b.U8(2).I32(5).Str("System.Thing").I32(1).Str("v").U8(8).U8(1).U8(1); // system class, untyped
    b.U8(11);
    b.U8({0xDE, 0xAD, 0xBE, 0xEF}); // what a longer earlier save may leave behind

    size_t consumed = 0;
    Document doc = Read(b.bytes(), {}, &consumed);
    // Reading must stop just behind the message end record 11, leaving exactly the four trailing
    // bytes uncounted.
    EXPECT_EQ(consumed, b.size() - 4);
    const ClassObject& root = RootClass(doc);
    EXPECT_EQ(root.values[0].AsInt64(), 42);
    const ClassObject* thing = doc.AsClass(root.values[1]);
    ASSERT_TRUE(thing);
    EXPECT_TRUE(thing->info->system);
    EXPECT_TRUE(thing->values[0].AsBool());
    EXPECT_EQ(*doc.AsString(root.values[2]), "text");
}

TEST(Nrbf, RefusesMalformedInput) {
    // Each of the 100 levels is a class whose only member is again a class N, written inline with
    // its own id from -10 down to -109. The bytes stop after the last level, so without a depth
    // limit the error would be about the end of the data instead.
    auto nest = [] {
        ByteBuilder b = Root({{"x", 4}});
        b.Str("N").I32(2).I32(2);
        for (int i = 0; i < 100; ++i)
            b.U8(5).I32(-10 - i).Str("N").I32(1).Str("x").U8(4).Str("N").I32(2).I32(2);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // A fragment that the exception's message must contain.
        const char* error;
    };
    // Most streams are sound up to one broken spot, so the expected message names that spot. The
    // length FF FF FF FF 07 carries seven bits per byte and decodes to 0x7FFFFFFF, far beyond the
    // data. The rectangular array asks for 0x10000 cubed, or 2^48 elements, a product that would
    // wrap to 0 in 32 bits. The 1000 primitives of type 9 are Int64 and need 8000 bytes where 8
    // follow. The duplicate id is a string that takes id 1, already held by the root.
    std::vector<Case> cases = {
        {"empty", {}, "empty input"},
        {"no header", ByteBuilder().U8(11).bytes(), "no serialization header"},
        {"header only", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).bytes(), "unexpected end of data"},
        {"other version", ByteBuilder().U8(0).I32(1).I32(-1).I32(2).I32(0).U8(11).bytes(),
         "unsupported format version"},
        {"no root", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(11).bytes(), "root object 1 missing"},
        {"string longer than the file",
         ByteBuilder()
             .U8(0)
             .I32(1)
             .I32(-1)
             .I32(1)
             .I32(0)
             .U8(6)
             .I32(1)
             .U8({0xFF, 0xFF, 0xFF, 0xFF, 0x07})
             .bytes(),
         "unexpected end of data"},
        {"string length of six bytes",
         ByteBuilder()
             .U8(0)
             .I32(1)
             .I32(-1)
             .I32(1)
             .I32(0)
             .U8(6)
             .I32(1)
             .U8({0x80, 0x80, 0x80, 0x80, 0x80, 0x01})
             .bytes(),
         "bad string length"},
        {"huge member count",
         ByteBuilder()
             .U8(0)
             .I32(1)
             .I32(-1)
             .I32(1)
             .I32(0)
             .U8(12)
             .I32(2)
             .Str("L")
             .U8(5)
             .I32(1)
             .Str("R")
             .I32(0x7FFFFFFF)
             .bytes(),
         "member count too large"},
        {"huge array", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(16).I32(1).I32(0x7FFFFFFF).bytes(),
         "array length too large"},
        {"huge primitive array",
         ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(15).I32(1).I32(1000).U8(9).I64(0).bytes(),
         "array length too large"},
        {"huge rectangular array",
         ByteBuilder()
             .U8(0)
             .I32(1)
             .I32(-1)
             .I32(1)
             .I32(0)
             .U8(7)
             .I32(1)
             .U8(2)
             .I32(3)
             .I32(0x10000)
             .I32(0x10000)
             .I32(0x10000)
             .U8(2)
             .bytes(),
         "array length too large"},
        {"bad rank", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(7).I32(1).U8(0).I32(33).bytes(),
         "bad array rank"},
        {"negative length", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(16).I32(1).I32(-1).bytes(),
         "negative length"},
        {"unknown record", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(0x20).bytes(),
         "unexpected record 32"},
        {"method call", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(21).bytes(),
         "unexpected record 21"},
        {"unknown library", Root({{"x", 0}}, 2).U8(8).I32(99).bytes(), "unknown library 99"},
        {"null primitive type", Root({{"x", 0}}).U8(17).I32(2).bytes(), "bad primitive type"},
        {"bad member type", Root({{"x", 9}}).bytes(), "bad member type"},
        {"unknown reference", Root({{"x", 2}}).I32(2).U8(9).I32(77).U8(11).bytes(),
         "reference to unknown object 77"},
        {"duplicate id", Root({{"x", 2}}).I32(2).U8(6).I32(1).Str("again").U8(11).bytes(), "bad object id 1"},
        {"null run in a class", Root({{"x", 2}}).I32(2).U8({13, 2}).U8(11).bytes(),
         "null run outside an array"},
        {"null run past the end",
         ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(16).I32(1).I32(2).U8({13, 3}).U8(11).bytes(),
         "null run past the array's end"},
        {"zero nulls",
         ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(16).I32(1).I32(2).U8({13, 0}).U8(11).bytes(),
         "bad null count"},
        {"unknown metadata", ByteBuilder().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(1).I32(1).I32(5).bytes(),
         "unknown class metadata 5"},
        {"bad character", Root({{"x", 0}}).U8(3).I32(2).U8(0xFF).bytes(), "bad character"},
        {"nested too deeply", nest().bytes(), "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Read(c.bytes);
            // Reached only when Read returns normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            // Matching the text shows that the input was refused for the intended reason and not
            // for some earlier mistake in the bytes.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(Nrbf, DamagedSaveFilesAreRefusedOrReadNeverCrash) {
    GameData data;
    SaveData item;
    item.id = "wall_01";
    item.isUnlocked = true;
    // Two equal items give the save repeated texts and a list with more than one entry.
    data.walls = {item, item};
    data.carpets = {item};
    std::vector<uint8_t> good = GameDataCodec::Encode(data);
    // Every truncation lacks the message end.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(Read(std::span<const uint8_t>(good.data(), n)), FormatError) << n;
    // Every single-byte change either reads or is refused with FormatError.
    for (size_t i = 0; i < good.size(); ++i)
        for (uint8_t x : {0x01, 0x80, 0xFF}) {
            // Starts from the good bytes each time, so exactly one byte differs. The masks flip
            // the lowest bit, the highest bit or all eight, and none of them can leave the byte
            // unchanged.
            std::vector<uint8_t> bad = good;
            bad[i] ^= x;
            try {
                // Goes through the save codec and not just Read, so data that parses but no longer
                // fits the save is covered too. The result is dropped, since a changed byte may
                // still decode to something valid.
                GameDataCodec::Decode(bad);
            } catch (const FormatError&) {
            }
        }
}

TEST(Nrbf, WriterRefusesValuesThatDoNotMatchTheirTypes) {
    Document doc;
    // The number 1 would fit an Int32, but the value is tagged Int64, and the writer must compare
    // types, not magnitudes. AddClass stands outside the expectation, so the refusal has to come
    // from Write.
    doc.root = doc.AddClass(Info("R", {{"n", P(PrimitiveType::Int32)}}), {Value::Int64(1)});
    EXPECT_THROW(Write(doc), FormatError);
    ArrayObject a;
    a.elementType = P(PrimitiveType::Int32);
    // Declares three elements while only one is supplied. Writing that would make a reader take
    // the bytes that follow for the missing two.
    a.lengths = {3};
    a.elements = {Value::Int32(1)};
    Document doc2;
    doc2.root = doc2.AddArray(a);
    EXPECT_THROW(Write(doc2), FormatError);
}
