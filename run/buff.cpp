#include "run/buff.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/Tools.h"

namespace danmu::run {

namespace {

const std::vector<std::string> kPlaceholders{"{0}", "{1}"};

void showIf(const eng::Ref<eng::Node>& mark, bool on) {
    if (mark) mark->setActive(on);
}

// The whole share of base self-esteem an amount stands for, in single precision.
int shareOfBase(float amount, int bloodMaxBase) {
    // The cast cuts toward zero: an amount of 2.5 on a base of 150 is 3.75 and gives 3.
    return static_cast<int>(amount * static_cast<float>(bloodMaxBase) / 100.0f);
}

}  // namespace

std::string buff::shortest(float v) {
    // Fixed notation without a precision writes the fewest digits that read back as the same
    // float, and no exponent.
    std::array<char, 64> out{};
    auto [end, error] = std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed);
    if (error != std::errc{}) return std::to_string(v);
    return std::string(out.data(), end);
}

std::optional<std::string> buff::description(const danmu::buff& b, int showType, int n, int bloodMaxBase) {
    // The amount is the second entry of effect; a shorter list counts as 0.
    const float amount = b.effect.size() > 1 ? b.effect[1] : 0.0f;
    switch (static_cast<ShowType>(showType)) {
        case ShowType::FreePick:
        case ShowType::SecondPick:
        case ShowType::ThirdPick:
        case ShowType::Hover:
        case ShowType::Plain:
            return Tools::changeString(b.des, kPlaceholders,
                                       {shortest(amount), std::to_string(shareOfBase(amount, bloodMaxBase))});
        case ShowType::Stack:
            // The share is cut to a whole number before it is multiplied: amount 2.5, base 150 and
            // n 2 give 2 * 3 = 6, not 7, while "{0}" becomes 5.
            return Tools::changeString(
                b.des2, kPlaceholders,
                {shortest(amount * static_cast<float>(n)), std::to_string(n * shareOfBase(amount, bloodMaxBase))});
    }
    // For a show type without a case above, initBuff leaves the text as it was.
    return std::nullopt;
}

void buff::initBuff(const danmu::buff& b, fightControl* f, int showType, bool self, int n) {
    if (!f) throw std::invalid_argument("initBuff: no run");
    // The record (copied first: b may be this card itself, as for a hover copy's source).
    static_cast<danmu::buff&>(*this) = danmu::buff(b);
    num = n;
    fc = f;
    tools = f->tools;
    // The name and how the card shows.
    if (nameText) nameText->setText(buffName);
    st = showType;
    // The marks and the description.
    const int price = f->buffPrice;
    switch (static_cast<ShowType>(showType)) {
        case ShowType::FreePick:
            chooseTimes = 0;
            showIf(freeNode, true);
            showIf(priceNode, false);
            break;
        case ShowType::SecondPick:
        case ShowType::ThirdPick:
            // The price grows with the pick: at a buffPrice of 20 the second pick costs 20 and the
            // third 40.
            chooseTimes = showType == static_cast<int>(ShowType::SecondPick) ? 1 : 2;
            showIf(freeNode, false);
            showIf(priceNode, true);
            if (priceText) priceText->setText(std::to_string(chooseTimes * price));
            break;
        case ShowType::Stack:
        case ShowType::Hover:
        case ShowType::Plain:
            showIf(freeNode, false);
            showIf(priceNode, false);
            break;
    }
    // The share uses the player's base at the time of filling; without a player it reads 0.
    const int base = f->playerNow ? f->playerNow->attr.bloodMaxBase : 0;
    if (auto text = description(*this, showType, num, base); text && desText) desText->setText(*text);
    // The count mark.
    if (showType == static_cast<int>(ShowType::Stack)) {
        showIf(numNode, true);
        if (numText) numText->setText(std::to_string(num));
    } else if (showType == static_cast<int>(ShowType::Plain)) {
        // Pick and hover cards leave the count mark as it was.
        showIf(numNode, false);
    }
    // The picture and whose card it is.
    if (imageNode) imageNode->setSpriteName("image/buff/buff:" + image);
    if (back) {
        back->setSpriteName(std::string(self ? kSelfBack : kEnemyBack));
        back->node()->setSizeDelta(self ? kSelfSize : kEnemySize);
    }
}

void buff::PointerEnter() {
    // A copy that is already up blocks a second one, which would overwrite the only reference to
    // the first.
    if (st != static_cast<int>(ShowType::Hover) || !fc || !tools || newBuffNode) return;
    const eng::Node* templ = tools->loadTemplate("buff");
    if (!templ) throw std::runtime_error("PointerEnter: there is no template \"buff\"");
    // A copy on top of the row that lets the pointer through to this card.
    eng::Node* copy = tools->setAObject(templ, node()->parent(), node()->anchoredPosition());
    // If the copy took the pointer, this card would be left at once, which destroys the copy and
    // lets the pointer enter again.
    if (auto* hit = copy->getComponent<eng::Image>()) hit->setRaycastTarget(false);
    if (auto* group = copy->getComponent<eng::CanvasGroup>()) group->setBlocksRaycasts(false);
    // The copy shows this card's buff, hovered, at its count.
    auto* card = copy->getComponent<buff>();
    if (!card) throw std::runtime_error("PointerEnter: the template \"buff\" has no buff card");
    card->initBuff(*this, fc.get(), static_cast<int>(ShowType::Hover), false, num);
    // This card hides under the copy, which takes its scale.
    if (auto* group = node()->getComponent<eng::CanvasGroup>()) group->setAlpha(0.0f);
    copy->setScale(node()->scale());
    newBuffNode = copy;
}

void buff::PointerExit() {
    if (st != static_cast<int>(ShowType::Hover)) return;
    if (auto* group = node()->getComponent<eng::CanvasGroup>()) group->setAlpha(1.0f);
    if (newBuffNode) newBuffNode->destroy();
    // Emptied so that the next enter can raise a new copy.
    newBuffNode.reset();
}

void buff::onPointerEnter(const eng::PointerEvent&) { PointerEnter(); }

void buff::onPointerExit(const eng::PointerEvent&) { PointerExit(); }

void buff::onDestroy() {
    // A card removed while hovered takes its raised copy with it.
    if (newBuffNode) newBuffNode->destroy();
}

void buff::fields(eng::FieldVisitor& v) {
    auto record = [&v](const char* name, auto& value) { v.field(name, value); };
    danmu::buff::visit(record);
    v.field("chooseTimes", chooseTimes);
    v.requiredField("tools", tools);
    v.field("fc", fc);
    v.field("nameText", nameText);
    v.field("desText", desText);
    v.field("back", back);
    v.field("imageNode", imageNode);
    v.field("freeNode", freeNode);
    v.field("priceNode", priceNode);
    v.field("priceText", priceText);
    v.field("numNode", numNode);
    v.field("numText", numText);
    v.field("num", num);
    v.field("st", st);
    v.field("newBuffNode", newBuffNode);
}

}  // namespace danmu::run
