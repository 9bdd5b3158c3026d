#include "data/TableReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "data/ContentError.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"

namespace danmu {

namespace {

[[noreturn]] void wrongType(const nlohmann::json& value, const std::string& file, const std::string& pointer,
                            const char* expected) {
    throw ContentError(file, pointer, expected, eng::JsonText::typeName(value));
}

// Walks a document that parses and stops at the first member name given twice in one object,
// which the parsed document would silently keep only once.
class DuplicateScan {
public:
    using json = nlohmann::json;

    bool null() { return element(); }
    bool boolean(bool) { return element(); }
    bool number_integer(json::number_integer_t) { return element(); }
    bool number_unsigned(json::number_unsigned_t) { return element(); }
    bool number_float(json::number_float_t, const json::string_t&) { return element(); }
    bool string(json::string_t&) { return element(); }
    bool binary(json::binary_t&) { return element(); }
    bool start_object(std::size_t) {
        element();
        frames_.push_back({true, {}, {}, 0});
        return true;
    }
    bool key(json::string_t& name) {
        Frame& top = frames_.back();
        top.segment = name;
        if (top.names.insert(name).second) return true;
        duplicate_ = pointer();
        duplicateName_ = name;
        return false;
    }
    bool end_object() {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        element();
        frames_.push_back({false, {}, {}, 0});
        return true;
    }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // The JSON path of the first member name given twice, or nothing.
    const std::optional<std::string>& duplicate() const { return duplicate_; }
    // That member name.
    const std::string& duplicateName() const { return duplicateName_; }

private:
    struct Frame {
        bool object;
        std::set<std::string> names;
        std::string segment;  // the member name or element index being read
        size_t index;
    };

    bool element() {
        if (!frames_.empty() && !frames_.back().object) frames_.back().segment = std::to_string(frames_.back().index++);
        return true;
    }
    std::string pointer() const {
        std::string out;
        for (const Frame& frame : frames_) out = eng::JsonText::child(out, frame.segment);
        return out;
    }

    std::vector<Frame> frames_;
    std::optional<std::string> duplicate_;
    std::string duplicateName_;
};

}  // namespace

nlohmann::json TableReader::parse(std::string_view text, const std::string& file) {
    nlohmann::json document = eng::JsonText::parse(text, file);
    DuplicateScan scan;
    nlohmann::json::sax_parse(text.begin(), text.end(), &scan);
    if (const std::optional<std::string>& at = scan.duplicate())
        throw ContentError(file, *at, "each member name once",
                           eng::ResourcePath::quoted(scan.duplicateName()) + " a second time");
    return document;
}

int TableReader::keyOf(const std::string& name, const std::string& file) {
    // Plain decimal only: no sign but '-', no leading zeros, so that two names never give one key.
    std::string_view digits(name);
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    bool plain = !digits.empty() && (digits.size() == 1 || digits.front() != '0') && name != "-0";
    for (char c : digits) plain = plain && c >= '0' && c <= '9';
    int key = 0;
    if (plain) {
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), key);
        plain = error == std::errc() && end == name.data() + name.size();
    }
    if (!plain)
        throw ContentError(file, eng::JsonText::child("", name), "a decimal integer key that fits an int",
                           eng::ResourcePath::quoted(name));
    return key;
}

void TableReader::readValue(const nlohmann::json& value, int& out, const std::string& file,
                            const std::string& pointer) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v);
            return;
        }
    } else if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            out = static_cast<int>(v);
            return;
        }
    } else {
        wrongType(value, file, pointer, "integer");
    }
    throw ContentError(file, pointer, "integer that fits an int", value.dump());
}

void TableReader::readValue(const nlohmann::json& value, float& out, const std::string& file,
                            const std::string& pointer) {
    if (!value.is_number()) wrongType(value, file, pointer, "number");
    double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw ContentError(file, pointer, "number that fits a float", value.dump());
    out = static_cast<float>(v);
}

void TableReader::readValue(const nlohmann::json& value, std::string& out, const std::string& file,
                            const std::string& pointer) {
    if (!value.is_string()) wrongType(value, file, pointer, "string");
    out = value.get<std::string>();
}

void TableReader::expectObject(const nlohmann::json& value, const std::string& file, const std::string& pointer) {
    if (!value.is_object()) wrongType(value, file, pointer, "object");
}

void TableReader::expectArray(const nlohmann::json& value, const std::string& file, const std::string& pointer) {
    if (!value.is_array()) wrongType(value, file, pointer, "array");
}

}  // namespace danmu
