#include "combat/npc.h"

#include <cmath>

#include "combat/CombatRun.h"
#include "combat/player.h"
#include "engine/core/Angles.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Contact.h"
#include "engine/resource/SpriteAtlas.h"
#include "ui/Tools.h"

namespace danmu::combat {

namespace {
// Drift in interface units and spin in degrees, a second.
constexpr float kDrift = 200.0f;
constexpr float kSpin = 100.0f;
// The likes a likes character pays, and a self-esteem one's share of the base.
constexpr int kLikesPaid = 30;
constexpr float kSelfEsteemShare = 0.15f;
}  // namespace

void npc::fields(eng::FieldVisitor& v) {
    v.field("type", type);
    v.requiredField("tools", tools);
    v.field("fc", fc);
    v.field("imageNode", imageNode);
    v.field("moveState", moveState);
    v.field("sideX", sideX);
    v.field("sideY", sideY);
    v.field("angle", angle);
    v.field("fantanNum", fantanNum);
}

void npc::initNpc(int t, CombatRun* f) {
    fc = f;
    type = t;
    // Has to be set before setImage, which takes the sprite from its atlas.
    tools = f ? &f->services() : nullptr;
    moveState = true;
    angle = static_cast<float>(scene()->random().rangeInt(0, 359));
    setImage();
}

void npc::setImage() {
    // Any other kind keeps the picture it already shows.
    if (!imageNode || (type != kLikes && type != kSelfEsteem)) return;
    const char* sprite = type == kLikes ? "likeNpc" : "bloodNpc";
    imageNode->setSpriteName(std::string("image/qita/qita:") + sprite);
    if (tools && tools->qitaImage)
        if (auto s = tools->qitaImage->sprite(sprite)) imageNode->setSprite(std::move(s));
}

void npc::update(float dt) {
    if (!moveState) return;
    eng::Node& n = *node();
    const float k = kDrift * dt * scene()->canvasScale();
    const float r = angle * eng::kRadiansPerDegree;
    // The signs mirror the drift per axis, so a rebound leaves angle itself unchanged.
    n.setWorldPosition(n.worldPosition() + eng::Vec2{std::cos(r) * k * static_cast<float>(sideX),
                                                     std::sin(r) * k * static_cast<float>(sideY)});
    n.setRotation(n.rotation() + kSpin * dt);
}

void npc::onTriggerEnter(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    if (!other || !moveState) return;
    // The border: it turns back, changes what it pays, and is gone after its last rebound.
    if (other->compareTag("ground")) {
        const std::string& name = other->name();
        if (name == "sky" || name == "ground") sideY = -sideY;
        else if (name == "wall1" || name == "wall2") sideX = -sideX;
        // Swaps 0 and 1, so a likes pickup pays self-esteem after one rebound and likes again
        // after two.
        type = type == kLikes ? kSelfEsteem : type + 1;
        setImage();
        // Compares before lowering: from 5, the contacts see 5, 4, 3, 2 and 1, and the fifth
        // removes it.
        if (fantanNum-- == 1) {
            moveState = false;
            node()->destroy();
        }
        return;
    }
    // The creator collects it.
    if (other->compareTag("player") && fc) {
        // tools needs no check of its own, since initNpc sets it together with fc.
        tools->playAudio(fc->soundNode(), 1, "reward", false, fc->effectVolume());
        const eng::Vec2 where = node()->worldPosition();
        if (type == kSelfEsteem) {
            const player* creator = fc->creator();
            // The base maximum ignores raises made by changeBlood during the run. A base of 110
            // pays 16, cut from 16.5; with no creator it pays 0.
            const int base = creator ? creator->attr.bloodMaxBase : 0;
            fc->startFly(where, FlyPay::SelfEsteem, static_cast<int>(static_cast<float>(base) * kSelfEsteemShare));
        } else if (type == kLikes) {
            fc->startFly(where, FlyPay::Likes, kLikesPaid);
        }
        moveState = false;
        node()->destroy();
    }
}

}  // namespace danmu::combat
