#include "combat/BloodTipRecycler.h"

#include "combat/SpareShelf.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

namespace danmu::combat {

eng::Node* BloodTipRecycler::take(const eng::Node& templ, eng::Node& parent, eng::Vec2 pos) {
    eng::Scene& scene = *parent.scene();
    while (!spares_.empty()) {
        eng::Node* tip = spares_.back().get();
        spares_.pop_back();
        if (!tip || tip->isDestroying() || tip->scene() != &scene) continue;
        tip->setParent(&parent);
        tip->setAsLastSibling();
        tip->copyTransform(templ);
        tip->setAnchoredPosition(pos);
        tip->setActive(templ.activeSelf());
        // The label as the template has it: its fade left it transparent.
        auto* label = tip->getComponentInChildren<eng::Text>();
        const auto* model = templ.getComponentInChildren<eng::Text>();
        if (label && model) label->setColor(model->color());
        return tip;
    }
    eng::Node* made = scene.instantiate(templ, &parent);
    made->setAnchoredPosition(pos);
    ++built_;
    // Room for every tip there is to wait as a spare, so giving one back never grows a list.
    const size_t copies = copies_.add(*made);
    SpareShelf::makeRoom(spares_, copies);
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies);
    return made;
}

void BloodTipRecycler::trim() {
    SpareShelf::dropGone(spares_);
    copies_.trim();
}

void BloodTipRecycler::giveBack(eng::Node& tip) {
    // Its float and fade stop where they are (they would end this step anyway).
    eng::TweenManager& tweens = tip.scene()->tweens();
    tweens.killTweensOf(tip);
    if (auto* label = tip.getComponentInChildren<eng::Text>()) tweens.killTweensOf(*label);
    eng::Node* combatant = tip.parent();
    if (!combatant || !combatant->parent()) {
        tip.destroy();
        return;
    }
    eng::Node& shelf = SpareShelf::beside(shelf_, tip, "spareTips");
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies_.count());
    tip.setParent(&shelf);
    spares_.emplace_back(&tip);
}

}  // namespace danmu::combat
