// The template parser on any text, with the game's components and the shipped templates to
// copy from (the shipped templates are the seeds). A fault is a ResourceError; nothing else
// may escape, crash or leak.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourceStore.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The game's registry and a store over the shipped assets, made once.
struct Templates {
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::ResourceStore> store;
    Templates() {
        danmu::GameSession::registerComponents(registry);
        store = std::make_unique<eng::ResourceStore>(DANMU_SOURCE_DIR "/assets", &registry);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Templates templates;
    try {
        std::unique_ptr<eng::Node> tree = templates.store->parseTemplate(fuzz::text(data, size), "fuzz.json");
        fuzz::require(tree != nullptr, "a template that parses has a root");
    } catch (const eng::ResourceError&) {}
    return 0;
}
