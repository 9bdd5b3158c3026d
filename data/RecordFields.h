#pragma once
#include <string>
#include <vector>

#include "engine/store/Record.h"
#include "engine/store/SaveValue.h"

namespace danmu {

// A record of the save store with every field of a struct under its own name and type, in
// declaration order, written and read through the struct's visit(). Reading throws
// eng::StoreError when the record lacks a field or has one of another type.
class RecordFields {
public:
    template <typename T>
    static eng::Record write(T value) {
        eng::Record record;
        Writer writer{record};
        value.visit(writer);
        return record;
    }
    template <typename T>
    static T read(const eng::Record& record) {
        T value;
        Reader reader{record};
        value.visit(reader);
        return value;
    }

private:
    struct Writer {
        eng::Record& record;
        template <typename V>
        void operator()(const char* name, V& value) {
            record.set(name, eng::SaveValue(value));
        }
    };
    struct Reader {
        const eng::Record& record;
        void operator()(const char* name, int& value) { value = record.getInt(name); }
        void operator()(const char* name, float& value) { value = record.getFloat(name); }
        void operator()(const char* name, std::string& value) { value = record.getString(name); }
        void operator()(const char* name, std::vector<int>& value) { value = record.getIntArray(name); }
    };
};

}  // namespace danmu
