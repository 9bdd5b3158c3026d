#include "engine/resource/JsonFieldReader.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/Ref.h"
#include "engine/resource/JsonText.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"

namespace eng {

using nlohmann::json;

JsonFieldReader::JsonFieldReader(const json& object, std::string source, std::string pointer)
    : source_(std::move(source)) {
    if (!object.is_object()) throw ResourceError(source_, pointer, "object", JsonText::typeName(object));
    // This root frame is never popped, so frames_.back() and frames_.front() are valid for the
    // reader's whole life.
    frames_.push_back({&object, std::move(pointer), {}});
}

void JsonFieldReader::fail(const std::string& pointer, const std::string& expected, const std::string& found) const {
    throw ResourceError(source_, pointer, expected, found);
}

// An absent or ignored key gives null and leaves pointer unset, so callers use the path only after
// a non-null result. Ignored keys count only while the top object is current: with "type" ignored,
// a group may still have its own "type" field.
const json* JsonFieldReader::member(const char* name, std::string& pointer) {
    Frame& frame = frames_.back();
    if (frames_.size() == 1 && ignored_.count(name)) return nullptr;
    const json* v = JsonText::member(*frame.object, name);
    if (!v) return nullptr;
    frame.seen.insert(name);
    pointer = JsonText::child(frame.pointer, name);
    return v;
}

// With a resolver set, plain fields are reported as absent, so the second pass leaves the values
// from the first pass, or any changes made since, as they are.
const json* JsonFieldReader::valueMember(const char* name, std::string& pointer) {
    return resolver_ ? nullptr : member(name, pointer);
}

void JsonFieldReader::checkUnknown(const Frame& frame) const {
    for (const auto& [key, value] : frame.object->items()) {
        if (frame.seen.count(key)) continue;
        // The address comparison tells the root frame from a group's, so an ignored name inside a
        // group is still reported as unknown.
        if (&frame == &frames_.front() && ignored_.count(key)) continue;
        fail(JsonText::child(frame.pointer, key), unknownExpected_, "unknown key " + ResourcePath::quoted(key));
    }
}

void JsonFieldReader::finish() {
    if (!resolver_) checkUnknown(frames_.front());
}

int JsonFieldReader::readInt(const json& v, const std::string& pointer) const {
    // Unsigned comes first because the library's is_number_integer is also true for unsigned
    // values. Read as long long, 18446744073709551615 would wrap to -1 and pass the range check
    // below.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(INT_MAX)) fail(pointer, "integer in int range", std::to_string(u));
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<long long>();
        if (i < INT_MIN || i > INT_MAX) fail(pointer, "integer in int range", std::to_string(i));
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        // 3.0 is still an integer; 3.5 is not.
        double d = v.get<double>();
        if (d != std::trunc(d)) fail(pointer, "integer", "number with a fraction");
        // The range is checked before the cast, since converting an out-of-range double to int is
        // undefined behaviour. For example 3e9 has no fraction but stops here.
        if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX))
            fail(pointer, "integer in int range", "number out of range");
        return static_cast<int>(d);
    }
    fail(pointer, "integer", JsonText::typeName(v));
}

float JsonFieldReader::readFloat(const json& v, const std::string& pointer) const {
    if (!v.is_number()) fail(pointer, "number", JsonText::typeName(v));
    double d = v.get<double>();
    // Checked while still a double: 1e39 is a valid JSON number but exceeds the largest float,
    // about 3.4e38.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) fail(pointer, "number in float range", "number out of range");
    return static_cast<float>(d);
}

Vec2 JsonFieldReader::readVec2(const json& v, const std::string& pointer) const {
    if (!v.is_array()) fail(pointer, "[x, y]", JsonText::typeName(v));
    if (v.size() != 2) fail(pointer, "[x, y]", "array of " + std::to_string(v.size()));
    // Each element gets its own path, so a fault in the second number is reported at index 1 and
    // not at the whole pair.
    return {readFloat(v[0], JsonText::child(pointer, size_t{0})), readFloat(v[1], JsonText::child(pointer, size_t{1}))};
}

Color JsonFieldReader::readColor(const json& v, const std::string& pointer) const {
    static const char* kExpected = "colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1)";
    if (v.is_string()) {
        std::optional<Color> c = Color::parse(v.get_ref<const std::string&>());
        if (!c) fail(pointer, kExpected, "string " + ResourcePath::quoted(v.get_ref<const std::string&>()));
        return *c;
    }
    if (!v.is_array()) fail(pointer, kExpected, JsonText::typeName(v));
    if (v.size() != 3 && v.size() != 4) fail(pointer, kExpected, "array of " + std::to_string(v.size()));
    // Alpha keeps its starting 1 when the array has only three numbers: [1, 0.5, 0] gives an
    // opaque colour.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        std::string p = JsonText::child(pointer, i);
        channels[i] = readFloat(v[i], p);
        if (channels[i] < 0.0f || channels[i] > 1.0f) fail(p, "number in 0..1", "number out of range");
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// Hands back the same value it was given, not a copy, so the result lives only as long as the
// document.
const json& JsonFieldReader::readArray(const json& v, const std::string& pointer, const char* of) const {
    if (!v.is_array()) fail(pointer, std::string("array of ") + of, JsonText::typeName(v));
    return v;
}

// As in the other plain overloads, an absent member leaves value alone, so the component's own
// default stands.
void JsonFieldReader::field(const char* name, int& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) value = readInt(*v, p);
}

void JsonFieldReader::field(const char* name, float& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) value = readFloat(*v, p);
}

void JsonFieldReader::field(const char* name, double& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) {
        // Read directly and not through readFloat, which would limit the range and round to float
        // precision.
        if (!v->is_number()) fail(p, "number", JsonText::typeName(*v));
        value = v->get<double>();
    }
}

void JsonFieldReader::field(const char* name, bool& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) {
        if (!v->is_boolean()) fail(p, "boolean", JsonText::typeName(*v));
        value = v->get<bool>();
    }
}

void JsonFieldReader::field(const char* name, std::string& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) {
        if (!v->is_string()) fail(p, "string", JsonText::typeName(*v));
        value = v->get<std::string>();
    }
}

void JsonFieldReader::field(const char* name, Vec2& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) value = readVec2(*v, p);
}

void JsonFieldReader::field(const char* name, Color& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) value = readColor(*v, p);
}

void JsonFieldReader::field(const char* name, std::vector<int>& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) {
        const json& a = readArray(*v, p, "integers");
        // Elements go into a local list that replaces value only once all have passed, so a bad
        // element throws with the old contents intact. The other list overloads do the same.
        std::vector<int> out;
        out.reserve(a.size());
        for (size_t i = 0; i < a.size(); ++i) out.push_back(readInt(a[i], JsonText::child(p, i)));
        value = std::move(out);
    }
}

void JsonFieldReader::field(const char* name, std::vector<float>& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) {
        const json& a = readArray(*v, p, "numbers");
        std::vector<float> out;
        out.reserve(a.size());
        for (size_t i = 0; i < a.size(); ++i) out.push_back(readFloat(a[i], JsonText::child(p, i)));
        value = std::move(out);
    }
}

void JsonFieldReader::field(const char* name, std::vector<std::string>& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) {
        const json& a = readArray(*v, p, "strings");
        std::vector<std::string> out;
        out.reserve(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i].is_string()) fail(JsonText::child(p, i), "string", JsonText::typeName(a[i]));
            out.push_back(a[i].get<std::string>());
        }
        value = std::move(out);
    }
}

// Takes the member as it is, whatever its type, null included; its inner keys are never checked
// here.
void JsonFieldReader::field(const char* name, json& value) {
    std::string p;
    if (const json* v = valueMember(name, p)) value = *v;
}

// Static, with source passed in, so handles can be checked without a reader. {"ref": "a/b",
// "component": "T"} passes, while {"component": "T"} fails for its absent ref.
void JsonFieldReader::checkRef(const json& value, const std::string& source, const std::string& pointer) {
    static const char* kExpected = "a reference ({\"ref\": \"path\"} or null)";
    if (value.is_null()) return;
    if (!value.is_object()) throw ResourceError(source, pointer, kExpected, JsonText::typeName(value));
    if (!JsonText::member(value, "ref"))
        throw ResourceError(source, JsonText::child(pointer, "ref"), "a path string", "nothing");
    for (const auto& [key, member] : value.items()) {
        std::string p = JsonText::child(pointer, key);
        if (key != "ref" && key != "component") throw ResourceError(source, p, "ref or component", "unknown key");
        if (!member.is_string()) throw ResourceError(source, p, "string", JsonText::typeName(member));
    }
}

// Without a resolver, null clears the handle at once and any other valid value leaves it untouched
// until the second pass. With one, null is skipped because the first pass has already dealt with
// it.
void JsonFieldReader::resolve(RefBase& ref, const json& value, const std::string& pointer) {
    if (!resolver_) {
        checkRef(value, source_, pointer);
        if (value.is_null()) ref.reset();
        return;
    }
    if (!value.is_null()) resolver_(ref, value, pointer);
}

void JsonFieldReader::field(const char* name, RefBase& value) {
    std::string p;
    // Calls member and not valueMember, because handles have to be found in both passes.
    if (const json* v = member(name, p)) resolve(value, *v, p);
}

void JsonFieldReader::requiredField(const char* name, RefBase& value) {
    std::string p;
    const json* v = member(name, p);
    if (!v) return;
    if (v->is_null()) fail(p, "a reference (the component cannot do without this one)", "null");
    resolve(value, *v, p);
}

void JsonFieldReader::refList(const char* name, size_t& count, RefBase* (*at)(void*, size_t, bool), void* list) {
    std::string p;
    const json* v = member(name, p);
    if (!v) return;
    // Only the first pass reports a value that is not an array; the second just returns on the
    // line below.
    if (!resolver_) readArray(*v, p, "references");
    if (!v->is_array()) return;
    // Set before the loop to the array's length; an empty array gives 0 and no call to at.
    count = v->size();
    // Each element is fetched and used before the next one is asked for, so growing the
    // list never leaves us with a stale element.
    for (size_t i = 0; i < count; ++i)
        if (RefBase* r = at(list, i, true)) resolve(*r, (*v)[i], JsonText::child(p, i));
}

// Works in both passes, since handles may sit inside groups. On false no frame was pushed, so
// endGroup must not follow: inside another group it would close that outer one early.
bool JsonFieldReader::beginGroup(const char* name) {
    std::string p;
    const json* v = member(name, p);
    if (!v) return false;
    if (!v->is_object()) fail(p, "object", JsonText::typeName(*v));
    // The push may reallocate frames_, so no reference to a Frame may be held across it.
    frames_.push_back({v, p, {}});
    return true;
}

void JsonFieldReader::endGroup() {
    // Keeps the root frame in place if there is no open group.
    if (frames_.size() <= 1) return;
    // Has to run before the pop, which destroys the frame and its set of seen keys.
    if (!resolver_) checkUnknown(frames_.back());
    frames_.pop_back();
}

}  // namespace eng
