/*
 * Turns a path into a file and the file into an object. A lookup goes through locate, which checks
 * the name and probes extensions, and for a wanted kind through expect, which separates missing
 * from wrong. Atlases, single sprites, sounds and templates enter their map only once fully
 * loaded, so a failed load is tried afresh next time; JSON is read again on each call. Templates
 * recurse, since parsing one may ask templateNode for another, and building_ holds the names in
 * progress to catch cycles.
 */
#include "engine/resource/ResourceStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/resource/JsonText.h"
#include "engine/resource/Picture.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/TemplateParser.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Appends and never replaces, so the name stays whole: image/face becomes image/face.atlas.json.
fs::path withExtension(const fs::path& base, const char* extension) {
    fs::path file = base;
    file += extension;
    return file;
}

std::string templatePath(std::string_view name) {
    return std::string(ResourceStore::kTemplateFolder) + "/" + std::string(name);
}

// Removes a template from the chain being built when its build ends, however it ends.
class BuildingGuard {
public:
    BuildingGuard(std::vector<std::string>& chain, std::string name) : chain_(chain) {
        chain_.push_back(std::move(name));
    }
    // The last name is this guard's own, because nested builds end in reverse order; an exception
    // from the parser passes through here too.
    ~BuildingGuard() { chain_.pop_back(); }
    BuildingGuard(const BuildingGuard&) = delete;
    BuildingGuard& operator=(const BuildingGuard&) = delete;

private:
    std::vector<std::string>& chain_;
};

}  // namespace

ResourceStore::ResourceStore(fs::path root, const ComponentRegistry* registry)
    : root_(std::move(root)), registry_(registry) {
    std::error_code ec;
    // Resolved once for inside() to compare against, while root_ stays as given for building file
    // names. If resolving fails, the fallback only tidies the path as text and follows no links.
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) canonicalRoot_ = fs::absolute(root_, ec).lexically_normal();
}

ResourceStore::~ResourceStore() = default;

bool ResourceStore::inside(const fs::path& file) const {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return false;
    // Compares whole path components, so with the root /g/assets the file /g/assets2/a.png is
    // outside, though its text begins the same. The file is inside when every root component was
    // matched.
    auto [rootEnd, fileAt] = std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(), real.begin(), real.end());
    (void)fileAt;
    return rootEnd == canonicalRoot_.end();
}

bool ResourceStore::isFile(const fs::path& file, std::string_view path) const {
    std::error_code ec;
    // Existence comes first, so the warning is kept for a file that is there but resolves
    // elsewhere, for example through a symlink.
    if (!fs::is_regular_file(file, ec)) return false;
    if (!inside(file)) {
        Log::warn("resource refused, its file leads outside the resource folder: " + ResourcePath::quoted(path));
        return false;
    }
    return true;
}

// The first match wins: with both P.json and P.png present, P is JSON and the picture cannot be
// reached by that path. Likewise .ogg hides .wav.
ResourceStore::Found ResourceStore::locate(std::string_view path) const {
    if (!ResourcePath::check(path)) return {};
    fs::path base = root_ / fs::path(std::string(path));
    if (fs::path f = withExtension(base, ".json"); isFile(f, path)) {
        // The slash is required: templates/player is a template, while templates2/a and plain
        // templates are ordinary JSON.
        bool underTemplates = path.size() > kTemplateFolder.size() &&
                              path.substr(0, kTemplateFolder.size()) == kTemplateFolder &&
                              path[kTemplateFolder.size()] == '/';
        return {underTemplates ? ResourceKind::Template : ResourceKind::Json, f};
    }
    if (fs::path f = withExtension(base, ".png"); isFile(f, path)) {
        fs::path description = withExtension(base, ".atlas.json");
        return {isFile(description, path) ? ResourceKind::Atlas : ResourceKind::Sprite, f};
    }
    if (fs::path f = withExtension(base, ".ogg"); isFile(f, path)) return {ResourceKind::Sound, f};
    if (fs::path f = withExtension(base, ".wav"); isFile(f, path)) return {ResourceKind::Sound, f};
    return {};
}

std::optional<ResourceStore::Found> ResourceStore::expect(std::string_view path, ResourceKind kind) const {
    Found found = locate(path);
    if (found.kind == ResourceKind::Missing) return std::nullopt;
    if (found.kind != kind)
        throw ResourceError(found.file.generic_string(), "", std::string(resourceKindName(kind)),
                            std::string(resourceKindName(found.kind)));
    return found;
}

ResourceKind ResourceStore::kindOf(std::string_view path) const { return locate(path).kind; }

std::optional<std::string> ResourceStore::fileOf(std::string_view path) const {
    Found found = locate(path);
    if (found.kind == ResourceKind::Missing) return std::nullopt;
    return found.file.generic_string();
}

std::string ResourceStore::jsonFileOf(std::string_view path) const {
    // Takes the file of whatever kind is found, so the .json guess serves only missing or refused
    // names.
    if (std::optional<std::string> file = fileOf(path)) return *file;
    fs::path guess = root() / fs::path(std::string(path));
    guess += ".json";
    return guess.generic_string();
}

std::string ResourceStore::readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    if (in) out << in.rdbuf();
    // An empty file passes and gives an empty string, because inserting no characters sets the
    // fail bit on out, not on in.
    if (!in || in.bad()) throw ResourceError(file.generic_string(), "", "a readable file", "a read error");
    return out.str();
}

std::optional<std::string> ResourceStore::text(std::string_view path) const {
    std::optional<Found> found = expect(path, ResourceKind::Json);
    if (!found) return std::nullopt;
    return readFile(found->file);
}

std::optional<nlohmann::json> ResourceStore::json(std::string_view path) const {
    std::optional<Found> found = expect(path, ResourceKind::Json);
    if (!found) return std::nullopt;
    return JsonText::parse(readFile(found->file), found->file.generic_string());
}

std::shared_ptr<const SpriteAtlas> ResourceStore::atlas(std::string_view path) {
    if (auto it = atlases_.find(path); it != atlases_.end()) return it->second;
    std::optional<Found> found = expect(path, ResourceKind::Atlas);
    if (!found) return nullptr;
    std::shared_ptr<const Picture> picture = Picture::loadFile(found->file.generic_string());
    // For an atlas, found->file is the .png, so the description's name is built again; locate has
    // already seen that it exists.
    fs::path descriptionFile = withExtension(root_ / fs::path(std::string(path)), ".atlas.json");
    std::string descriptionName = descriptionFile.generic_string();
    nlohmann::json description = JsonText::parse(readFile(descriptionFile), descriptionName);
    std::shared_ptr<const SpriteAtlas> loaded = SpriteAtlas::fromJson(picture, description, descriptionName);
    atlases_.emplace(std::string(path), loaded);
    return loaded;
}

std::shared_ptr<const Sprite> ResourceStore::sprite(std::string_view path) {
    // A colon is not allowed in resource names, so the first one can only end the atlas path:
    // image/face/face:face1 splits into image/face/face and face1. Such sprites are found through
    // the atlas each time and never enter sprites_.
    if (size_t colon = path.find(':'); colon != std::string_view::npos) {
        std::string_view atlasPath = path.substr(0, colon);
        std::string_view name = path.substr(colon + 1);
        std::shared_ptr<const SpriteAtlas> a = atlas(atlasPath);
        if (!a) return nullptr;
        std::shared_ptr<const Sprite> s = a->sprite(name);
        if (!s)
            Log::warn("no sprite " + ResourcePath::quoted(name) + " in the atlas " + ResourcePath::quoted(atlasPath));
        return s;
    }
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    std::optional<Found> found = expect(path, ResourceKind::Sprite);
    if (!found) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->picture = Picture::loadFile(found->file.generic_string());
    size_t slash = path.rfind('/');
    // The last segment: image/ui/back gives back.
    s->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    s->w = s->picture->width();
    s->h = s->picture->height();
    std::shared_ptr<const Sprite> loaded = std::move(s);
    sprites_.emplace(std::string(path), loaded);
    return loaded;
}

std::shared_ptr<SoundClip> ResourceStore::sound(std::string_view path) {
    if (auto it = sounds_.find(path); it != sounds_.end()) return it->second;
    std::optional<Found> found = expect(path, ResourceKind::Sound);
    if (!found) return nullptr;
    std::shared_ptr<SoundClip> clip = SoundClip::loadFile(found->file.generic_string());
    if (!clip) throw ResourceError(found->file.generic_string(), "", "a sound that decodes", "one that does not");
    sounds_.emplace(std::string(path), clip);
    return clip;
}

const Node* ResourceStore::templateNode(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    if (!ResourcePath::check(name)) return nullptr;
    std::string path = templatePath(name);
    // A template being built is not in templates_ yet, so a cycle gets this far. If a holds b and
    // b holds a, the message reads "a -> b -> a"; without this test the calls would recurse
    // without end.
    if (std::find(building_.begin(), building_.end(), name) != building_.end()) {
        // Reported at the place that asked for it, which names the file and JSON path.
        std::string chain;
        for (const std::string& n : building_) chain += n + " -> ";
        throw ResourceError("", "", "a template that does not contain itself",
                            "the cycle " + chain + std::string(name));
    }
    std::optional<Found> found = expect(path, ResourceKind::Template);
    if (!found) return nullptr;
    // Must live until the parse is over, since the templates nested in this one are looked up
    // during it.
    BuildingGuard guard(building_, std::string(name));
    std::string file = found->file.generic_string();
    size_t slash = name.rfind('/');
    std::string rootName(slash == std::string_view::npos ? name : name.substr(slash + 1));
    std::unique_ptr<Node> tree = parseTemplate(readFile(found->file), file, rootName);
    // Taken before the move empties tree; from then on the map is the sole owner.
    const Node* raw = tree.get();
    templates_.emplace(std::string(name), std::move(tree));
    return raw;
}

std::vector<std::string> ResourceStore::templateNames() const {
    std::vector<std::string> names;
    const fs::path folder = root_ / std::string(kTemplateFolder);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return names;
    // A failed step also turns the iterator into the end one, so ec alone tells a finished walk
    // from a broken one, and the throw below keeps a partial list from being returned.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".json" || !it->is_regular_file(ec)) continue;
        // For example, templates/building/wall.json becomes building/wall.json, then
        // building/wall.
        names.push_back(file.lexically_relative(folder).replace_extension().generic_string());
    }
    if (ec) throw ResourceError(folder.generic_string(), "", "a readable folder", ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Node> ResourceStore::parseTemplate(std::string_view text, const std::string& sourceName,
                                                   const std::string& rootName) {
    // Closes the recursion: the parser calls this for a nested template, which is then built or
    // taken from the cache.
    TemplateParser::Lookup lookup = [this](const std::string& n) { return templateNode(n); };
    return TemplateParser::parse(text, sourceName, registry(), lookup, rootName);
}

void ResourceStore::release(std::string_view path) {
    if (auto it = atlases_.find(path); it != atlases_.end()) atlases_.erase(it);
    if (auto it = sprites_.find(path); it != sprites_.end()) sprites_.erase(it);
    if (auto it = sounds_.find(path); it != sounds_.end()) sounds_.erase(it);
    std::string prefix = std::string(kTemplateFolder) + "/";
    // The map alone owns a template, so erasing it destroys the tree and ends the pointers
    // templateNode gave out.
    if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix)
        if (auto it = templates_.find(path.substr(prefix.size())); it != templates_.end()) templates_.erase(it);
}

size_t ResourceStore::releaseUnused() {
    size_t dropped = 0;
    auto sweep = [&dropped](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            // A count of 1 is the map's own reference; a clip held elsewhere has at least 2 and
            // stays. Templates have no such count, so they are not swept.
            if (it->second.use_count() == 1) {
                it = cache.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
    };
    sweep(atlases_);
    sweep(sprites_);
    sweep(sounds_);
    return dropped;
}

}  // namespace eng
