/*
 * Holds the strict conversions under the table templates: member names to int keys, and JSON
 * values to int, float and string. The templates in the header walk objects and arrays and end in
 * these overloads, passing the file and JSON path down so that an error can say where it arose. A
 * value is either stored exactly as its type allows or refused with a ContentError; out is
 * untouched on refusal.
 */
#include "data/TableReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "data/ContentError.h"
#include "engine/resource/ResourcePath.h"

namespace danmu {

namespace {

[[noreturn]] void wrongType(const nlohmann::json& value, const std::string& file, const std::string& pointer,
                            const char* expected) {
    throw ContentError(file, pointer, expected, eng::JsonText::typeName(value));
}

}  // namespace

int TableReader::keyOf(const std::string& name, const std::string& file) {
    // Plain decimal only: no sign but '-', no leading zeros, so that two names never give one key.
    std::string_view digits(name);
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // "0", "105" and "-1" pass; "007", "+5", "-0", "-" and the empty name don't.
    bool plain = !digits.empty() && (digits.size() == 1 || digits.front() != '0') && name != "-0";
    for (char c : digits) plain = plain && c >= '0' && c <= '9';
    int key = 0;
    if (plain) {
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), key);
        // from_chars reports overflow as an error, so "2147483648" is refused, not wrapped.
        plain = error == std::errc() && end == name.data() + name.size();
    }
    if (!plain)
        throw ContentError(file, eng::JsonText::child("", name), "a decimal integer key that fits an int",
                           eng::ResourcePath::quoted(name));
    return key;
}

void TableReader::readValue(const nlohmann::json& value, int& out, const std::string& file,
                            const std::string& pointer) {
    // The JSON library calls unsigned numbers integers too, hence the second test. Each kind is
    // read at its own 64-bit width, so a huge unsigned value can't turn negative before the range
    // check.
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
    // Reached only by integers out of range; 3.0 is a floating-point number to the library and is
    // refused above as a wrong type.
    throw ContentError(file, pointer, "integer that fits an int", value.dump());
}

void TableReader::readValue(const nlohmann::json& value, float& out, const std::string& file,
                            const std::string& pointer) {
    if (!value.is_number()) wrongType(value, file, pointer, "number");
    double v = value.get<double>();
    // Checked while still a double, because converting one beyond float's range is undefined.
    // Integers are accepted as well, and rounding to the nearest float is not an error.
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
