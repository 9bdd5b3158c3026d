#include "engine/resource/JsonText.h"

#include <algorithm>
#include <cstdio>

#include "engine/resource/ResourceError.h"

namespace eng {

nlohmann::json JsonText::parse(std::string_view text, const std::string& source) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // Count lines and columns ourselves from the byte the parser stopped at.
        size_t stop = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        int line = 1, column = 1;
        for (size_t i = 0; i < stop; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // Keep the parser's explanation without its own prefix and position.
        std::string message = e.what();
        size_t at = message.find("syntax error");
        if (at == std::string::npos) at = message.find("] ");
        if (at != std::string::npos) message = message.substr(message[at] == ']' ? at + 2 : at);
        throw ResourceError::syntax(source, line, column, message);
    } catch (const nlohmann::json::exception& e) {
        // Such as a number too large for a double; the parser gives no position for these.
        std::string message = e.what();
        size_t at = message.find("] ");
        throw ResourceError(source, "", "JSON", at == std::string::npos ? message : message.substr(at + 2));
    }
}

std::string JsonText::typeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "object";
        case nlohmann::json::value_t::array: return "array";
        case nlohmann::json::value_t::string: return "string";
        case nlohmann::json::value_t::boolean: return "boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "integer";
        case nlohmann::json::value_t::number_float: return "number";
        case nlohmann::json::value_t::binary: return "binary";
        case nlohmann::json::value_t::discarded: return "nothing";
    }
    return "?";
}

const nlohmann::json* JsonText::member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto& members = object.get_ref<const nlohmann::json::object_t&>();
    auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

std::string JsonText::child(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonText::child(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

}  // namespace eng
