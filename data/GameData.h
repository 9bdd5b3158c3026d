#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/buff.h"
#include "data/bullet.h"
#include "data/constData.h"
#include "data/enemy.h"
#include "data/events.h"
#include "data/guide.h"
#include "data/key.h"
#include "data/tvPlayer.h"
#include "engine/core/Vec2.h"

namespace eng {
class AudioSource;
class Node;
class ResourceStore;
class Scene;
class SoundClip;
class SpriteAtlas;
}  // namespace eng

namespace danmu {

// The game's content and the small operations every screen uses: the eight configuration
// tables, the three sprite atlases and the sounds, sounds on a node, templates, placeholder
// text and distinct random draws. It loads through its scene's ResourceStore service and draws
// from the scene's seeded Random; the shared service object (Tools) is one.
class GameData {
public:
    virtual ~GameData() = default;

    // The danmu table ("config/bullet").
    std::map<int, bullet> bulletConfig;
    // The enemy table ("config/enemy"): bosses 1 to 9, ordinary haters 101 to 109.
    std::map<int, enemy> enemyConfig;
    // The constant table ("config/const"); only the row under key 0 is read.
    std::map<int, constData> constConfig;
    // The buff table ("config/buff").
    std::map<int, buff> buffConfig;
    // The random events ("config/events"), keys 0 to N - 1.
    std::map<int, events> eventsConfig;
    // The keycaps ("config/key").
    std::map<int, key> keyConfig;
    // The title screen's TV lines ("config/tvPlayer"), keys 0 to N - 1.
    std::map<int, tvPlayer> tvPlayerConfig;
    // The tutorial steps ("config/guide").
    std::map<int, guide> guideConfig;
    // Every sound of voicePool by name; an empty clip where its file is missing.
    std::map<std::string, std::shared_ptr<eng::SoundClip>> audioLoad;
    // The face atlas ("image/face/face").
    std::shared_ptr<const eng::SpriteAtlas> faceImage;
    // The zone, pickup and neutral-character atlas ("image/qita/qita").
    std::shared_ptr<const eng::SpriteAtlas> qitaImage;
    // The buff icon atlas ("image/buff/buff").
    std::shared_ptr<const eng::SpriteAtlas> buffImage;
    // The loading-screen tips (the constant row's blackTipsPool once the tables are loaded).
    std::vector<std::string> blackTipsPool;

    // The text of the JSON resource at this path, or nothing when it is missing or of another kind.
    std::optional<std::string> getJsonFile(std::string_view path) const;
    // Read the eight tables in the order danmu, enemy, constant, buff, event, keycap, TV line,
    // tutorial; a missing or malformed table throws a ContentError there, the later ones stay empty.
    // The constant row's loading-screen tips fill blackTipsPool.
    void loadAllJson();
    // Load the three atlases; a resource of another kind leaves its field empty.
    void loadAllSprite();
    // Load every sound of voicePool as "voice/" + name, in order; a name given twice throws a
    // ContentError at its second place.
    void loadAllAudio();
    // The constant row (key 0 of constConfig); a ContentError when the table lacks it.
    constData& constRow();

    // Add a new audio source to father playing the sound key at volume (0 to 1), looping or
    // not; a one-shot source removes itself after the clip's length. time is not used. Throws
    // std::out_of_range when no sound of that name was loaded.
    eng::AudioSource* playAudio(eng::Node* father, float time, const std::string& key, bool isLoop, float volume);
    // The template at the template folder + path ("building/wall"), nothing when missing; a
    // resource of another kind throws.
    const eng::Node* loadTemplate(std::string_view path);
    // A copy of the template under parent, in the parent's space, at the anchored position pos
    // (interface units).
    eng::Node* setAObject(const eng::Node* templ, eng::Node* parent, eng::Vec2 pos);
    // Replace the first occurrence of each placeholder key[i] by num[i], in order; text after
    // a second occurrence of the same placeholder is dropped.
    static std::string changeString(std::string ori, const std::vector<std::string>& key,
                                    const std::vector<std::string>& num);
    // count distinct positions of nums drawn at random, as their values in the order drawn;
    // nothing (and a logged error) when count exceeds the length of nums.
    std::optional<std::vector<int>> MyRandom(const std::vector<int>& nums, int count);

protected:
    // The scene whose services and random source the content uses.
    virtual eng::Scene& ownScene() const = 0;
    eng::ResourceStore& store() const;
    // The file a resource is read from, or where a missing JSON resource would be.
    std::string fileFor(std::string_view path) const;

private:
    template <typename Record>
    void loadTable(std::map<int, Record>& table, std::string_view name);
};

}  // namespace danmu
