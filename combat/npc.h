#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace danmu {
class CombatRun;
class Tools;
}  // namespace danmu

namespace danmu::combat {

// A neutral character: a small spinning pickup an enemy may leave when it dies while others of
// its room live. It drifts, rebounds off the border changing its kind each time (self-esteem,
// likes), pays its kind through a fly-in pickup when the creator touches it, and is gone after
// five rebounds.
class npc final : public eng::ComponentOf<npc> {
public:
    static constexpr std::string_view kTypeName = "npc";
    static constexpr int kSelfEsteem = 0;
    static constexpr int kLikes = 1;

    // The kind: 0 self-esteem, 1 likes.
    int type = 0;
    eng::Ref<Tools> tools;
    eng::Ref<CombatRun> fc;
    // Its picture, set in the template.
    eng::Ref<eng::Image> imageNode;
    // Drifting; false until initNpc.
    bool moveState = false;
    // Direction signs; a rebound flips one.
    int sideX = 1;
    int sideY = 1;
    // Drift direction in degrees.
    float angle = 0.0f;
    // Rebounds left.
    int fantanNum = 5;

    // Start a neutral character of kind t in the run f.
    void initNpc(int t, CombatRun* f);
    // Show the picture of the current kind.
    void setImage();

    // Drift and spin.
    void update(float dt) override;
    // Rebound and change kind at the border; pay and go when the creator touches it.
    void onTriggerEnter(const eng::Contact& contact) override;
    void fields(eng::FieldVisitor& v) override;
};

}  // namespace danmu::combat
