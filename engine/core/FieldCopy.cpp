/*
 * Copies a component's fields in two passes over its fields() description. A Recorder notes the
 * names and addresses the source hands out, then a Writer visits the target in the same order and
 * assigns from the slot at the same index. Fields are paired by position, and the names only
 * confirm the pairing, so fields() must visit the same fields in the same order on both
 * components.
 */
#include "engine/core/FieldCopy.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace eng {

namespace {

// Where each field of the source lives, in the order fields() visits them.
struct Slot {
    const char* name;
    // Null for a field that is listed but not copied, such as a list of handles or JSON.
    void* at;
};

// A fixed array keeps the recording off the heap. A 129th field makes note() throw.
constexpr size_t kMostFields = 128;

class Recorder final : public FieldVisitor {
public:
    std::array<Slot, kMostFields> slots{};
    size_t count = 0;

    void note(const char* name, void* at) {
        if (count == slots.size()) throw std::length_error("copyFields: more fields than a component may copy");
        slots[count++] = {name, at};
    }
    void field(const char* name, int& v) override { note(name, &v); }
    void field(const char* name, float& v) override { note(name, &v); }
    void field(const char* name, double& v) override { note(name, &v); }
    void field(const char* name, bool& v) override { note(name, &v); }
    void field(const char* name, std::string& v) override { note(name, &v); }
    void field(const char* name, Vec2& v) override { note(name, &v); }
    void field(const char* name, Color& v) override { note(name, &v); }
    void field(const char* name, std::vector<int>& v) override { note(name, &v); }
    void field(const char* name, std::vector<float>& v) override { note(name, &v); }
    void field(const char* name, std::vector<std::string>& v) override { note(name, &v); }
    void field(const char* name, RefBase& v) override { note(name, &v); }
    void refList(const char* name, size_t&, RefBase* (*)(void*, size_t, bool), void*) override { note(name, nullptr); }
    void field(const char* name, nlohmann::json&) override { note(name, nullptr); }
    // Answering true lets the nested fields be visited. Group names are not recorded, so nested
    // fields sit in the one flat list under their own names, and a name in the except list matches
    // in any group.
    bool beginGroup(const char*) override { return true; }
    void endGroup() override {}
};

class Writer final : public FieldVisitor {
public:
    Writer(const Recorder& from, std::initializer_list<std::string_view> except) : from_(from), except_(except) {}

    void field(const char* name, int& v) override { copy(name, v); }
    void field(const char* name, float& v) override { copy(name, v); }
    void field(const char* name, double& v) override { copy(name, v); }
    void field(const char* name, bool& v) override { copy(name, v); }
    void field(const char* name, std::string& v) override { copy(name, v); }
    void field(const char* name, Vec2& v) override { copy(name, v); }
    void field(const char* name, Color& v) override { copy(name, v); }
    void field(const char* name, std::vector<int>& v) override { copy(name, v); }
    void field(const char* name, std::vector<float>& v) override { copy(name, v); }
    void field(const char* name, std::vector<std::string>& v) override { copy(name, v); }
    void field(const char* name, RefBase& v) override {
        // The slot was filled from a RefBase pointer, so it must be cast back to exactly that
        // type. Only the target object is passed on, through set().
        if (const void* src = next(name)) v.set(static_cast<const RefBase*>(src)->object());
    }
    // The slot must still be used up to keep the index in step. The count is left as it came, so
    // the caller's resize afterwards keeps the target's list at its length.
    void refList(const char* name, size_t&, RefBase* (*)(void*, size_t, bool), void*) override { next(name); }
    void field(const char* name, nlohmann::json&) override { next(name); }
    bool beginGroup(const char*) override { return true; }
    void endGroup() override {}

private:
    // The source's field at this place, or nothing when it is one to leave alone.
    const void* next(const char* name) {
        // Compares the text, not the pointers. On a mismatch the copy stops here, and fields
        // visited earlier keep their new values.
        if (index_ >= from_.count || std::strcmp(from_.slots[index_].name, name) != 0)
            throw std::logic_error(std::string("copyFields: the components' fields differ at ") + name);
        // Advances before the skip test: with fields hp, speed, items and speed excepted, items
        // must still meet slot 2.
        const void* at = from_.slots[index_++].at;
        for (std::string_view skip : except_)
            if (skip == name) return nullptr;
        return at;
    }
    template <typename T>
    void copy(const char* name, T& v) {
        // The cast has no type check of its own; it relies on both components running the same
        // fields().
        if (const void* src = next(name)) v = *static_cast<const T*>(src);
    }

    const Recorder& from_;
    std::initializer_list<std::string_view> except_;
    size_t index_ = 0;
};

}  // namespace

void copyFields(const Component& from, Component& to, std::initializer_list<std::string_view> except) {
    if (from.typeName() != to.typeName()) throw std::invalid_argument("copyFields: components of different types");
    Recorder recorder;
    // fields() hands out its fields to read and write alike; the source's are only read here.
    const_cast<Component&>(from).fields(recorder);
    Writer writer(recorder, except);
    to.fields(writer);
}

}  // namespace eng
