#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Declared here, defined in engine/store/SaveValue.h, which includes this header (a value may hold
// a record): code that sets or reads a record's fields includes SaveValue.h.
class SaveValue;

// An ordered set of named, typed fields, saved whole under one key (a keycap, a combatant's
// attributes). Fields keep the order in which they were first set; a field holds any value the
// store can hold, nested records included.
class Record {
public:
    // An empty record.
    Record();
    Record(const Record& other);
    Record(Record&& other) noexcept;
    Record& operator=(const Record& other);
    Record& operator=(Record&& other) noexcept;
    ~Record();

    // Set a field: an existing field keeps its place and takes the new value, a new one is appended.
    Record& set(std::string_view name, SaveValue value);
    // Remove a field; false when there was none.
    bool remove(std::string_view name);
    // True when the record has a field of this name.
    bool has(std::string_view name) const;
    // The field's value, or null when there is none.
    const SaveValue* find(std::string_view name) const;
    // The field's value; throws StoreError when there is none.
    const SaveValue& get(std::string_view name) const;

    // Typed reads of a field; each throws StoreError when the field is missing or holds another type.
    int getInt(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool getBool(std::string_view name) const;
    const std::string& getString(std::string_view name) const;
    const std::vector<int>& getIntArray(std::string_view name) const;
    const Record& getRecord(std::string_view name) const;

    // The number of fields.
    std::size_t size() const;
    // True when the record has no field.
    bool empty() const;
    // The name and value of the field at a position, in field order.
    const std::string& nameAt(std::size_t index) const;
    const SaveValue& valueAt(std::size_t index) const;

    // Same fields, in the same order, with equal names, types and values.
    bool operator==(const Record& other) const;

private:
    std::vector<std::string> names_;
    std::vector<SaveValue> values_;
};

}  // namespace eng
