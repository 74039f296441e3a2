/*
 * Implements the value type and the document that holds a decoded message. A Value is a kind, a
 * primitive type and 64 bits; the bits are either the number itself or an index into the
 * document's strings or objects, so a text or object value means something only together with its
 * Document. The Add methods append to those vectors and return the value that points at the new
 * entry, while the As methods turn such a value back into a pointer, or nullptr when it doesn't
 * fit. Those pointers last until the next Add to the same vector, which may move its storage.
 */
#include "engine/nrbf/Document.h"

#include <bit>

namespace nrbf {

// String and Null are refused because neither is stored as a bare primitive. The default also
// catches a raw byte cast to the enum that matches no listed type, which is how the reader rejects
// bad type codes.
bool IsValuePrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::Double:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::SByte:
    case PrimitiveType::Single:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
        return true;
    default:
        return false;
    }
}

// Bytes one value takes in the message. Char and Decimal have no fixed width and give 0, so a
// caller that divides by the size must handle that first.
int FixedSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        return 0;
    }
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
        return "Boolean";
    case PrimitiveType::Byte:
        return "Byte";
    case PrimitiveType::Char:
        return "Char";
    case PrimitiveType::Decimal:
        return "Decimal";
    case PrimitiveType::Double:
        return "Double";
    case PrimitiveType::Int16:
        return "Int16";
    case PrimitiveType::Int32:
        return "Int32";
    case PrimitiveType::Int64:
        return "Int64";
    case PrimitiveType::SByte:
        return "SByte";
    case PrimitiveType::Single:
        return "Single";
    case PrimitiveType::TimeSpan:
        return "TimeSpan";
    case PrimitiveType::DateTime:
        return "DateTime";
    case PrimitiveType::UInt16:
        return "UInt16";
    case PrimitiveType::UInt32:
        return "UInt32";
    case PrimitiveType::UInt64:
        return "UInt64";
    case PrimitiveType::Null:
        return "Null";
    case PrimitiveType::String:
        return "String";
    }
    // Reached for a value outside the listed enumerators, such as an unchecked byte cast to the
    // type.
    return "?";
}

// Keeps the exact bit pattern in the low 32 bits, the upper ones zero: 1.0f is stored as
// 0x3F800000.
Value Value::Single(float v) {
    return Value(Kind::Primitive, PrimitiveType::Single, std::bit_cast<uint32_t>(v));
}

Value Value::Double(double v) {
    return Value(Kind::Primitive, PrimitiveType::Double, std::bit_cast<uint64_t>(v));
}

// A Decimal's bits are an index into the strings, not a number, so they must not be tested here.
bool Value::AsBool() const {
    return kind_ == Kind::Primitive && primitive_ != PrimitiveType::Decimal && bits_ != 0;
}

// Floating-point values drop their fraction toward zero: 2.9 gives 2 and -2.9 gives -2. A UInt64
// above the signed range comes out negative, since its bits are reinterpreted.
int64_t Value::AsInt64() const {
    if (kind_ != Kind::Primitive) return 0;
    switch (primitive_) {
    case PrimitiveType::Single:
        return static_cast<int64_t>(AsDouble());
    case PrimitiveType::Double:
        return static_cast<int64_t>(AsDouble());
    case PrimitiveType::Decimal:
        return 0;
    default:
        return static_cast<int64_t>(bits_);
    }
}

double Value::AsDouble() const {
    if (kind_ != Kind::Primitive) return 0;
    switch (primitive_) {
    case PrimitiveType::Single:
        return std::bit_cast<float>(static_cast<uint32_t>(bits_));
    case PrimitiveType::Double:
        return std::bit_cast<double>(bits_);
    // Needs its own case: the signed conversion in the default would turn 2^63 and above negative.
    // Smaller unsigned types are zero-extended, so the default suits them.
    case PrimitiveType::UInt64:
        return static_cast<double>(bits_);
    case PrimitiveType::Decimal:
        return 0;
    default:
        return static_cast<double>(static_cast<int64_t>(bits_));
    }
}

float Value::AsSingle() const {
    if (kind_ == Kind::Primitive && primitive_ == PrimitiveType::Single)
        return std::bit_cast<float>(static_cast<uint32_t>(bits_));
    return static_cast<float>(AsDouble());
}

// Exact, case-sensitive linear search; of duplicate names the first wins.
int ClassInfo::IndexOf(std::string_view member) const {
    for (size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

Value Document::AddString(std::string text) {
    strings.push_back(std::move(text));
    return Value::StringAt(static_cast<uint32_t>(strings.size() - 1));
}

// Shares the strings vector with AddString. The type in the returned value is what tells the two
// apart, so AsString refuses a decimal.
Value Document::AddDecimal(std::string text) {
    strings.push_back(std::move(text));
    return Value::DecimalAt(static_cast<uint32_t>(strings.size() - 1));
}

// The object's id starts at 0; the reader fills it in afterwards. The number of values isn't
// checked against the member names here.
Value Document::AddClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> values, bool valueType) {
    objects.push_back(Object{0, ClassObject{std::move(info), std::move(values), valueType}});
    return Value::ObjectAt(static_cast<Handle>(objects.size() - 1));
}

Value Document::AddArray(ArrayObject array) {
    objects.push_back(Object{0, std::move(array)});
    return Value::ObjectAt(static_cast<Handle>(objects.size() - 1));
}

const ClassObject* Document::AsClass(const Value& v) const {
    if (!v.IsObject() || v.index() >= objects.size()) return nullptr;
    return std::get_if<ClassObject>(&objects[v.index()].body);
}

const ArrayObject* Document::AsArray(const Value& v) const {
    if (!v.IsObject() || v.index() >= objects.size()) return nullptr;
    return std::get_if<ArrayObject>(&objects[v.index()].body);
}

const std::string* Document::AsString(const Value& v) const {
    if (!v.IsString() || v.index() >= strings.size()) return nullptr;
    return &strings[v.index()];
}

const std::string& Document::DecimalText(const Value& v) const {
    // Static, so that the returned reference outlives the call when there is no text.
    static const std::string empty;
    if (v.primitive() != PrimitiveType::Decimal || v.index() >= strings.size()) return empty;
    return strings[v.index()];
}

const Value* Document::Member(const ClassObject& c, std::string_view name) const {
    if (!c.info) return nullptr;
    int i = c.info->IndexOf(name);
    // An object may hold fewer values than its class has names, for example while the reader is
    // still collecting them.
    if (i < 0 || static_cast<size_t>(i) >= c.values.size()) return nullptr;
    return &c.values[static_cast<size_t>(i)];
}

} // namespace nrbf
