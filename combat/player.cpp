#include "combat/player.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// The damage tint of the figure.
constexpr eng::Color kHurtTint{0.7f, 0.7f, 0.7f, 1.0f};

eng::Node* requiredChild(eng::Node& parent, const char* path) {
    eng::Node* n = parent.find(path);
    if (!n) throw std::runtime_error("the template \"player\" has no \"" + std::string(path) + "\"");
    return n;
}

eng::Text* firstText(const eng::Node& n) {
    std::vector<eng::Text*> texts;
    n.getComponentsInChildren(texts);
    return texts.empty() ? nullptr : texts.front();
}

std::string bloodLabel(const Attr& a) { return std::to_string(a.bloodNow) + "/" + std::to_string(a.bloodMax); }

}  // namespace

void player::fields(eng::FieldVisitor& v) {
    v.field("id", id);
    v.field("type", type);
    v.field("playerName", playerName);
    v.field("des", des);
    if (v.beginGroup("attr")) {
        struct Forward {
            eng::FieldVisitor& v;
            void operator()(const char* name, int& value) { v.field(name, value); }
            void operator()(const char* name, float& value) { v.field(name, value); }
        } forward{v};
        attr.visit(forward);
        v.endGroup();
    }
    v.field("fc", fc);
    v.field("pe", pe);
    v.field("playerNode", playerNode);
    v.field("ignoreNode", ignoreNode);
    v.field("weaponNode", weaponNode);
    v.field("line", line);
    v.field("cdBar", cdBar);
    v.field("walkAudio", walkAudio);
    v.field("trueMoveSpeed", trueMoveSpeed);
    v.field("moveState", moveState);
    v.field("schJiaoxie", schJiaoxie);
    v.field("schJiansu", schJiansu);
    v.field("touchVx", touchVx);
    v.field("touchVy", touchVy);
}

float player::sfxVolume() const { return fc && fc->sc ? fc->sc->sfxVolume : 1.0f; }

void player::initPlayer(fightControl* f, const std::vector<int>& baseNum) {
    if (!f) throw std::invalid_argument("initPlayer: no run controller");
    const int attack = baseNum.size() > 0 ? baseNum[0] : 0;
    const int esteem = baseNum.size() > 1 ? baseNum[1] : 0;
    // 1. Attack and self-esteem with the keycap bonuses.
    attr.damage = attack + 10;
    attr.damageBase = attr.damage;
    attr.bloodMax = esteem + 100;
    attr.bloodMaxBase = attr.bloodMax;
    // 2.
    trueMoveSpeed = attr.moveSpeed;
    attr.bloodNow = attr.bloodMax;
    fc = f;
    // 3. The displays.
    if (f->bloodBarNode) f->bloodBarNode->setActive(true);
    if (f->likeNode) f->likeNode->setActive(true);
    if (f->bloodText) f->bloodText->setText(bloodLabel(attr));
    if (f->bloodBar) f->bloodBar->setScale({1.0f, 1.0f});
    // 4. The parts of the figure.
    eng::Node& self = *node();
    playerNode = requiredChild(self, "player");
    ignoreNode = requiredChild(self, "ignore");
    eng::Node* cd = requiredChild(self, "cdBar/cdNow");
    cdBar = cd->getComponent<eng::Image>();
    if (!cdBar) throw std::runtime_error("the template \"player\" has no picture on \"cdBar/cdNow\"");
    weaponNode = requiredChild(*playerNode, "weapon");
    line = requiredChild(self, "xuxian");
    line->setActive(true);
    weaponNode->setActive(true);
    // 5. Projectiles, zones and pickups know the creator by this tag.
    self.setTag("player");
    // 6.
    pe = 0;
    // 7. Footsteps, silent while standing.
    walkAudio = f->tools->playAudio(&self, 1, "walk", true, sfxVolume());
    walkAudio->setVolume(0.0f);
}

void player::changeBlood(int changeType, int num) {
    switch (changeType) {
        case 0: {
            if (attr.ignoreNum > 0 && node()->activeInHierarchy()) {
                // A shield takes the whole hit.
                changeIgnore(0, 1);
                fc->tools->playAudio(node(), 1, "lostProtect", false, sfxVolume());
            } else {
                attr.bloodNow -= num;
                if (attr.bloodNow <= 0) bloodEmpty();
                else if (fc->isInBattle) startRoutine(back(eng::Ref<player>(this)));
                showBloodTip("-" + std::to_string(num));
                fc->tools->playAudio(fc->node(), 1, "damage", false, sfxVolume());
                if (playerNode)
                    if (auto* picture = playerNode->getComponent<eng::Image>()) picture->setColor(kHurtTint);
            }
            // An enemy's instant-kill roll arrives with the enemies.
            break;
        }
        case 1:
            attr.bloodNow += num;
            if (attr.bloodNow > attr.bloodMax) attr.bloodNow = attr.bloodMax;
            showBloodTip("+" + std::to_string(num));
            fc->tools->playAudio(fc->node(), 1, "heal", false, sfxVolume());
            break;
        case 2:
            attr.bloodMax += num;
            attr.bloodNow += num;
            fc->tools->playAudio(fc->node(), 1, "heal", false, sfxVolume());
            break;
        case 3:
            attr.bloodMax -= num;
            if (attr.bloodNow > attr.bloodMax) attr.bloodNow = attr.bloodMax;
            if (attr.bloodNow <= 0) bloodEmpty();
            break;
        default:
            break;
    }
    commonTail();
}

void player::bloodEmpty() {
    // The creator's death (goDie) arrives with the death and revive work, an enemy's
    // (enemyGoDie) with the enemies.
}

void player::commonTail() {
    attr.hurtSRatio = static_cast<float>(attr.bloodMax - attr.bloodNow) / static_cast<float>(attr.bloodMax) * 100.0f *
                      attr.shotSpeedHurt;
    if (pe != 0) {
        // An enemy's own bar arrives with the enemies.
        return;
    }
    if (fc->bloodText) fc->bloodText->setText(bloodLabel(attr));
    if (fc->bloodBar) {
        float ratio = static_cast<float>(attr.bloodNow) / static_cast<float>(attr.bloodMax);
        fc->bloodBar->setScale({ratio > 0.0f ? ratio : 0.0f, 1.0f});
    }
}

void player::showBloodTip(std::string n) {
    if (attr.bloodNow <= 0 || !fc || !fc->isInBattle) return;
    if (!fc->bloodTip) throw std::runtime_error("showBloodTip: the run has no template \"bloodTip\"");
    eng::Node* tip = fc->tools->setAObject(fc->bloodTip, node(), {0.0f, 90.0f});
    eng::Text* label = firstText(*tip);
    if (!label) throw std::runtime_error("the template \"bloodTip\" has no text label");
    label->setText(std::move(n));
    eng::TweenManager& tweens = scene()->tweens();
    tweens.fadeAlpha(*label, 0.0f, 1.0f);
    tweens.moveLocal(*tip, {0.0f, 150.0f}, 1.0f);
    startRoutine(tipLife(eng::Ref<eng::Node>(tip)));
}

void player::changeIgnore(int changeType, int num) {
    if (changeType != 0) attr.ignoreNum += num;
    else attr.ignoreNum -= num;
    if (!ignoreNode) return;
    if (attr.ignoreNum <= 0) {
        ignoreNode->setActive(false);
        return;
    }
    ignoreNode->setActive(true);
    if (eng::Text* text = firstText(*ignoreNode)) text->setText(std::to_string(attr.ignoreNum));
}

void player::getEffect(int effectType, float time) {
    if (effectType == 1) {
        schJiaoxie += time;
        if (fc && fc->shotNode) fc->shotNode->setActive(false);
        if (line) line->setActive(false);
        showBloodTip("被禁言");
    } else if (effectType == 0) {
        schJiansu += time;
        showBloodTip("被减速");
    }
}

void player::backTouch(float time) { backTouchRoutine = startRoutine(bt(eng::Ref<player>(this), time)); }

eng::Routine player::back(eng::Ref<player> self) {
    co_await eng::wait(0.05);
    if (!self || !self->playerNode) co_return;
    if (auto* picture = self->playerNode->getComponent<eng::Image>()) picture->setColor(eng::Color::white());
}

eng::Routine player::tipLife(eng::Ref<eng::Node> tip) {
    co_await eng::wait(1.0);
    if (eng::Node* t = tip.get()) t->destroy();
}

eng::Routine player::bt(eng::Ref<player> self, float time) {
    co_await eng::wait(time);
    if (!self) co_return;
    self->touchVx = 0.0f;
    self->touchVy = 0.0f;
}

}  // namespace danmu
