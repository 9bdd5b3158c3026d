/*
 * Fills the game's tables, atlases and sounds from the resource store of the owning scene, and
 * offers the operations that use them. Order matters: loadAllJson must run before loadAllAudio,
 * which takes its list of names from the constant row, and loadAllAudio before playAudio, which
 * finds clips only in audioLoad. Bad tables stop loading with a ContentError, while a missing
 * atlas or sound leaves a null pointer that later code has to expect. Random draws come from the
 * scene's generator, so each one advances the state shared with its other users.
 */
#include "data/GameData.h"

#include <numeric>
#include <set>
#include <stdexcept>

#include "data/ContentError.h"
#include "data/TableReader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteAtlas.h"

namespace danmu {

namespace {

constexpr std::string_view kConstTable = "config/const";

}  // namespace

eng::ResourceStore& GameData::store() const {
    auto* resources = ownScene().service<eng::ResourceStore>();
    if (!resources) throw std::logic_error("the game data's scene has no ResourceStore service");
    return *resources;
}

std::string GameData::fileFor(std::string_view path) const { return store().jsonFileOf(path); }

// The kind is tested before the text is read, so a missing resource or one of another kind gives
// nothing here and loadTable can word the error itself.
std::optional<std::string> GameData::getJsonFile(std::string_view path) const {
    eng::ResourceStore& resources = store();
    if (resources.kindOf(path) != eng::ResourceKind::Json) return std::nullopt;
    return resources.text(path);
}

// Reads "config/" + name into table. The assignment happens only once the whole text has been
// read, so a record that throws leaves the table as it was, which is empty when called from
// loadAllJson.
template <typename Record>
void GameData::loadTable(std::map<int, Record>& table, std::string_view name) {
    std::string path = "config/" + std::string(name);
    std::string file = fileFor(path);
    std::optional<std::string> text = getJsonFile(path);
    if (!text) {
        eng::ResourceKind kind = store().kindOf(path);
        throw ContentError(
            file, "", "JSON text",
            kind == eng::ResourceKind::Missing ? "no such file" : std::string(eng::resourceKindName(kind)));
    }
    table = TableReader::read<Record>(*text, file);
}

void GameData::loadAllJson() {
    // All eight tables are emptied before the first is read, so a failure halfway through a reload
    // can't leave new tables beside old ones.
    bulletConfig.clear();
    enemyConfig.clear();
    constConfig.clear();
    buffConfig.clear();
    eventsConfig.clear();
    keyConfig.clear();
    tvPlayerConfig.clear();
    guideConfig.clear();
    loadTable(bulletConfig, "bullet");
    loadTable(enemyConfig, "enemy");
    loadTable(constConfig, "const");
    // Looked up with find instead of constRow(), which would throw: without row 0 the remaining
    // tables still load, and the error comes when constRow() is first called.
    if (auto row = constConfig.find(0); row != constConfig.end()) blackTipsPool = row->second.blackTipsPool;
    loadTable(buffConfig, "buff");
    loadTable(eventsConfig, "events");
    loadTable(keyConfig, "key");
    loadTable(tvPlayerConfig, "tvPlayer");
    loadTable(guideConfig, "guide");
}

void GameData::loadAllSprite() {
    eng::ResourceStore& resources = store();
    auto load = [&resources](std::string_view path) -> std::shared_ptr<const eng::SpriteAtlas> {
        eng::ResourceKind kind = resources.kindOf(path);
        if (kind != eng::ResourceKind::Atlas) {
            // A missing atlas is left null silently; only a resource of the wrong kind is worth a
            // warning.
            if (kind != eng::ResourceKind::Missing)
                eng::Log::warn("not a sprite atlas, left empty: " + eng::ResourcePath::quoted(path));
            return nullptr;
        }
        return resources.atlas(path);
    };
    faceImage = load("image/face/face");
    qitaImage = load("image/qita/qita");
    buffImage = load("image/buff/buff");
}

constData& GameData::constRow() {
    auto it = constConfig.find(0);
    if (it == constConfig.end())
        throw ContentError(fileFor(kConstTable), "/0", "the constant row under key 0", "no such record");
    return it->second;
}

void GameData::loadAllAudio() {
    const std::vector<std::string>& names = constRow().voicePool;
    eng::ResourceStore& resources = store();
    audioLoad.clear();
    // Names already met in this pass. With voicePool {"click", "win", "click"} the first two are
    // loaded and the third throws at /0/voicePool/2.
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (!seen.insert(name).second)
            throw ContentError(fileFor(kConstTable), "/0/voicePool/" + std::to_string(i), "a sound name listed once",
                               eng::ResourcePath::quoted(name) + " a second time");
        std::string path = "voice/" + name;
        std::shared_ptr<eng::SoundClip> clip;
        eng::ResourceKind kind = resources.kindOf(path);
        if (kind == eng::ResourceKind::Sound) {
            clip = resources.sound(path);
        } else if (kind != eng::ResourceKind::Missing) {
            eng::Log::warn("not a sound, left empty: " + eng::ResourcePath::quoted(path));
        }
        // The name is entered even when clip is null. This lets playAudio tell a name that was
        // never listed (std::out_of_range) from a listed one whose clip is absent.
        audioLoad[name] = std::move(clip);
    }
}

eng::AudioSource* GameData::playAudio(eng::Node* father, float time, const std::string& key, bool isLoop,
                                      float volume) {
    (void)time;
    if (!father) throw std::invalid_argument("playAudio: no node to play " + eng::ResourcePath::quoted(key) + " on");
    auto it = audioLoad.find(key);
    if (it == audioLoad.end())
        throw std::out_of_range("playAudio: no sound " + eng::ResourcePath::quoted(key) +
                                " was loaded (every sound must be listed in voicePool)");
    auto* source = father->addComponent<eng::AudioSource>();
    source->setClip(it->second);
    source->setLoop(isLoop);
    source->setVolume(volume);
    source->play();
    if (!isLoop) {
        // A one-shot without a clip is an error, and its source is taken off the node first so
        // that the failed call leaves no component behind. A looping source without a clip is
        // returned as it is.
        if (!it->second) {
            father->removeComponent(source);
            throw std::runtime_error("playAudio: the sound " + eng::ResourcePath::quoted(key) +
                                     " has no clip (its file is missing)");
        }
        // The source will remove itself, so callers must not keep the returned pointer of a
        // one-shot beyond its playing time.
        source->setRemoveWhenDone(true);
    }
    return source;
}

const eng::Node* GameData::loadTemplate(std::string_view path) { return store().templateNode(path); }

eng::Node* GameData::setAObject(const eng::Node* templ, eng::Node* parent, eng::Vec2 pos) {
    if (!templ) throw std::invalid_argument("setAObject: no template");
    if (!parent) throw std::invalid_argument("setAObject: no parent for a copy of " + templ->name());
    eng::Node* copy = ownScene().instantiate(*templ, parent);
    copy->setAnchoredPosition(pos);
    return copy;
}

// Each pass works on the result of the one before, so a value that contains a later placeholder is
// itself replaced. For "a{0}b{0}c" with {0} as 5, first is 1, after is 4 and second is 5, so tail
// is "b" and the result "a5b".
std::string GameData::changeString(std::string ori, const std::vector<std::string>& key,
                                   const std::vector<std::string>& num) {
    if (num.size() < key.size()) throw std::invalid_argument("changeString: fewer values than placeholders");
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string& placeholder = key[i];
        // An empty placeholder would be found at 0 both times, leaving tail empty and replacing
        // the whole text by num[i].
        if (placeholder.empty()) continue;
        size_t first = ori.find(placeholder);
        if (first == std::string::npos) continue;
        size_t after = first + placeholder.size();
        size_t second = ori.find(placeholder, after);
        std::string tail = ori.substr(after, second == std::string::npos ? std::string::npos : second - after);
        ori = ori.substr(0, first) + num[i] + tail;
    }
    return ori;
}

std::optional<std::vector<int>> GameData::MyRandom(const std::vector<int>& nums, int count) {
    // Must come before the cast below, which would turn -1 into a huge size and report it as too
    // large a count.
    if (count < 0) throw std::invalid_argument("MyRandom: a negative count");
    if (static_cast<size_t>(count) > nums.size()) {
        eng::Log::error("要取的个数大于数组长度！");
        return std::nullopt;
    }
    eng::Random& random = ownScene().random();
    // Positions are drawn, not values, so a value that occurs twice in nums can be drawn twice.
    std::vector<size_t> candidates(nums.size());
    std::iota(candidates.begin(), candidates.end(), size_t{0});
    std::vector<int> result;
    result.reserve(static_cast<size_t>(count));
    // Each draw erases one candidate, so the loop runs count times: 2 out of 5 draws at sizes 5
    // and 4 and stops at 3. A count of 0 gives an empty list without using the generator.
    while (candidates.size() > nums.size() - static_cast<size_t>(count)) {
        auto at = static_cast<size_t>(random.below(static_cast<int>(candidates.size())));
        result.push_back(nums[candidates[at]]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return result;
}

}  // namespace danmu
