#pragma once
// Small components the engine tests share.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace enginetest {

// Records its lifecycle calls into a shared log.
class Recorder final : public eng::ComponentOf<Recorder> {
public:
    static constexpr std::string_view kTypeName = "Recorder";
    std::vector<std::string>* log = nullptr;
    std::string label = "r";
    int updates = 0;

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update(float) override {
        ++updates;
        note("update");
    }
    void onDestroy() override { note("destroy"); }
    void note(const std::string& what) {
        if (log) log->push_back(label + ":" + what);
    }
};

// Holds handles and plain fields, for copies and inspection.
class Holder final : public eng::ComponentOf<Holder> {
public:
    static constexpr std::string_view kTypeName = "Holder";
    int count = 0;
    std::string text;
    eng::Ref<eng::Node> target;
    eng::Ref<Holder> peer;
    std::vector<eng::Ref<eng::Node>> many;

    void fields(eng::FieldVisitor& v) override {
        v.field("count", count);
        v.field("text", text);
        v.field("target", target);
        v.field("peer", peer);
        v.field("many", many);
    }
};

}  // namespace enginetest
