#pragma once
#include <functional>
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
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
class AudioSource;
class Node;
class ResourceStore;
class SoundClip;
class SpriteAtlas;
}  // namespace eng

namespace danmu {

// The shared service object of the game: it owns the eight configuration tables, the three
// sprite atlases and the sounds, and offers the small operations every screen uses (sounds
// on a node, templates, placeholder text, distinct random draws) and the interface services
// (dialogs, floating tips, the loading curtain). It loads through the scene's ResourceStore
// service and draws from the scene's seeded Random.
class Tools final : public eng::ComponentOf<Tools> {
public:
    static constexpr std::string_view kTypeName = "Tools";

    // What a dialog answer calls back.
    using dialogCallback = std::function<void()>;
    // What the loading curtain calls once the screen is black.
    using DelegateDone = std::function<void()>;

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

    // The full-screen loading curtain (a node with a CanvasGroup), hidden while idle.
    eng::Ref<eng::Node> black;
    // The tip area on the curtain.
    eng::Ref<eng::Node> blackTipsNode;
    // The tip's rich text.
    eng::Ref<eng::Text> blackTipsText;
    // The frame of the player picture.
    eng::Ref<eng::Node> blackPlayerImage;
    // The player picture inside the frame.
    eng::Ref<eng::Image> blackPlayerFace;
    // The building picture.
    eng::Ref<eng::Image> blackBuildImage;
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

    // Open the dialog template under t with the text des and one, two or three answers; a press
    // on answer i calls callback[i] and then destroys the dialog. Returns the dialog at once.
    eng::Node* setADialog(eng::Node* t, std::string des, std::vector<std::string> answer,
                          std::vector<dialogCallback> callback);
    // Float the text s in a tip 200 units above father's centre: 1 s shown, 1 s fading, 1 s
    // invisible, then gone. Returns the tip at once.
    eng::Node* showTips(std::string s, eng::Node* father);
    // Fade the curtain in over 0.5 s, call callback once it is black, let go of unused
    // resources and fade out again (at 1.0 s, or at 2.0 s after a random tip); returns at once.
    void loadBlack(DelegateDone callback, bool randomTips);
    // Put tip a of blackTipsPool on the curtain with its picture.
    void setBlackTip(int a);
    // Show the picture of tip a: faces for 0 to 8, buildings for 9 to 14, no change after.
    void setTipPicture(int a);

    // The curtain's handles and the tip pool, for templates and inspection.
    void fields(eng::FieldVisitor& visitor) override;

private:
    eng::Scene& ownScene() const;
    eng::ResourceStore& store() const;
    // The file a resource is read from, or where a missing JSON resource would be.
    std::string fileFor(std::string_view path) const;
    template <typename Record>
    void loadTable(std::map<int, Record>& table, std::string_view name);
    // The curtain node, or an error naming what is missing.
    eng::Node& curtain() const;
    static eng::Routine tipLife(eng::Ref<Tools> self, eng::Ref<eng::Node> tip);
    static eng::Routine curtainLife(eng::Ref<Tools> self, DelegateDone callback, bool randomTips);
};

}  // namespace danmu
