// startControl: the settings panel's rows for the keys and the display (the sliders and the
// focus and full-screen toggles are bound in openSetting).
#include <algorithm>
#include <cctype>
#include <string>

#include "data/KeyBindings.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "title/startControl.h"

namespace danmu {

namespace {

using Action = KeyBindings::Action;

// The rows of the actions under settingNode/keys, in the order of Action.
constexpr const char* kKeyRows[KeyBindings::kCount] = {"up", "down", "left", "right", "pause"};

// A key as the panel shows it: its name in capitals ("W", "SPACE", "F1").
std::string keyLabel(eng::Key key) {
    std::string out(eng::keyName(key));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string sizeLabel(eng::Vec2 size) {
    return std::to_string(static_cast<int>(size.x)) + "×" + std::to_string(static_cast<int>(size.y));
}

void setText(eng::Node* row, const char* child, const std::string& text) {
    if (eng::Node* n = row ? row->find(child) : nullptr)
        if (auto* t = n->getComponent<eng::Text>()) t->setText(text);
}

// The button at this path under the panel, its old handlers gone; nothing when missing.
eng::Button* freshButton(eng::Node* panel, const std::string& path) {
    eng::Node* n = panel ? panel->find(path) : nullptr;
    eng::Button* b = n ? n->getComponent<eng::Button>() : nullptr;
    // Clearing here lets bindSettingRows run again without stacking handlers, which would make one
    // click act several times.
    if (b) b->onClick().removeAllListeners();
    return b;
}

eng::Toggle* freshToggle(eng::Node* panel, const std::string& path) {
    eng::Node* n = panel ? panel->find(path) : nullptr;
    eng::Toggle* t = n ? n->getComponent<eng::Toggle>() : nullptr;
    if (t) t->onValueChanged().removeAllListeners();
    return t;
}

}  // namespace

// Binds the key rows on every platform and the display rows on desktop only. It starts by dropping
// any listening left from before, so a later key press is not taken for a row the player has left.
void startControl::bindSettingRows() {
    listening_.reset();
    settingMessage("");
    for (size_t i = 0; i < KeyBindings::kCount; ++i)
        if (eng::Button* b = freshButton(settingNode.get(), std::string("keys/") + kKeyRows[i]))
            b->onClick().addListener([this, i] { listenForKey(static_cast<Action>(i)); });
    if (eng::Button* b = freshButton(settingNode.get(), "keys/reset"))
        b->onClick().addListener([this] {
            click();
            // Listening ends first, or settingsChanged would redraw the waiting row as "…" instead
            // of its default key.
            listening_.reset();
            keyBindings.reset();
            settingsChanged("keyBindings");
            settingMessage("已恢复默认按键");
        });
    showSettingRows();

    eng::Node* display = settingNode ? settingNode->find("display") : nullptr;
    eng::Platform* platform = scene()->service<eng::Platform>();
    const bool desktop = platform && platform->isDesktop();
    if (display) display->setActive(desktop);
    if (!desktop) return;
    if (eng::Toggle* t = freshToggle(settingNode.get(), "display/borderless")) {
        // The stored state is set before the listener is added, so showing it neither applies nor
        // saves a setting.
        t->setIsOnWithoutNotify(borderless);
        t->onValueChanged().addListener([this](bool b) {
            borderless = b;
            settingsChanged("borderless");
        });
    }
    if (eng::Toggle* t = freshToggle(settingNode.get(), "display/vsync")) {
        t->setIsOnWithoutNotify(vsyncOn);
        t->onValueChanged().addListener([this](bool b) {
            vsyncOn = b;
            settingsChanged("vsync");
        });
    }
    if (eng::Button* b = freshButton(settingNode.get(), "display/windowSize"))
        b->onClick().addListener([this] {
            click();
            // The player's pick ends the command line's size for this start.
            startWindowSize.reset();
            // Steps through the list and wraps: with four sizes, index 3 becomes (3 + 1) % 4 = 0,
            // so 1920×1080 is followed by 1280×720. The step starts from the stored index even
            // when the command line's size was showing.
            windowSize = (windowSize + 1) % static_cast<int>(windowSizes().size());
            settingsChanged("windowSize");
        });
}

void startControl::showSettingRows() {
    if (!settingNode) return;
    for (size_t i = 0; i < KeyBindings::kCount; ++i) {
        eng::Node* row = settingNode->find(std::string("keys/") + kKeyRows[i]);
        const auto action = static_cast<Action>(i);
        setText(row, "action", std::string(KeyBindings::actionLabel(action)));
        // An empty listening_ equals no action, so the rows then show their keys.
        setText(row, "label", listening_ == action ? "…" : keyLabel(keyBindings.key(action)));
    }
    const std::vector<eng::Vec2>& sizes = windowSizes();
    if (startWindowSize)
        setText(settingNode->find("display/windowSize"), "label", sizeLabel(*startWindowSize));
    else if (windowSize >= 0 && static_cast<size_t>(windowSize) < sizes.size())
        setText(settingNode->find("display/windowSize"), "label", sizeLabel(sizes[static_cast<size_t>(windowSize)]));
}

// The common end of a changed setting. applySettings comes before save because on desktop it can
// turn a windowSize outside the list into 0, and the store and the labels should get the corrected
// value. It also hands a new pause key to the input.
void startControl::settingsChanged(const std::string& storeKey) {
    applySettings();
    save(storeKey);
    showSettingRows();
}

void startControl::settingMessage(const std::string& text) {
    if (eng::Node* n = settingNode ? settingNode->find("keys/message") : nullptr)
        if (auto* t = n->getComponent<eng::Text>()) t->setText(text);
}

// Waits for a new key for this action; takeListenedKey finishes it. A click on another row just
// moves the wait there, since listening_ holds one action.
void startControl::listenForKey(KeyBindings::Action action) {
    click();
    listening_ = action;
    // The key that pressed the row (Enter on a focused row) is not the new key.
    listenIgnore_.clear();
    const eng::Input& in = scene()->input();
    for (int k = 0; k < static_cast<int>(eng::Key::Count); ++k)
        if (in.pressed(static_cast<eng::Key>(k))) listenIgnore_.push_back(static_cast<eng::Key>(k));
    settingMessage("请按下新按键…");
    showSettingRows();
}

// Takes the first new key while a row listens. listening_ must hold an action here, as it is read
// without a check. If two keys are pressed together, the one earlier in eng::Key wins.
void startControl::takeListenedKey() {
    eng::Input& in = scene()->input();
    std::optional<eng::Key> pressed;
    for (int k = 0; k < static_cast<int>(eng::Key::Count) && !pressed; ++k) {
        const auto key = static_cast<eng::Key>(k);
        if (in.pressed(key) && std::find(listenIgnore_.begin(), listenIgnore_.end(), key) == listenIgnore_.end())
            pressed = key;
    }
    // The ignored keys count for one call only; after that even Enter can be picked up.
    listenIgnore_.clear();
    if (!pressed) return;
    // Copied before the reset, which empties listening_. The reset in turn comes before the rows
    // are redrawn, so the row shows a key again and not "…".
    const Action action = *listening_;
    listening_.reset();
    if (*pressed == eng::Key::Escape) {
        // Escape leaves the key as it was (and asks for nothing else this step).
        in.consume(eng::Key::Escape);
        settingMessage("");
        showSettingRows();
        return;
    }
    // bind returns nothing on success, the action that already has the key, or Action::Count for a
    // key reserved for menus. A refusal also ends the listening, so the player must click the row
    // again.
    const std::optional<Action> refused = keyBindings.bind(action, *pressed);
    if (!refused) {
        settingsChanged("keyBindings");
        settingMessage(std::string(KeyBindings::actionLabel(action)) + "：" + keyLabel(*pressed));
        return;
    }
    showSettingRows();
    if (*refused == Action::Count) settingMessage(keyLabel(*pressed) + " 是菜单保留键，不能设定");
    else settingMessage("该按键已用于：" + std::string(KeyBindings::actionLabel(*refused)));
}

}  // namespace danmu
