#include "engine/resource/JsonText.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"

namespace eng {

namespace {

// The line and column (both from 1) of the byte at offset in text.
std::pair<int, int> lineAndColumn(std::string_view text, size_t offset) {
    int line = 1, column = 1;
    for (size_t i = 0; i < std::min(offset, text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The parser's explanation without its own prefix and position.
std::string explanation(const std::string& what) {
    size_t at = what.find("syntax error");
    if (at != std::string::npos) return what.substr(at);
    at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

// Walks a document once before it is built and stops at the first fault: a syntax error or
// a number too large for a double (both with the byte where the parser stood), or a member
// name given twice in one object, which the built document would silently keep only once.
class JsonScan {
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
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        error_ = Error{position, token, e.id, explanation(e.what())};
        return false;
    }

    struct Error {
        size_t position;  // bytes read when the parser stopped
        std::string token;
        int id;  // the parser's exception id: 101 to 199 syntax, 406 a number overflow
        std::string message;
    };
    // The first syntax error, or nothing.
    const std::optional<Error>& error() const { return error_; }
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
        for (const Frame& frame : frames_) out = JsonText::child(out, frame.segment);
        return out;
    }

    std::vector<Frame> frames_;
    std::optional<Error> error_;
    std::optional<std::string> duplicate_;
    std::string duplicateName_;
};

// Exception id of a number that does not fit a double.
constexpr int kNumberOverflow = 406;

}  // namespace

nlohmann::json JsonText::parse(std::string_view text, const std::string& source) {
    JsonScan scan;
    nlohmann::json::sax_parse(text.begin(), text.end(), &scan);
    if (const std::optional<JsonScan::Error>& error = scan.error()) {
        // A syntax error points at the byte the parser stopped at; a number that overflows at
        // the number's first character.
        size_t stop = error->position == 0 ? 0 : error->position - 1;
        if (error->id == kNumberOverflow && error->token.size() <= error->position)
            stop = error->position - error->token.size();
        auto [line, column] = lineAndColumn(text, stop);
        throw ResourceError::syntax(source, line, column, error->message);
    }
    if (const std::optional<std::string>& at = scan.duplicate())
        throw ResourceError(source, *at, "each member name once",
                            ResourcePath::quoted(scan.duplicateName()) + " a second time");
    return nlohmann::json::parse(text.begin(), text.end());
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
