// The keycap panel: the grid coloured by quality, the detail window with its purchases, the bonus
// summary and the draw with its result. A draw and a purchase each store the beans and the
// collection in one write, so a game killed at any moment has lost no purchase.
#include <exception>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "title/KeycapDraw.h"
#include "title/startControl.h"

namespace danmu {

namespace {

const char* const kLocked = "进入战斗完成前置的新手指引后解锁";
// The tutorial step from which the panel opens.
constexpr int kUnlockStep = GuideProgress::kBuffDone;

eng::Button* buttonAt(eng::Node* root, const char* path) {
    eng::Node* n = root ? root->find(path) : nullptr;
    return n ? n->getComponent<eng::Button>() : nullptr;
}

// Replace every handler of the button at path with this one; false when there is none.
bool bind(eng::Node* root, const char* path, std::function<void()> handler) {
    eng::Button* button = buttonAt(root, path);
    if (!button) return false;
    button->onClick().removeAllListeners();
    button->onClick().addListener(std::move(handler));
    return true;
}

void setText(eng::Node* root, const char* path, const std::string& text) {
    eng::Node* n = root ? root->find(path) : nullptr;
    if (auto* t = n ? n->getComponent<eng::Text>() : nullptr) t->setText(text);
}

eng::Text* textAt(eng::Node* root, const char* path) {
    eng::Node* n = root ? root->find(path) : nullptr;
    return n ? n->getComponent<eng::Text>() : nullptr;
}

}  // namespace

void startControl::upButton() {
    click();
    if (guideStep < kUnlockStep) {
        tools->showTips(kLocked, node());
        return;
    }
    if (!upNode) return;
    try {
        upNode->setActive(true);
        bind(upNode.get(), "close", [this] {
            click();
            upNode->setActive(false);
        });
        if (eng::Node* ads = upNode->find("ads"); ads && eng::Platform::isDesktopIn(scene())) ads->setActive(false);
        renewDiamond();
        renewKeyShow();
        bind(upNode.get(), "upMessage", [this] { openBonusSummary(); });
        bind(upNode.get(), "chou", [this] { drawButton(); });
        // The advert button plays no click: the advert is heard instead.
        bind(upNode.get(), "ads", [this] { adsDiamondButton(); });
    } catch (const std::exception&) {
        // The panel stays as far as it got.
    }
}

void startControl::renewKeyShow() {
    if (!upNode) return;
    if (eng::Node* content = upNode->find("view/viewport/content"))
        content->setSizeDelta({0.0f, KeycapDraw::gridHeight(static_cast<int>(keyList.size()))});
    eng::Node* tiles = upNode->find("view/viewport/content/jianmaoMother");
    if (!tiles) return;
    for (size_t i = 0; i < tiles->childCount(); ++i) {
        // A tile beyond the last keycap ends the update there.
        if (i >= keyList.size()) return;
        eng::Node* tile = tiles->child(i);
        if (auto* image = tile->getComponent<eng::Image>()) image->setColor(KeycapDraw::colour(keyList[i].quality));
        if (eng::Node* label = tile->find("text"))
            if (auto* text = label->getComponent<eng::Text>()) text->setText(keyList[i].k);
        if (auto* button = tile->getComponent<eng::Button>()) {
            button->onClick().removeAllListeners();
            button->onClick().addListener([this, i] { openKeyDetail(i); });
        }
    }
}

void startControl::openKeyDetail(size_t i) {
    click();
    if (i >= keyList.size() || !upNode) return;
    const key& k = keyList[i];
    const eng::Node* tmpl = tools->loadTemplate("jianmaoMessage");
    const eng::Node* capTmpl = tools->loadTemplate("jianmao");
    if (!tmpl || !capTmpl) return;
    eng::Node* window = tools->setAObject(tmpl, upNode.get(), {0.0f, 0.0f});
    eng::Ref<eng::Node> handle(window);
    // 1. The keycap, large.
    eng::Node* cap = tools->setAObject(capTmpl, window, {-115.0f, 75.0f});
    setText(cap, "text", k.k);
    if (auto* image = cap->getComponent<eng::Image>()) image->setColor(eng::Color::white());
    cap->setScale({1.5f, 1.5f});
    // 2.
    bind(window, "close", [this, handle] {
        click();
        if (handle) handle->destroy();
    });
    // 3. The three purchases.
    const char* const buy[3] = {"buy1", "buy2", "buy3"};
    const char* const cost[3] = {"buy1/cost/num", "buy2/cost/num", "buy3/cost/num"};
    for (int q = 0; q < 3; ++q) {
        setText(window, cost[q], std::to_string(KeycapDraw::kBuyPrice[q]));
        bind(window, buy[q], [this, handle, i, q] {
            click();
            if (buyKey(i, q) && handle) handle->destroy();
        });
    }
    // 4. Only a higher quality can be bought.
    if (eng::Text* own = textAt(window, "own")) {
        own->setText(KeycapDraw::ownership(k.quality));
        if (k.quality >= 0) own->setColor(KeycapDraw::colour(k.quality));
    }
    auto place = [window](const char* path, bool shown, eng::Vec2 at, bool move) {
        eng::Node* n = window->find(path);
        if (!n) return;
        n->setActive(shown);
        if (move) n->setAnchoredPosition(at);
    };
    switch (k.quality) {
        case 0:
            place("buy1", false, {}, false);
            place("buy2", true, {0.0f, -60.0f}, true);
            place("buy3", true, {0.0f, -125.0f}, true);
            break;
        case 1:
            place("buy1", false, {}, false);
            place("buy2", false, {}, false);
            place("buy3", true, {0.0f, -90.0f}, true);
            break;
        case 2:
            for (const char* b : buy) place(b, false, {}, false);
            break;
        default: break;
    }
    // 5. The bonus at each quality.
    const char* const attr[3] = {"attr1/num", "attr2/num", "attr3/num"};
    for (int q = 0; q < 3; ++q) setText(window, attr[q], KeycapDraw::effectText(k, q));
}

bool startControl::buyKey(size_t i, int q) {
    if (i >= keyList.size() || q < 0 || q > 2) return false;
    if (!beans().take(KeycapDraw::kBuyPrice[q])) return false;
    keyList[i].quality = q;
    saveTogether({"diamond", "keyList"});
    renewDiamond();
    renewKeyShow();
    return true;
}

void startControl::openBonusSummary() {
    click();
    const std::vector<int> bonus = keyBonuses(keyList);
    const eng::Node* tmpl = tools->loadTemplate("jianmaoUp");
    if (!tmpl) return;
    eng::Node* summary = tools->setAObject(tmpl, node(), {0.0f, 0.0f});
    setText(summary, "own",
            KeycapDraw::effectName(0) + std::to_string(bonus[0]) + "\n" + KeycapDraw::effectName(1) +
                std::to_string(bonus[1]) + "\n" + KeycapDraw::effectName(2) + std::to_string(bonus[2]));
    eng::Ref<eng::Node> handle(summary);
    bind(summary, "close", [this, handle] {
        click();
        if (handle) handle->destroy();
    });
}

void startControl::drawButton() {
    click();
    if (keyList.empty() || !beans().take(KeycapDraw::kDrawPrice)) return;
    drawAKey();
    renewKeyShow();
    renewDiamond();
}

void startControl::drawAKey() {
    click();
    const KeycapDraw::Outcome out = KeycapDraw::draw(keyList, scene()->random());
    diamondNum += out.refund;
    // The price (taken before), the refund and the keycap in one write.
    saveTogether({"diamond", "keyList"});
    const eng::Node* tmpl = tools->loadTemplate("draw");
    if (!tmpl) return;
    eng::Node* result = tools->setAObject(tmpl, node(), {0.0f, 0.0f});
    const key& k = keyList[static_cast<size_t>(out.index)];
    if (eng::Node* board = result->find("keyboard")) scene()->tweens().scaleTo(*board, 1.0f, 0.5f);
    setText(result, "keyboard/jianmao/text", k.k);
    if (eng::Node* cap = result->find("keyboard/jianmao"))
        if (auto* image = cap->getComponent<eng::Image>()) image->setColor(KeycapDraw::colour(out.quality));
    setText(result, "keyboard/effect", KeycapDraw::effectText(k, out.quality));
    setText(result, "keyboard/des", out.message);
    eng::Ref<eng::Node> handle(result);
    if (auto* button = result->getComponent<eng::Button>()) {
        button->onClick().removeAllListeners();
        button->onClick().addListener([this, handle] {
            click();
            if (handle) handle->destroy();
        });
    }
}

}  // namespace danmu
