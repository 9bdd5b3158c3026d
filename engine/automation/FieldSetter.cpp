/*
 * Sets a field by walking the component's field description twice. FieldProbe goes first and
 * changes nothing: it finds what kind of value the path names, which decides how the word is read
 * and whether it is refused outright. The value is then wrapped in its groups and given to a
 * JsonFieldReader, which fills the component on the second walk. The answer is read back from the
 * component with JsonFieldWriter, not echoed from the input.
 */
#include "engine/automation/FieldSetter.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/resource/JsonFieldReader.h"
#include "engine/resource/JsonFieldWriter.h"
#include "engine/resource/ResourceError.h"

namespace eng {

using nlohmann::json;

namespace {

// What kind of value a field holds, as far as setting it from a word goes.
enum class Kind { None, String, Handle, Handles, Group, Other };

// Walks a component's fields looking for one named by its group path; notes its kind.
class FieldProbe final : public FieldVisitor {
public:
    explicit FieldProbe(std::vector<std::string> path) : path_(std::move(path)) {}
    Kind kind() const { return kind_; }

    void field(const char* name, int&) override { note(name, Kind::Other); }
    void field(const char* name, float&) override { note(name, Kind::Other); }
    void field(const char* name, double&) override { note(name, Kind::Other); }
    void field(const char* name, bool&) override { note(name, Kind::Other); }
    void field(const char* name, std::string&) override { note(name, Kind::String); }
    void field(const char* name, Vec2&) override { note(name, Kind::Other); }
    void field(const char* name, Color&) override { note(name, Kind::Other); }
    void field(const char* name, std::vector<int>&) override { note(name, Kind::Other); }
    void field(const char* name, std::vector<float>&) override { note(name, Kind::Other); }
    void field(const char* name, std::vector<std::string>&) override { note(name, Kind::Other); }
    void field(const char* name, RefBase&) override { note(name, Kind::Handle); }
    void refList(const char* name, size_t&, RefBase* (*)(void*, size_t, bool), void*) override {
        note(name, Kind::Handles);
    }
    void field(const char* name, json&) override { note(name, Kind::Other); }
    // Returning false keeps depth_ as it was, so only a group that was entered may be followed by
    // endGroup. A path that ends on the group's own name is noted as Group, which set refuses with
    // a hint.
    bool beginGroup(const char* name) override {
        if (!onPath(name)) return false;
        if (depth_ + 1 == path_.size()) {
            kind_ = Kind::Group;
            return false;
        }
        ++depth_;
        return true;
    }
    void endGroup() override { --depth_; }
    using FieldVisitor::field;

private:
    // The name is the next step of the path at the current depth of groups.
    bool onPath(const char* name) const { return depth_ < path_.size() && path_[depth_] == name; }
    // A name counts only at the last step of the path and at its depth: for "pos.x" a top-level
    // field "x" is passed over, since depth_ + 1 is 1 there and the path has 2 parts.
    void note(const char* name, Kind kind) {
        if (depth_ + 1 == path_.size() && path_[depth_] == name) kind_ = kind;
    }

    std::vector<std::string> path_;
    size_t depth_ = 0;
    Kind kind_ = Kind::None;
};

// Keeps empty parts, so "a..b" gives "a", "" and "b", and an empty name gives one empty part; set
// relies on this to refuse such names.
std::vector<std::string> split(const std::string& field) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t dot = field.find('.', from);
        // Without a further dot the count is npos - from, which substr cuts down to the rest of
        // the string.
        parts.push_back(field.substr(from, dot - from));
        if (dot == std::string::npos) return parts;
        from = dot + 1;
    }
}

// The JSON path of a reader's message as a field name: "/pos/0" reads "pos.0".
std::string dotted(std::string pointer) {
    if (!pointer.empty() && pointer.front() == '/') pointer.erase(0, 1);
    for (char& c : pointer)
        if (c == '/') c = '.';
    return pointer;
}

}  // namespace

json FieldSetter::set(Component& component, const std::string& field, const std::string& word) {
    const std::vector<std::string> path = split(field);
    for (const std::string& part : path)
        if (part.empty()) throw Refused("'" + field + "' is no field name");
    // The probe holds its own copy of the path, as set still needs it for wrapping the value and
    // for finding the answer.
    FieldProbe probe(path);
    component.fields(probe);
    const std::string type(component.typeName());
    switch (probe.kind()) {
        case Kind::None: throw Refused(type + " has no field '" + field + "'");
        case Kind::Group: throw Refused("'" + field + "' is a group: name one of its fields (" + field + ".NAME)");
        default: break;
    }

    // A string field skips the JSON parse, so 12 or true stays text there. Elsewhere the parse is
    // told not to throw and marks bad input as discarded, which the next line turns into a plain
    // string.
    json value = probe.kind() == Kind::String ? json(word) : json::parse(word, nullptr, false);
    if (value.is_discarded()) value = word;
    // A single handle accepts only null and a list of handles only an empty array; this is settled
    // before the reader can touch the component.
    if ((probe.kind() == Kind::Handle && !value.is_null()) ||
        (probe.kind() == Kind::Handles && !(value.is_array() && value.empty())))
        throw Refused("'" + field + "' is a handle: it can only be cleared (null" +
                      std::string(probe.kind() == Kind::Handles ? ", or [] for the list)" : ")"));

    // The value wrapped in its groups, as a template would give it.
    json object = value;
    // Wraps from the innermost name outwards: for "pos.x" and 3 the object is first {"x": 3}, then
    // {"pos": {"x": 3}}.
    for (auto it = path.rbegin(); it != path.rend(); ++it) object = json{{*it, std::move(object)}};
    try {
        JsonFieldReader reader(object, type);
        component.fields(reader);
        reader.finish();
    } catch (const ResourceError& e) {
        // Callers hear of a bad value as Refused, like the other refusals here, with the place
        // written in dots as they typed it.
        throw Refused(dotted(e.pointer()) + ": expected " + e.expected() + ", got " + e.found());
    }

    json now = JsonFieldWriter::write(component, component.node());
    // Steps down one group at a time. The part lives inside now, so it is copied before now is
    // overwritten. A key the object lacks would come out as null.
    for (const std::string& part : path) now = json(now[part]);
    return now;
}

}  // namespace eng
