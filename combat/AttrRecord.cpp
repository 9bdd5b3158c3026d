#include "combat/AttrRecord.h"

#include "engine/store/SaveValue.h"

namespace danmu {

namespace {
struct Writer {
    eng::Record& record;
    void operator()(const char* name, int& value) { record.set(name, eng::SaveValue(value)); }
    void operator()(const char* name, float& value) { record.set(name, eng::SaveValue(value)); }
};
struct Reader {
    const eng::Record& record;
    void operator()(const char* name, int& value) { value = record.getInt(name); }
    void operator()(const char* name, float& value) { value = record.getFloat(name); }
};
}  // namespace

eng::Record AttrRecord::toStore(const Attr& attr) {
    Attr copy = attr;
    eng::Record record;
    Writer writer{record};
    copy.visit(writer);
    return record;
}

Attr AttrRecord::fromStore(const eng::Record& record) {
    Attr attr;
    Reader reader{record};
    attr.visit(reader);
    return attr;
}

}  // namespace danmu
