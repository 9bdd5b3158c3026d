#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/ResourceKind.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/resource/SpriteSource.h"

namespace eng {

class SoundClip;

// The game's resources, addressed by paths without extension under one root folder.
// What a path names depends on the files there: P.json is JSON text (a template when P is
// under "templates/"), P.png with P.atlas.json an atlas, P.png alone a single sprite,
// P.ogg or P.wav a sound. A missing resource gives nothing; asking for one kind and
// finding another throws a ResourceError, as does bad content. Every name passes
// ResourcePath's rule first, and files that lead outside the root are refused too.
// Atlases, sprites, sounds and templates are cached until released. As a scene's
// SpriteSource it gives images their sprites.
class ResourceStore final : public SpriteSource {
public:
    // The folder templates live in, under the root.
    static constexpr std::string_view kTemplateFolder = "templates";

    // Resources under this folder; templates make their components through the registry
    // (which must outlive the store; without one, templates can have no components).
    explicit ResourceStore(std::filesystem::path root, const ComponentRegistry* registry = nullptr);
    ~ResourceStore() override;
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    // The folder every path is under, as given.
    const std::filesystem::path& root() const { return root_; }
    // The registry templates make their components with (not owned).
    void setRegistry(const ComponentRegistry* registry) { registry_ = registry; }
    // The registry in use; an empty one when none was given.
    const ComponentRegistry& registry() const { return registry_ ? *registry_ : noComponents_; }

    // What the path names; Missing for refused names too.
    ResourceKind kindOf(std::string_view path) const;
    // The file the resource is read from ("assets/voice/click.wav"), or nothing.
    std::optional<std::string> fileOf(std::string_view path) const;
    // The same, or for a missing JSON resource the file it would be read from (for messages).
    std::string jsonFileOf(std::string_view path) const;

    // The text of a JSON resource (not parsed).
    std::optional<std::string> text(std::string_view path) const;
    // A JSON resource parsed; syntax errors name the file, line and column.
    std::optional<nlohmann::json> json(std::string_view path) const;
    // An atlas of named sprites.
    std::shared_ptr<const SpriteAtlas> atlas(std::string_view path);
    // A single sprite ("image/ui/back") or one sprite of an atlas ("image/face/face:face1").
    // An atlas without that sprite name gives nothing too (and a warning).
    std::shared_ptr<const Sprite> sprite(std::string_view path) override;
    // A decoded sound.
    std::shared_ptr<SoundClip> sound(std::string_view path);
    // The node tree of the template "templates/NAME" ("player", "building/wall"), built once
    // and kept; it is in no scene; copy it with Scene::instantiate. Valid until released.
    const Node* templateNode(std::string_view name);
    // The name of every template file under the template folder, at any depth, sorted
    // ("building/wall" for templates/building/wall.json); names that break ResourcePath's
    // rule are listed too, so that a check can refuse them.
    std::vector<std::string> templateNames() const;
    // Build a template from text with this store's registry and templates (for tests and fuzzing).
    std::unique_ptr<Node> parseTemplate(std::string_view text, const std::string& sourceName,
                                        const std::string& rootName = "");

    // Forget the cached resource at this path ("templates/NAME" for a template); whoever
    // still holds it keeps it.
    void release(std::string_view path);
    // Forget every cached atlas, sprite and sound that nothing else holds; returns how many.
    // Templates stay (they are handed out as plain pointers).
    size_t releaseUnused();

private:
    struct Found {
        ResourceKind kind = ResourceKind::Missing;
        std::filesystem::path file;
    };

    // Check the name, then look for its files.
    Found locate(std::string_view path) const;
    bool isFile(const std::filesystem::path& file, std::string_view path) const;
    bool inside(const std::filesystem::path& file) const;
    // The resource of that kind, nothing when missing; a ResourceError for another kind.
    std::optional<Found> expect(std::string_view path, ResourceKind kind) const;
    static std::string readFile(const std::filesystem::path& file);

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    const ComponentRegistry* registry_;
    ComponentRegistry noComponents_;
    std::map<std::string, std::shared_ptr<const SpriteAtlas>, std::less<>> atlases_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<SoundClip>, std::less<>> sounds_;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> templates_;
    std::vector<std::string> building_;
};

}  // namespace eng
