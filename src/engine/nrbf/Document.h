#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/nrbf/Types.h"

// The object graph of one MS-NRBF message as a value tree: classes with named, typed members,
// arrays, strings and primitives. Objects and texts live in the document; values refer to them
// by index, so shared and cyclic references cost nothing extra.
namespace nrbf {

using Handle = uint32_t;

class Value {
  public:
    // Reference only appears while a message is being read (an id not yet resolved).
    enum class Kind : uint8_t { Null, Primitive, String, Object, Reference };

    constexpr Value() = default;
    static Value Null() { return {}; }
    static Value Bool(bool v) { return Value(Kind::Primitive, PrimitiveType::Boolean, v ? 1 : 0); }
    static Value Byte(uint8_t v) { return Value(Kind::Primitive, PrimitiveType::Byte, v); }
    static Value SByte(int8_t v) { return Signed(PrimitiveType::SByte, v); }
    static Value Int16(int16_t v) { return Signed(PrimitiveType::Int16, v); }
    static Value UInt16(uint16_t v) { return Value(Kind::Primitive, PrimitiveType::UInt16, v); }
    static Value Int32(int32_t v) { return Signed(PrimitiveType::Int32, v); }
    static Value UInt32(uint32_t v) { return Value(Kind::Primitive, PrimitiveType::UInt32, v); }
    static Value Int64(int64_t v) { return Signed(PrimitiveType::Int64, v); }
    static Value UInt64(uint64_t v) { return Value(Kind::Primitive, PrimitiveType::UInt64, v); }
    static Value Single(float v);
    static Value Double(double v);
    static Value Char(char32_t codePoint) { return Value(Kind::Primitive, PrimitiveType::Char, codePoint); }
    // Ticks in the low 62 bits, the kind in the top two, exactly as the format stores them.
    static Value DateTimeRaw(int64_t raw) { return Signed(PrimitiveType::DateTime, raw); }
    static Value TimeSpanTicks(int64_t ticks) { return Signed(PrimitiveType::TimeSpan, ticks); }
    // Any primitive from its 64-bit pattern (sign-extended for signed types).
    static Value FromBits(PrimitiveType type, uint64_t bits) { return Value(Kind::Primitive, type, bits); }
    static Value StringAt(uint32_t index) { return Value(Kind::String, PrimitiveType::String, index); }
    static Value DecimalAt(uint32_t index) { return Value(Kind::Primitive, PrimitiveType::Decimal, index); }
    static Value ObjectAt(Handle handle) { return Value(Kind::Object, PrimitiveType::Null, handle); }
    static Value ReferenceTo(int32_t id) {
        return Value(Kind::Reference, PrimitiveType::Null, static_cast<uint64_t>(static_cast<int64_t>(id)));
    }

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsPrimitive() const { return kind_ == Kind::Primitive; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsObject() const { return kind_ == Kind::Object; }
    PrimitiveType primitive() const { return primitive_; }
    uint64_t bits() const { return bits_; }
    uint32_t index() const { return static_cast<uint32_t>(bits_); }
    int32_t referenceId() const { return static_cast<int32_t>(static_cast<int64_t>(bits_)); }

    // Numeric reads of a primitive of any numeric type; false, 0 or 0.0 for anything else.
    bool AsBool() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    float AsSingle() const;

    bool operator==(const Value&) const = default;

  private:
    constexpr Value(Kind k, PrimitiveType p, uint64_t b) : kind_(k), primitive_(p), bits_(b) {}
    static Value Signed(PrimitiveType p, int64_t v) {
        return Value(Kind::Primitive, p, static_cast<uint64_t>(v));
    }

    Kind kind_ = Kind::Null;
    PrimitiveType primitive_ = PrimitiveType::Null;
    uint64_t bits_ = 0;
};

// The declared type of a member or of array elements.
struct TypeInfo {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null; // Primitive and PrimitiveArray
    std::string className;                         // SystemClass and Class
    std::string library;                           // Class: the library's name

    static TypeInfo Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeInfo PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static TypeInfo String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static TypeInfo Object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static TypeInfo SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
    }
    static TypeInfo Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
    }
    bool operator==(const TypeInfo&) const = default;
};

// What a class record describes; shared by every object that reuses the record.
struct ClassInfo {
    std::string name;
    std::string library; // the library's name; unused for a system class
    bool system = false; // a class of the runtime's own library, which carries no library id
    std::vector<std::string> memberNames;
    std::vector<TypeInfo> memberTypes; // empty when the record carried no types
    bool hasTypes = true;

    int IndexOf(std::string_view member) const;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values; // one per member, in record order
    // Written inline where it is met, like a .NET struct or enumeration.
    bool valueType = false;
};

struct ArrayObject {
    TypeInfo elementType;
    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths{0};
    std::vector<int32_t> lowerBounds; // offset shapes only
    std::vector<Value> elements;      // row-major
};

struct Object {
    int32_t id = 0; // the id it had in the message read; the writer assigns its own
    std::variant<ClassObject, ArrayObject> body;
};

class Document {
  public:
    Value root;
    std::vector<Object> objects;
    std::vector<std::string> strings;

    Value AddString(std::string text);
    Value AddDecimal(std::string text);
    Value AddClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> values, bool valueType = false);
    Value AddArray(ArrayObject array);

    const ClassObject* AsClass(const Value& v) const;
    const ArrayObject* AsArray(const Value& v) const;
    // The text of a string value, or nullptr for anything else.
    const std::string* AsString(const Value& v) const;
    const std::string& DecimalText(const Value& v) const;
    // The member's value, or nullptr when the class has no such member.
    const Value* Member(const ClassObject& c, std::string_view name) const;
};

} // namespace nrbf
