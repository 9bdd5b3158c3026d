/*
 * Loads the game's tables, atlases and sounds, and offers the scene helpers that use them: sounds,
 * template copies, dialogs, tips and the black curtain. Everything reaches the resource store,
 * random source and tweens through ownScene(), so Tools must be in a scene first. loadAllJson()
 * has to run before loadAllAudio(), which takes its sound names from the constant row, and
 * playAudio() finds only what loadAllAudio() listed. Tips and the curtain outlive the call that
 * starts them: their routines hold Ref handles and test them again after waiting, since the nodes
 * or Tools may be gone by then.
 */
#include "data/Tools.h"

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
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/TipPicture.h"

namespace danmu {

namespace {

constexpr std::string_view kConstTable = "config/const";
constexpr std::string_view kFaceAtlas = "image/face/face";
constexpr std::string_view kQitaAtlas = "image/qita/qita";

// Where the buttons of a dialog with two answers stand (interface units).
constexpr eng::Vec2 kTwoAnswersLeft{-110.0f, -100.0f};
constexpr eng::Vec2 kTwoAnswersRight{110.0f, -100.0f};
// Where a tip floats above its parent's centre.
constexpr eng::Vec2 kTipPosition{0.0f, 200.0f};
// Room a tip's bubble leaves round its text, left and right together (interface units).
constexpr float kTipPadding = 64.0f;
// Serves both as the length of the curtain's tweens and as the waits in curtainLife(), which keeps
// the two in step.
constexpr double kCurtainFade = 0.5;
constexpr double kCurtainTipHold = 1.0;

// A child that a template must have, or an error naming it.
eng::Node& required(eng::Node& parent, std::string_view path, std::string_view templateName) {
    eng::Node* n = parent.find(path);
    if (!n)
        throw std::runtime_error("the template " + eng::ResourcePath::quoted(templateName) + " has no " +
                                 eng::ResourcePath::quoted(path));
    return *n;
}

// Show a sprite of an atlas on an image: by name, and at once from the atlas when it is loaded.
void showSprite(eng::Image& image, const std::shared_ptr<const eng::SpriteAtlas>& atlas, std::string_view atlasPath,
                const std::string& name) {
    // The name is set even without an atlas, in the form "image/face/face:" followed by the
    // sprite's name. A sprite the atlas lacks leaves the picture itself as it was.
    image.setSpriteName(std::string(atlasPath) + ":" + name);
    if (atlas) {
        if (auto sprite = atlas->sprite(name)) image.setSprite(std::move(sprite));
    }
}

}  // namespace

void Tools::fields(eng::FieldVisitor& visitor) {
    visitor.field("black", black);
    visitor.field("blackTipsNode", blackTipsNode);
    visitor.field("blackTipsText", blackTipsText);
    visitor.field("blackPlayerImage", blackPlayerImage);
    visitor.field("blackPlayerFace", blackPlayerFace);
    visitor.field("blackBuildImage", blackBuildImage);
    visitor.field("blackTipsPool", blackTipsPool);
}

// Throws instead of returning null, so the helpers below can use the scene without a test of their
// own.
eng::Scene& Tools::ownScene() const {
    eng::Scene* s = scene();
    if (!s) throw std::logic_error("Tools is not in a scene");
    return *s;
}

eng::ResourceStore& Tools::store() const {
    auto* resources = ownScene().service<eng::ResourceStore>();
    if (!resources) throw std::logic_error("Tools: the scene has no ResourceStore service");
    return *resources;
}

std::string Tools::fileFor(std::string_view path) const {
    return store().jsonFileOf(path);
}

std::optional<std::string> Tools::getJsonFile(std::string_view path) const {
    eng::ResourceStore& resources = store();
    // The kind is asked first, so a path that holds something other than JSON gives nothing, just
    // like a missing one. loadTable() then asks for the kind again to tell the two apart in its
    // message.
    if (resources.kindOf(path) != eng::ResourceKind::Json) return std::nullopt;
    return resources.text(path);
}

template <typename Record>
void Tools::loadTable(std::map<int, Record>& table, std::string_view name) {
    std::string path = "config/" + std::string(name);
    std::string file = fileFor(path);
    std::optional<std::string> text = getJsonFile(path);
    if (!text) {
        eng::ResourceKind kind = store().kindOf(path);
        throw ContentError(file, "", "JSON text",
                           kind == eng::ResourceKind::Missing ? "no such file"
                                                              : std::string(eng::resourceKindName(kind)));
    }
    // The table is replaced only after the whole text has been read, so a bad record leaves no
    // half-filled table behind.
    table = TableReader::read<Record>(*text, file);
}

void Tools::loadAllJson() {
    // All tables are emptied before the first is read. If one fails, those before it are loaded
    // and it and the later ones are empty, so rows of an earlier load never mix with new ones.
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
    // Without a row 0 the pool keeps the tips it already had. This step doesn't throw; constRow()
    // does when the row is needed.
    if (auto row = constConfig.find(0); row != constConfig.end()) blackTipsPool = row->second.blackTipsPool;
    loadTable(buffConfig, "buff");
    loadTable(eventsConfig, "events");
    loadTable(keyConfig, "key");
    loadTable(tvPlayerConfig, "tvPlayer");
    loadTable(guideConfig, "guide");
}

// A missing atlas leaves its pointer null without a word, while a resource of another kind also
// logs a warning. Null is a valid state that showSprite() allows for.
void Tools::loadAllSprite() {
    eng::ResourceStore& resources = store();
    auto load = [&resources](std::string_view path) -> std::shared_ptr<const eng::SpriteAtlas> {
        eng::ResourceKind kind = resources.kindOf(path);
        if (kind != eng::ResourceKind::Atlas) {
            if (kind != eng::ResourceKind::Missing)
                eng::Log::warn("not a sprite atlas, left empty: " + eng::ResourcePath::quoted(path));
            return nullptr;
        }
        return resources.atlas(path);
    };
    faceImage = load(kFaceAtlas);
    qitaImage = load(kQitaAtlas);
    buffImage = load("image/buff/buff");
}

// Returns a reference into constConfig, which the next loadAllJson() invalidates.
constData& Tools::constRow() {
    auto it = constConfig.find(0);
    if (it == constConfig.end())
        throw ContentError(fileFor(kConstTable), "/0", "the constant row under key 0", "no such record");
    return it->second;
}

void Tools::loadAllAudio() {
    const std::vector<std::string>& names = constRow().voicePool;
    eng::ResourceStore& resources = store();
    audioLoad.clear();
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // The error points at the second mention: for the names a, b, a it is /0/voicePool/2.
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
        // A listed name gets an entry even when its clip is null. That lets playAudio() tell a
        // sound with no file from one that was never listed.
        audioLoad[name] = std::move(clip);
    }
}

eng::AudioSource* Tools::playAudio(eng::Node* father, float time, const std::string& key, bool isLoop, float volume) {
    (void)time;
    if (!father) throw std::invalid_argument("playAudio: no node to play " + eng::ResourcePath::quoted(key) + " on");
    auto it = audioLoad.find(key);
    if (it == audioLoad.end())
        throw std::out_of_range("playAudio: no sound " + eng::ResourcePath::quoted(key) +
                                " was loaded (every sound must be listed in voicePool)");
    // Each call adds a source of its own, so sounds on the same node can overlap, each with its
    // own volume and loop setting.
    auto* source = father->addComponent<eng::AudioSource>();
    source->setClip(it->second);
    source->setLoop(isLoop);
    source->setVolume(volume);
    source->play();
    // With no clip, a one-shot sound takes its source off again and throws, whereas a looping one
    // returns its source with the null clip. A one-shot source is set to go when it is done, so
    // callers shouldn't keep the returned pointer beyond the sound.
    if (!isLoop) {
        if (!it->second) {
            father->removeComponent(source);
            throw std::runtime_error("playAudio: the sound " + eng::ResourcePath::quoted(key) +
                                     " has no clip (its file is missing)");
        }
        source->setRemoveWhenDone(true);
    }
    return source;
}

const eng::Node* Tools::loadTemplate(std::string_view path) { return store().templateNode(path); }

eng::Node* Tools::setAObject(const eng::Node* templ, eng::Node* parent, eng::Vec2 pos) {
    if (!templ) throw std::invalid_argument("setAObject: no template");
    if (!parent) throw std::invalid_argument("setAObject: no parent for a copy of " + templ->name());
    eng::Node* copy = ownScene().instantiate(*templ, parent);
    copy->setAnchoredPosition(pos);
    return copy;
}

std::string Tools::changeString(std::string ori, const std::vector<std::string>& key,
                                const std::vector<std::string>& num) {
    // Spare values are ignored; each placeholder needs the value at its own index.
    if (num.size() < key.size()) throw std::invalid_argument("changeString: fewer values than placeholders");
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string& placeholder = key[i];
        // An empty placeholder would be found at position 0 and put its value in front of the
        // text.
        if (placeholder.empty()) continue;
        size_t first = ori.find(placeholder);
        if (first == std::string::npos) continue;
        size_t after = first + placeholder.size();
        size_t second = ori.find(placeholder, after);
        // The text is kept only up to a second mention of the placeholder; that mention and what
        // follows are dropped. With "#" standing for "5", "a#b#c" has first 1, after 2 and second
        // 3, so tail is "b" and the result "a5b". Later placeholders search this result, inserted
        // values included.
        std::string tail = ori.substr(after, second == std::string::npos ? std::string::npos : second - after);
        ori = ori.substr(0, first) + num[i] + tail;
    }
    return ori;
}

// Draws count elements without putting any back, in the order drawn. A count of 0 gives an empty
// list; nothing is returned only when more are asked for than there are.
std::optional<std::vector<int>> Tools::MyRandom(const std::vector<int>& nums, int count) {
    if (count < 0) throw std::invalid_argument("MyRandom: a negative count");
    if (static_cast<size_t>(count) > nums.size()) {
        eng::Log::error("要取的个数大于数组长度！");
        return std::nullopt;
    }
    eng::Random& random = ownScene().random();
    // Positions are drawn, not values, so a number that stands twice in nums can come out twice,
    // but no element is used more than once.
    std::vector<size_t> candidates(nums.size());
    std::iota(candidates.begin(), candidates.end(), size_t{0});
    std::vector<int> result;
    result.reserve(static_cast<size_t>(count));
    // Ends once count positions are taken: with 5 numbers and a count of 2 it runs at sizes 5 and
    // 4 and stops at 3.
    while (candidates.size() > nums.size() - static_cast<size_t>(count)) {
        auto at = static_cast<size_t>(random.below(static_cast<int>(candidates.size())));
        result.push_back(nums[candidates[at]]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return result;
}

// The arguments are checked before the template is copied, so a wrong call leaves no dialog on
// screen. Answers and callbacks pair up by index, from left to right.
eng::Node* Tools::setADialog(eng::Node* t, std::string des, std::vector<std::string> answer,
                             std::vector<dialogCallback> callback) {
    if (!t) throw std::invalid_argument("setADialog: no parent for the dialog");
    if (answer.empty() || answer.size() > 3)
        throw std::invalid_argument("setADialog: a dialog has one, two or three answers, not " +
                                    std::to_string(answer.size()));
    if (callback.size() != answer.size())
        throw std::invalid_argument("setADialog: " + std::to_string(answer.size()) + " answers but " +
                                    std::to_string(callback.size()) + " callbacks");
    const eng::Node* templ = loadTemplate("dialog");
    if (!templ) throw std::runtime_error("setADialog: there is no template \"dialog\"");

    eng::Node* dialog = setAObject(templ, t, {0.0f, 0.0f});
    eng::Node& desNode = required(*dialog, "des", "dialog");
    eng::Text* desText = desNode.getComponent<eng::Text>();
    if (!desText) throw std::runtime_error("the template \"dialog\" has no text on \"des\"");
    desText->setText(std::move(des));

    struct Slot {
        const char* button;
        // No position means the button stays where the template puts it.
        std::optional<eng::Vec2> position;
    };
    std::vector<Slot> slots;
    // One answer takes the middle button and three take all of them at the template's places. Two
    // take the outer buttons, placed at 110 units either side of the centre.
    switch (answer.size()) {
        case 1: slots = {{"buttonM", std::nullopt}}; break;
        case 2: slots = {{"buttonL", kTwoAnswersLeft}, {"buttonR", kTwoAnswersRight}}; break;
        default: slots = {{"buttonL", std::nullopt}, {"buttonM", std::nullopt}, {"buttonR", std::nullopt}}; break;
    }

    // The listeners run long after this call, so they hold a Ref, which can be tested, and not the
    // bare pointer.
    eng::Ref<eng::Node> dialogRef(dialog);
    for (size_t i = 0; i < slots.size(); ++i) {
        eng::Node& buttonNode = required(*dialog, slots[i].button, "dialog");
        auto* button = buttonNode.getComponent<eng::Button>();
        if (!button)
            throw std::runtime_error(std::string("the template \"dialog\" has no button on \"") + slots[i].button + "\"");
        // Only the buttons in use are switched on; the others keep the state the template gives
        // them.
        buttonNode.setActive(true);
        if (slots[i].position) buttonNode.setAnchoredPosition(*slots[i].position);
        if (eng::Text* label = buttonNode.getComponentInChildren<eng::Text>()) label->setText(answer[i]);
        button->onClick().removeAllListeners();
        button->onClick().addListener([dialogRef, answered = std::move(callback[i])] {
            // The dialog goes even when its answer fails; it is deleted at the end of the step,
            // so an answer that opens the next dialog finds this one still in place.
            struct Close {
                eng::Ref<eng::Node> dialog;
                ~Close() {
                    if (eng::Node* d = dialog.get()) d->destroy();
                }
            } close{dialogRef};
            // An empty callback is allowed: the button then just closes the dialog.
            if (answered) answered();
        });
    }
    return dialog;
}

// The returned tip is on loan: tipLife() destroys it about three seconds later, so callers that
// keep it need a Ref.
eng::Node* Tools::showTips(std::string s, eng::Node* father) {
    if (!father) throw std::invalid_argument("showTips: no parent for the tip " + eng::ResourcePath::quoted(s));
    const eng::Node* templ = loadTemplate("tips");
    if (!templ) throw std::runtime_error("showTips: there is no template \"tips\"");
    eng::Node* tip = setAObject(templ, father, kTipPosition);
    eng::Text* text = tip->getComponentInChildren<eng::Text>();
    if (!text) throw std::runtime_error("the template \"tips\" has no text label");
    text->setText(std::move(s));
    // A long notice widens the bubble rather than spilling out of it.
    const float wanted = text->preferredSize().x + kTipPadding;
    // Only the width grows, and it never shrinks below the template's: a text 300 wide asks for
    // 364, which changes nothing if the bubble is already 400.
    if (wanted > tip->sizeDelta().x) tip->setSizeDelta({wanted, tip->sizeDelta().y});
    startRoutine(tipLife(eng::Ref<Tools>(this), eng::Ref<eng::Node>(tip)));
    return tip;
}

// Takes its Refs by value, so they live in the routine across the waits. The tip stands for one
// second, fades during the next and is destroyed at three.
eng::Routine Tools::tipLife(eng::Ref<Tools> self, eng::Ref<eng::Node> tip) {
    co_await eng::wait(1.0);
    if (!tip || !self) co_return;
    if (auto* group = tip->getComponent<eng::CanvasGroup>()) self->ownScene().tweens().fadeAlpha(*group, 0.0f, 1.0f);
    co_await eng::wait(2.0);  // the fade, then a second unseen
    if (eng::Node* t = tip.get()) t->destroy();
}

eng::Node& Tools::curtain() const {
    eng::Node* n = black.get();
    if (!n) throw std::runtime_error("loadBlack: Tools has no curtain (black)");
    return *n;
}

// Returns at once, while the curtain is still fading in; the callback runs from curtainLife() when
// the fade has had its time. Work that must happen out of sight belongs in the callback, not after
// this call.
void Tools::loadBlack(DelegateDone callback, bool randomTips) {
    eng::Node& cover = curtain();
    auto* group = cover.getComponent<eng::CanvasGroup>();
    if (!group) throw std::runtime_error("loadBlack: the curtain " + cover.path() + " has no CanvasGroup");
    // On top of everything its parent holds, dialogs and tips opened since included.
    cover.setAsLastSibling();
    cover.setActive(true);
    ownScene().tweens().fadeAlpha(*group, 1.0f, static_cast<float>(kCurtainFade));

    if (randomTips && !blackTipsPool.empty()) {
        if (blackTipsNode) blackTipsNode->setActive(true);
        setBlackTip(ownScene().random().rangeInt(0, static_cast<int>(blackTipsPool.size()) - 1));
    } else {
        if (randomTips) eng::Log::warn("loadBlack: no loading-screen tips to show");
        if (blackTipsNode) blackTipsNode->setActive(false);
        // With no tip to read, curtainLife() must not add the extra second of hold.
        randomTips = false;
    }
    startRoutine(curtainLife(eng::Ref<Tools>(this), std::move(callback), randomTips));
}

// The same index picks the text and, through TipPicture, the picture, so changing the order of
// blackTipsPool also changes which picture goes with which text.
void Tools::setBlackTip(int a) {
    if (a < 0 || static_cast<size_t>(a) >= blackTipsPool.size())
        throw std::out_of_range("setBlackTip: no tip " + std::to_string(a) + " among " +
                                std::to_string(blackTipsPool.size()));
    if (blackTipsText) blackTipsText->setText(blackTipsPool[static_cast<size_t>(a)]);
    setTipPicture(a);
}

// The player's face and the building share the curtain: showing one hides the other, and Keep
// leaves both as the last tip set them. Parts that aren't assigned are passed over.
void Tools::setTipPicture(int a) {
    const TipPicture picture = TipPicture::forTip(a);
    switch (picture.kind) {
        case TipPicture::Kind::Face:
            if (blackPlayerImage) blackPlayerImage->setActive(true);
            if (blackPlayerFace) showSprite(*blackPlayerFace, faceImage, kFaceAtlas, picture.sprite);
            if (blackBuildImage) blackBuildImage->node()->setActive(false);
            break;
        case TipPicture::Kind::Building:
            if (blackBuildImage) {
                blackBuildImage->node()->setActive(true);
                showSprite(*blackBuildImage, qitaImage, kQitaAtlas, picture.sprite);
            }
            if (blackPlayerImage) blackPlayerImage->setActive(false);
            break;
        case TipPicture::Kind::Keep: break;
    }
}

eng::Routine Tools::curtainLife(eng::Ref<Tools> self, DelegateDone callback, bool randomTips) {
    co_await eng::wait(kCurtainFade);
    if (!self) co_return;
    if (callback) callback();
    // What the callback opened under the curtain's parent stays covered until the fade-out.
    if (self && self->black) self->black->setAsLastSibling();
    co_await eng::wait(kCurtainFade);
    if (!self) co_return;
    // Comes half a second after the callback, when nodes it destroyed have gone and what it opened
    // holds its own resources, so that only what neither needs is released.
    self->store().releaseUnused();
    if (randomTips) co_await eng::wait(kCurtainTipHold);
    if (!self || !self->black) co_return;
    if (auto* group = self->black->getComponent<eng::CanvasGroup>())
        self->ownScene().tweens().fadeAlpha(*group, 0.0f, static_cast<float>(kCurtainFade));
    co_await eng::wait(kCurtainFade);
    // Switched off only after the fade-out has had its time, or the curtain would vanish at once.
    if (self && self->black) self->black->setActive(false);
}

}  // namespace danmu
