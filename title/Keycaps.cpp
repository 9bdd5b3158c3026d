#include "title/Keycaps.h"

#include <exception>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "title/KeycapDraw.h"
#include "title/ProfileCheck.h"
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
    // The panel's buttons are bound again on each opening; without this clearing, one click would
    // run the handler once for each time it was bound.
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

void Keycaps::upButton() {
    title_.click();
    if (title_.guideStep < kUnlockStep) {
        title_.tools->showTips(kLocked, title_.node());
        return;
    }
    if (!title_.upNode) return;
    // The handlers outlive this view: they reach the title itself.
    startControl* t = &title_;
    try {
        title_.upNode->setActive(true);
        bind(title_.upNode.get(), "close", [t] {
            t->click();
            t->upNode->setActive(false);
        });
        if (eng::Node* ads = title_.upNode->find("ads"); ads && eng::Platform::isDesktopIn(title_.scene()))
            ads->setActive(false);
        title_.beans().renew();
        renewKeyShow();
        bind(title_.upNode.get(), "upMessage", [t] { Keycaps(*t).openBonusSummary(); });
        bind(title_.upNode.get(), "chou", [t] { Keycaps(*t).drawButton(); });
        // The advert button plays no click: the advert is heard instead.
        bind(title_.upNode.get(), "ads", [t] { t->beans().advertButton(); });
    } catch (const std::exception& e) {
        // The panel stays as far as it got, and the log says where it stopped.
        eng::Log::error(std::string("keycap panel: opening it stopped: ") + e.what());
    }
}

void Keycaps::renewKeyShow() {
    if (!title_.upNode) return;
    if (eng::Node* content = title_.upNode->find("view/viewport/content"))
        content->setSizeDelta({0.0f, KeycapDraw::gridHeight(static_cast<int>(title_.keyList.size()))});
    eng::Node* tiles = title_.upNode->find("view/viewport/content/jianmaoMother");
    if (!tiles) return;
    for (size_t i = 0; i < tiles->childCount(); ++i) {
        // A tile beyond the last keycap ends the update there.
        if (i >= title_.keyList.size()) return;
        eng::Node* tile = tiles->child(i);
        if (auto* image = tile->getComponent<eng::Image>())
            image->setColor(KeycapDraw::colour(title_.keyList[i].quality));
        if (eng::Node* label = tile->find("text"))
            if (auto* text = label->getComponent<eng::Text>()) text->setText(title_.keyList[i].k);
        if (auto* button = tile->getComponent<eng::Button>()) {
            button->onClick().removeAllListeners();
            button->onClick().addListener([t = &title_, i] { Keycaps(*t).openKeyDetail(i); });
        }
    }
}

void Keycaps::openKeyDetail(size_t i) {
    title_.click();
    if (i >= title_.keyList.size() || !title_.upNode) return;
    const key& k = title_.keyList[i];
    const eng::Node* tmpl = title_.tools->loadTemplate("jianmaoMessage");
    const eng::Node* capTmpl = title_.tools->loadTemplate("jianmao");
    if (!tmpl || !capTmpl) return;
    eng::Node* window = title_.tools->setAObject(tmpl, title_.upNode.get(), {0.0f, 0.0f});
    eng::Ref<eng::Node> handle(window);
    // The keycap itself, large, at the window's top left.
    eng::Node* cap = title_.tools->setAObject(capTmpl, window, {-115.0f, 75.0f});
    setText(cap, "text", k.k);
    if (auto* image = cap->getComponent<eng::Image>()) image->setColor(eng::Color::white());
    cap->setScale({1.5f, 1.5f});
    // The close button takes the window away.
    bind(window, "close", [t = &title_, handle] {
        t->click();
        if (handle) handle->destroy();
    });
    // The three purchases, each with its price; a purchase made closes the window.
    const char* const buy[3] = {"buy1", "buy2", "buy3"};
    const char* const cost[3] = {"buy1/cost/num", "buy2/cost/num", "buy3/cost/num"};
    for (int q = 0; q < 3; ++q) {
        setText(window, cost[q], std::to_string(KeycapDraw::kBuyPrice[q]));
        bind(window, buy[q], [t = &title_, handle, i, q] {
            t->click();
            if (Keycaps(*t).buyKey(i, q) && handle) handle->destroy();
        });
    }
    // What is owned, and only the qualities above it offered for sale, moved up to close the gap.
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
    // The bonus the keycap gives at each quality.
    const char* const attr[3] = {"attr1/num", "attr2/num", "attr3/num"};
    for (int q = 0; q < 3; ++q) setText(window, attr[q], KeycapDraw::effectText(k, q));
}

bool Keycaps::buyKey(size_t i, int q) {
    if (i >= title_.keyList.size() || q < 0 || q > 2) return false;
    if (!title_.beans().take(KeycapDraw::kBuyPrice[q])) return false;
    title_.keyList[i].quality = q;
    title_.saveTogether({"diamond", "keyList"});
    title_.beans().renew();
    renewKeyShow();
    return true;
}

void Keycaps::openBonusSummary() {
    title_.click();
    const std::vector<int> bonus = keyBonuses(title_.keyList);
    const eng::Node* tmpl = title_.tools->loadTemplate("jianmaoUp");
    if (!tmpl) return;
    eng::Node* summary = title_.tools->setAObject(tmpl, title_.node(), {0.0f, 0.0f});
    setText(summary, "own",
            KeycapDraw::effectName(0) + std::to_string(bonus[0]) + "\n" + KeycapDraw::effectName(1) +
                std::to_string(bonus[1]) + "\n" + KeycapDraw::effectName(2) + std::to_string(bonus[2]));
    eng::Ref<eng::Node> handle(summary);
    bind(summary, "close", [t = &title_, handle] {
        t->click();
        if (handle) handle->destroy();
    });
}

void Keycaps::drawButton() {
    title_.click();
    if (title_.keyList.empty() || !title_.beans().take(KeycapDraw::kDrawPrice)) return;
    drawAKey();
    renewKeyShow();
    title_.beans().renew();
}

void Keycaps::drawAKey() {
    title_.click();
    const KeycapDraw::Outcome out = KeycapDraw::draw(title_.keyList, title_.scene()->random());
    title_.diamondNum += out.refund;
    // The price (taken before), the refund and the keycap in one write.
    title_.saveTogether({"diamond", "keyList"});
    const eng::Node* tmpl = title_.tools->loadTemplate("draw");
    if (!tmpl) return;
    eng::Node* result = title_.tools->setAObject(tmpl, title_.node(), {0.0f, 0.0f});
    const key& k = title_.keyList[static_cast<size_t>(out.index)];
    if (eng::Node* board = result->find("keyboard")) title_.scene()->tweens().scaleTo(*board, 1.0f, 0.5f);
    setText(result, "keyboard/jianmao/text", k.k);
    if (eng::Node* cap = result->find("keyboard/jianmao"))
        if (auto* image = cap->getComponent<eng::Image>()) image->setColor(KeycapDraw::colour(out.quality));
    setText(result, "keyboard/effect", KeycapDraw::effectText(k, out.quality));
    setText(result, "keyboard/des", out.message);
    eng::Ref<eng::Node> handle(result);
    if (auto* button = result->getComponent<eng::Button>()) {
        button->onClick().removeAllListeners();
        button->onClick().addListener([t = &title_, handle] {
            t->click();
            if (handle) handle->destroy();
        });
    }
}

std::vector<int> Keycaps::keyBonuses(const std::vector<key>& keys) {
    std::vector<int> sum{0, 0, 0};
    for (const key& k : keys) {
        // A loaded profile holds only usable keycaps; anything else gives nothing.
        if (k.quality == -1 || !ProfileCheck::usable(k)) continue;
        sum[static_cast<size_t>(k.sEffect[0])] += k.sEffect[static_cast<size_t>(k.quality + 1)];
    }
    return sum;
}

}  // namespace danmu
