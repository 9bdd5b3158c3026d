#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/EngineComponents.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteSource.h"
#include "ui/Tools.h"

namespace danmu::test {

// A headless screen on the shipped assets: the resource store as the scene's store and
// sprite source, and a root "screen" stretched over the scene root with Tools and a canvas
// (Canvas and EventSystem) whose last child is the loading curtain, wired to Tools through
// references as a scene does it.
struct UiScene {
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::ResourceStore> store;
    std::unique_ptr<eng::Node> tree;
    eng::Scene scene;
    eng::Node* screen = nullptr;
    eng::Node* canvas = nullptr;
    Tools* tools = nullptr;

    explicit UiScene(uint64_t seed = 1) : scene({1280, 720}, seed) {
        eng::registerEngineComponents(registry);
        registry.add<Tools>();
        store = std::make_unique<eng::ResourceStore>(std::filesystem::path(DANMU_SOURCE_DIR) / "assets", &registry);
        scene.setService<eng::ResourceStore>(store.get());
        scene.setService<eng::SpriteSource>(store.get());
        tree = store->parseTemplate(R"({
          "name": "screen",
          "anchorMin": [0, 0], "anchorMax": [1, 1],
          "components": [{"type": "Tools",
            "black": {"ref": "canvas/curtain"},
            "blackTipsNode": {"ref": "canvas/curtain/tips"},
            "blackTipsText": {"ref": "canvas/curtain/tips/text"},
            "blackPlayerImage": {"ref": "canvas/curtain/tips/player"},
            "blackPlayerFace": {"ref": "canvas/curtain/tips/player/face"},
            "blackBuildImage": {"ref": "canvas/curtain/tips/build"}}],
          "children": [{"name": "canvas", "components": [{"type": "Canvas"}, {"type": "EventSystem"}],
                        "children": [{"template": "curtain"}]}]
        })",
                                    "test screen");
        screen = scene.instantiate(*tree, nullptr);
        canvas = screen->find("canvas");
        tools = screen->getComponent<Tools>();
        scene.step();
    }

    // The live (not destroying) children of a node with this name.
    static std::vector<eng::Node*> childrenNamed(const eng::Node& parent, const std::string& name) {
        std::vector<eng::Node*> out;
        for (size_t i = 0; i < parent.childCount(); ++i)
            if (parent.child(i)->name() == name && !parent.child(i)->isDestroying()) out.push_back(parent.child(i));
        return out;
    }
};

}  // namespace danmu::test
