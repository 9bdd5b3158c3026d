#include "engine/store/SaveValue.h"

#include <utility>

#include "engine/core/BitCast.h"
#include "engine/store/StoreError.h"

namespace eng {

namespace {

// The variant's alternatives follow the type tags in order, starting at tag 1.
constexpr std::size_t indexOf(SaveValue::Type type) { return static_cast<std::size_t>(type) - 1; }

}  // namespace

// Naming the alternative by its tag leaves no choice to overload resolution, so an int, float or
// bool cannot land in a neighbouring type.
SaveValue::SaveValue() : value_(std::in_place_index<indexOf(Type::Int)>, 0) {}
SaveValue::SaveValue(int value) : value_(std::in_place_index<indexOf(Type::Int)>, value) {}
SaveValue::SaveValue(float value) : value_(std::in_place_index<indexOf(Type::Float)>, value) {}
SaveValue::SaveValue(bool value) : value_(std::in_place_index<indexOf(Type::Bool)>, value) {}
SaveValue::SaveValue(std::string value) : value_(std::in_place_index<indexOf(Type::String)>, std::move(value)) {}
SaveValue::SaveValue(std::string_view value) : value_(std::in_place_index<indexOf(Type::String)>, value) {}
// The pointer must not be null and the text must end in a zero, since a std::string is built from
// it.
SaveValue::SaveValue(const char* value) : value_(std::in_place_index<indexOf(Type::String)>, value) {}
SaveValue::SaveValue(DateTime value) : value_(std::in_place_index<indexOf(Type::DateTime)>, value) {}
SaveValue::SaveValue(IntArray value) : value_(std::in_place_index<indexOf(Type::IntArray)>, std::move(value)) {}
SaveValue::SaveValue(StringArray value) : value_(std::in_place_index<indexOf(Type::StringArray)>, std::move(value)) {}
SaveValue::SaveValue(IntArrayList value) : value_(std::in_place_index<indexOf(Type::IntArrayList)>, std::move(value)) {}
SaveValue::SaveValue(Record value) : value_(std::in_place_index<indexOf(Type::Record)>, std::move(value)) {}
SaveValue::SaveValue(RecordList value) : value_(std::in_place_index<indexOf(Type::RecordList)>, std::move(value)) {}

// The reverse of indexOf: index 0 gives Int (1) and index 9 gives RecordList (10).
SaveValue::Type SaveValue::type() const { return static_cast<Type>(value_.index() + 1); }

const char* SaveValue::typeName() const { return typeName(type()); }

const char* SaveValue::typeName(Type type) {
    switch (type) {
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::Bool: return "bool";
        case Type::String: return "string";
        case Type::DateTime: return "date and time";
        case Type::IntArray: return "int array";
        case Type::StringArray: return "string array";
        case Type::IntArrayList: return "list of int arrays";
        case Type::Record: return "record";
        case Type::RecordList: return "list of records";
    }
    // Reached only by a number cast to Type that matches no enumerator.
    return "unknown type";
}

bool SaveValue::isType(std::uint8_t tag) {
    // A range check is enough because the tags run without gaps: 1 and 10 pass, 0 and 11 do not. A
    // tag read as a raw byte needs this check before it is cast to Type.
    return tag >= static_cast<std::uint8_t>(Type::Int) && tag <= static_cast<std::uint8_t>(Type::RecordList);
}

template <SaveValue::Type T, typename V>
const V& SaveValue::as() const {
    // Checked before std::get so that a mismatch gives a StoreError naming both types instead of
    // std::bad_variant_access.
    if (value_.index() != indexOf(T))
        throw StoreError(std::string("holds a value of type ") + typeName() + ", read as " + typeName(T));
    // The reference points into this value, so it must not be used after the value is assigned to
    // or destroyed.
    return std::get<indexOf(T)>(value_);
}

int SaveValue::asInt() const { return as<Type::Int, int>(); }
float SaveValue::asFloat() const { return as<Type::Float, float>(); }
bool SaveValue::asBool() const { return as<Type::Bool, bool>(); }
const std::string& SaveValue::asString() const { return as<Type::String, std::string>(); }
const DateTime& SaveValue::asDateTime() const { return as<Type::DateTime, DateTime>(); }
const SaveValue::IntArray& SaveValue::asIntArray() const { return as<Type::IntArray, IntArray>(); }
const SaveValue::StringArray& SaveValue::asStringArray() const { return as<Type::StringArray, StringArray>(); }
const SaveValue::IntArrayList& SaveValue::asIntArrayList() const { return as<Type::IntArrayList, IntArrayList>(); }
const Record& SaveValue::asRecord() const { return as<Type::Record, Record>(); }
const SaveValue::RecordList& SaveValue::asRecordList() const { return as<Type::RecordList, RecordList>(); }

bool SaveValue::operator==(const SaveValue& other) const {
    if (value_.index() != other.value_.index()) return false;
    // By bits, a NaN equals a NaN with the same bits, while 0.0 and -0.0 differ; the variant's own
    // comparison would say the opposite in both cases.
    if (type() == Type::Float)
        return std::bit_cast<std::uint32_t>(asFloat()) == std::bit_cast<std::uint32_t>(other.asFloat());
    return value_ == other.value_;
}

}  // namespace eng
