/*
 * Stores fields in two parallel vectors, where names_[i] names values_[i], and finds a name by
 * searching from the front. Whatever changes one vector must change the other at the same index.
 * The typed getters share one path: readField calls get, which calls find, and then applies the
 * matching read of SaveValue. References and pointers handed out point into the record itself, so
 * they last only until it is changed or destroyed.
 */
#include "engine/store/Record.h"

#include <algorithm>
#include <utility>

#include "engine/store/SaveValue.h"
#include "engine/store/StoreError.h"

namespace eng {

// The special members are defined here, not in the class, because SaveValue is still an incomplete
// type where Record is declared.
Record::Record() = default;
Record::Record(const Record& other) = default;
Record::Record(Record&& other) noexcept = default;
Record& Record::operator=(const Record& other) = default;
Record& Record::operator=(Record&& other) noexcept = default;
Record::~Record() = default;

// The value arrives as its own object, so it can be moved into place. Returning the record lets
// calls be chained.
Record& Record::set(std::string_view name, SaveValue value) {
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) {
        values_[static_cast<std::size_t>(it - names_.begin())] = std::move(value);
    } else {
        names_.emplace_back(name);
        values_.push_back(std::move(value));
    }
    return *this;
}

bool Record::remove(std::string_view name) {
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return false;
    // The index is taken before the erase invalidates the iterator. Removing b from a, b, c erases
    // index 1 in both vectors, so c moves to index 1 together with its value.
    const auto index = it - names_.begin();
    names_.erase(it);
    values_.erase(values_.begin() + index);
    return true;
}

bool Record::has(std::string_view name) const { return find(name) != nullptr; }

const SaveValue* Record::find(std::string_view name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? nullptr : &values_[static_cast<std::size_t>(it - names_.begin())];
}

const SaveValue& Record::get(std::string_view name) const {
    const SaveValue* value = find(name);
    if (value == nullptr) throw StoreError("record has no field \"" + std::string(name) + "\"");
    return *value;
}

namespace {

// Read a field through one of SaveValue's typed reads, naming the field when the type is wrong.
template <typename Read>
decltype(auto) readField(const Record& record, std::string_view name, Read read) {
    // The lookup stays outside the try block: the error for a missing field already names it and
    // would otherwise be wrapped a second time.
    const SaveValue& value = record.get(name);
    try {
        return read(value);
    } catch (const StoreError& error) {
        throw StoreError("record field \"" + std::string(name) + "\" " + error.what());
    }
}

}  // namespace

int Record::getInt(std::string_view name) const {
    return readField(*this, name, [](const SaveValue& v) { return v.asInt(); });
}

float Record::getFloat(std::string_view name) const {
    return readField(*this, name, [](const SaveValue& v) { return v.asFloat(); });
}

bool Record::getBool(std::string_view name) const {
    return readField(*this, name, [](const SaveValue& v) { return v.asBool(); });
}

const std::string& Record::getString(std::string_view name) const {
    // The lambda must spell out its reference return type. Without it the string would be copied,
    // and this function would return a reference to a destroyed temporary. The array and record
    // getters below depend on the same thing.
    return readField(*this, name, [](const SaveValue& v) -> const std::string& { return v.asString(); });
}

const std::vector<int>& Record::getIntArray(std::string_view name) const {
    return readField(*this, name, [](const SaveValue& v) -> const std::vector<int>& { return v.asIntArray(); });
}

const Record& Record::getRecord(std::string_view name) const {
    return readField(*this, name, [](const SaveValue& v) -> const Record& { return v.asRecord(); });
}

std::size_t Record::size() const { return names_.size(); }

bool Record::empty() const { return names_.empty(); }

// An index past the end throws std::out_of_range here and in valueAt, not StoreError.
const std::string& Record::nameAt(std::size_t index) const { return names_.at(index); }

const SaveValue& Record::valueAt(std::size_t index) const { return values_.at(index); }

bool Record::operator==(const Record& other) const { return names_ == other.names_ && values_ == other.values_; }

}  // namespace eng
