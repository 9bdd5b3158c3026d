#include "title/SettingsPanel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "data/KeyBindings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "title/SettingsApply.h"
#include "title/startControl.h"

namespace danmu {

namespace {

using Action = KeyBindings::Action;

void show(const eng::Ref<eng::Node>& n, bool on) {
    if (n) n->setActive(on);
}

// The rows of the actions under title_.settingNode/keys, in the order of Action.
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

void SettingsPanel::bindRows() {
    wait_.action.reset();
    message("");
    for (size_t i = 0; i < KeyBindings::kCount; ++i)
        if (eng::Button* b = freshButton(title_.settingNode.get(), std::string("keys/") + kKeyRows[i]))
            b->onClick().addListener([t = &title_, i] { t->settingsPanel().listenFor(static_cast<Action>(i)); });
    if (eng::Button* b = freshButton(title_.settingNode.get(), "keys/reset"))
        b->onClick().addListener([t = &title_] {
            SettingsPanel panel = t->settingsPanel();
            t->click();
            panel.wait_.action.reset();
            t->keyBindings.reset();
            panel.changed("keyBindings");
            panel.message("已恢复默认按键");
        });
    showRows();

    eng::Node* display = title_.settingNode ? title_.settingNode->find("display") : nullptr;
    eng::Platform* platform = title_.scene()->service<eng::Platform>();
    const bool desktop = platform && platform->isDesktop();
    if (display) display->setActive(desktop);
    if (!desktop) return;
    if (eng::Toggle* toggle = freshToggle(title_.settingNode.get(), "display/borderless")) {
        toggle->setIsOnWithoutNotify(title_.borderless);
        toggle->onValueChanged().addListener([t = &title_](bool b) {
            t->borderless = b;
            t->settingsPanel().changed("borderless");
        });
    }
    if (eng::Toggle* toggle = freshToggle(title_.settingNode.get(), "display/vsync")) {
        toggle->setIsOnWithoutNotify(title_.vsyncOn);
        toggle->onValueChanged().addListener([t = &title_](bool b) {
            t->vsyncOn = b;
            t->settingsPanel().changed("vsync");
        });
    }
    if (eng::Button* b = freshButton(title_.settingNode.get(), "display/windowSize"))
        b->onClick().addListener([t = &title_] {
            t->click();
            // The player's pick ends the command line's size for this start.
            t->startWindowSize.reset();
            t->windowSize = (t->windowSize + 1) % static_cast<int>(SettingsApply::windowSizes().size());
            t->settingsPanel().changed("windowSize");
        });
}

void SettingsPanel::showRows() {
    if (!title_.settingNode) return;
    for (size_t i = 0; i < KeyBindings::kCount; ++i) {
        eng::Node* row = title_.settingNode->find(std::string("keys/") + kKeyRows[i]);
        const auto action = static_cast<Action>(i);
        setText(row, "action", std::string(KeyBindings::actionLabel(action)));
        setText(row, "label", wait_.action == action ? "…" : keyLabel(title_.keyBindings.key(action)));
    }
    const std::vector<eng::Vec2>& sizes = SettingsApply::windowSizes();
    if (title_.startWindowSize)
        setText(title_.settingNode->find("display/windowSize"), "label", sizeLabel(*title_.startWindowSize));
    else if (title_.windowSize >= 0 && static_cast<size_t>(title_.windowSize) < sizes.size())
        setText(title_.settingNode->find("display/windowSize"), "label",
                sizeLabel(sizes[static_cast<size_t>(title_.windowSize)]));
}

void SettingsPanel::changed(const std::string& storeKey) {
    title_.applySettings();
    title_.save(storeKey);
    showRows();
}

void SettingsPanel::message(const std::string& text) {
    if (eng::Node* n = title_.settingNode ? title_.settingNode->find("keys/message") : nullptr)
        if (auto* t = n->getComponent<eng::Text>()) t->setText(text);
}

void SettingsPanel::listenFor(KeyBindings::Action action) {
    title_.click();
    wait_.action = action;
    // The key that pressed the row (Enter on a focused row) is not the new key.
    wait_.ignore.clear();
    const eng::Input& in = title_.scene()->input();
    for (int k = 0; k < static_cast<int>(eng::Key::Count); ++k)
        if (in.pressed(static_cast<eng::Key>(k))) wait_.ignore.push_back(static_cast<eng::Key>(k));
    message("请按下新按键…");
    showRows();
}

void SettingsPanel::takeListenedKey() {
    eng::Input& in = title_.scene()->input();
    std::optional<eng::Key> pressed;
    for (int k = 0; k < static_cast<int>(eng::Key::Count) && !pressed; ++k) {
        const auto key = static_cast<eng::Key>(k);
        if (in.pressed(key) && std::find(wait_.ignore.begin(), wait_.ignore.end(), key) == wait_.ignore.end())
            pressed = key;
    }
    wait_.ignore.clear();
    if (!pressed) return;
    const Action action = *wait_.action;
    wait_.action.reset();
    if (*pressed == eng::Key::Escape) {
        // Escape leaves the key as it was (and asks for nothing else this step).
        in.consume(eng::Key::Escape);
        message("");
        showRows();
        return;
    }
    const std::optional<Action> refused = title_.keyBindings.bind(action, *pressed);
    if (!refused) {
        changed("keyBindings");
        message(std::string(KeyBindings::actionLabel(action)) + "：" + keyLabel(*pressed));
        return;
    }
    showRows();
    if (*refused == Action::Count) message(keyLabel(*pressed) + " 是菜单保留键，不能设定");
    else message("该按键已用于：" + std::string(KeyBindings::actionLabel(*refused)));
}

void SettingsPanel::open() {
    title_.click();
    show(title_.settingNode, true);
    if (title_.bgmSlider) {
        title_.bgmSlider->setValueWithoutNotify(title_.bgmVolume);
        title_.bgmSlider->onValueChanged().removeAllListeners();
        title_.bgmSlider->onValueChanged().addListener([t = &title_](float v) {
            t->bgmVolume = v;
            if (t->startBgm) t->startBgm->setVolume(v);
            t->save("bgmVolume");
        });
    }
    if (title_.sfxSlider) {
        title_.sfxSlider->setValueWithoutNotify(title_.sfxVolume);
        title_.sfxSlider->onValueChanged().removeAllListeners();
        title_.sfxSlider->onValueChanged().addListener([t = &title_](float v) {
            t->sfxVolume = v;
            t->save("sfxVolume");
        });
    }
    // Leaving the window (or the app) during a fight pauses it, unless turned off.
    if (eng::Node* n = title_.settingNode ? title_.settingNode->find("focusPause") : nullptr)
        if (auto* focusPause = n->getComponent<eng::Toggle>()) {
            focusPause->setIsOnWithoutNotify(title_.pauseOnFocusLoss);
            focusPause->onValueChanged().removeAllListeners();
            focusPause->onValueChanged().addListener([t = &title_](bool b) {
                t->pauseOnFocusLoss = b;
                t->save("pauseOnFocusLoss");
            });
        }
    bindRows();
    if (!title_.fullToggle) return;
    title_.fullToggle->setIsOnWithoutNotify(title_.isFullScreen);
    eng::Platform* platform = title_.scene()->service<eng::Platform>();
    title_.fullToggle->node()->setActive(platform && platform->isDesktop());
    if (!platform || !platform->isDesktop()) return;
    title_.fullToggle->onValueChanged().removeAllListeners();
    title_.fullToggle->onValueChanged().addListener([t = &title_, platform](bool b) {
        t->isFullScreen = b;
        platform->setFullScreen(b);
        t->save("isFullScreen");
    });
}

void SettingsPanel::close() {
    title_.click();
    wait_.action.reset();
    show(title_.settingNode, false);
}

}  // namespace danmu
