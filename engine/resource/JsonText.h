#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// Helpers for reading content JSON: parsing with positioned errors, naming value types
// and building JSON pointers for messages. Every JSON the game reads (tables, templates,
// atlases, settings) is parsed here, under one rule.
class JsonText {
public:
    // Parse a whole document. A syntax error or a number too large for a double throws a
    // ResourceError with file, line and column (an overflowing number at its first character);
    // a member name given twice in one object throws one with the JSON path of the second.
    static nlohmann::json parse(std::string_view text, const std::string& source);
    // The value's type as messages name it: "string", "integer", "number", "boolean", "array",
    // "object" or "null".
    static std::string typeName(const nlohmann::json& value);
    // The member of an object by name, or nothing (also when the value is no object).
    static const nlohmann::json* member(const nlohmann::json& object, std::string_view key);
    // A pointer one member or element deeper (member names escaped as JSON pointers want).
    static std::string child(const std::string& pointer, std::string_view key);
    static std::string child(const std::string& pointer, size_t index);
};

}  // namespace eng
