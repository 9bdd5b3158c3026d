#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/store/Record.h"

namespace eng {

// One typed value of the save store. The type is part of the value: a float 1.0 stays a float,
// and reading a value as another type is an error, never a conversion.
class SaveValue {
public:
    // The value types. The numbers are the type tags of the save file: never renumber them.
    enum class Type : std::uint8_t {
        Int = 1,
        Float = 2,
        Bool = 3,
        String = 4,
        DateTime = 5,
        IntArray = 6,
        StringArray = 7,
        IntArrayList = 8,
        Record = 9,
        RecordList = 10,
    };

    using IntArray = std::vector<int>;
    using StringArray = std::vector<std::string>;
    using IntArrayList = std::vector<std::vector<int>>;
    using RecordList = std::vector<Record>;

    // An int 0.
    SaveValue();
    SaveValue(int value);
    SaveValue(float value);
    // A double would have to pick float or int for the caller: say which.
    SaveValue(double value) = delete;
    SaveValue(bool value);
    SaveValue(std::string value);
    SaveValue(std::string_view value);
    SaveValue(const char* value);
    // A pointer would silently turn into a bool.
    template <typename T>
    SaveValue(T* value) = delete;
    SaveValue(DateTime value);
    SaveValue(IntArray value);
    SaveValue(StringArray value);
    SaveValue(IntArrayList value);
    SaveValue(Record value);
    SaveValue(RecordList value);

    // The type held.
    Type type() const;
    // The name of the type held, as error messages write it ("int", "list of records").
    const char* typeName() const;
    // The name of a type.
    static const char* typeName(Type type);
    // True when the tag names one of the types above.
    static bool isType(std::uint8_t tag);

    // The value as its own type; each throws StoreError naming both types when it holds another.
    int asInt() const;
    float asFloat() const;
    bool asBool() const;
    const std::string& asString() const;
    const DateTime& asDateTime() const;
    const IntArray& asIntArray() const;
    const StringArray& asStringArray() const;
    const IntArrayList& asIntArrayList() const;
    const Record& asRecord() const;
    const RecordList& asRecordList() const;

    // Same type and same value; floats compare by their bits, so the comparison is exact.
    bool operator==(const SaveValue& other) const;

private:
    template <Type T, typename V>
    const V& as() const;

    std::variant<int, float, bool, std::string, DateTime, IntArray, StringArray, IntArrayList, Record, RecordList>
        value_;
};

}  // namespace eng
