#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource/JsonText.h"

namespace danmu {

// Reads the configuration tables: a JSON object whose member names are decimal integer keys
// and whose values are records. A record is any type with visit(visitor) naming its fields.
// Absent fields keep the record's starting values, fields the record does not name are
// allowed, arrays nest to any depth and records nest as objects. The text is parsed by the one
// JSON reader (a member name given twice is refused there). Everything else is a
// ContentError naming the file, the JSON path, what was expected and what was found.
class TableReader {
    // Reads the fields a record names from one JSON object.
    struct FieldReader {
        const nlohmann::json& object;
        const std::string& file;
        const std::string& pointer;

        template <typename T>
        void operator()(const char* name, T& field) {
            if (const nlohmann::json* member = eng::JsonText::member(object, name))
                readValue(*member, field, file, eng::JsonText::child(pointer, name));
        }
    };

public:
    // Parse a whole table.
    template <typename Record>
    static std::map<int, Record> read(std::string_view text, const std::string& file) {
        nlohmann::json document = eng::JsonText::parse(text, file);
        expectObject(document, file, "");
        std::map<int, Record> table;
        for (const auto& [name, value] : document.items()) {
            int key = keyOf(name, file);
            Record record;
            readValue(value, record, file, eng::JsonText::child("", name));
            table.emplace(key, std::move(record));
        }
        return table;
    }

    // The key a member name stands for: a decimal integer written plainly ("0", "105", "-1").
    static int keyOf(const std::string& name, const std::string& file);

    // Read one value into a field of that type.
    static void readValue(const nlohmann::json& value, int& out, const std::string& file, const std::string& pointer);
    static void readValue(const nlohmann::json& value, float& out, const std::string& file, const std::string& pointer);
    static void readValue(const nlohmann::json& value, std::string& out, const std::string& file,
                          const std::string& pointer);
    template <typename T>
    static void readValue(const nlohmann::json& value, std::vector<T>& out, const std::string& file,
                          const std::string& pointer) {
        expectArray(value, file, pointer);
        out.clear();
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) readValue(value[i], out[i], file, eng::JsonText::child(pointer, i));
    }
    template <typename Record>
    requires requires(Record& r, TableReader::FieldReader& v) { r.visit(v); }
    static void readValue(const nlohmann::json& value, Record& out, const std::string& file,
                          const std::string& pointer) {
        expectObject(value, file, pointer);
        FieldReader reader{value, file, pointer};
        out.visit(reader);
    }

private:
    static void expectObject(const nlohmann::json& value, const std::string& file, const std::string& pointer);
    static void expectArray(const nlohmann::json& value, const std::string& file, const std::string& pointer);
};

}  // namespace danmu
