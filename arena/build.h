#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace danmu {
class CombatRun;
class Tools;
class player;
}  // namespace danmu

namespace danmu::arena {

// One building of the arena: a solid block (water), a hole that swallows projectiles and
// neutral characters (dark hole), a zone that burns, slows or silences the creator while it
// stands inside (fire, snow, silenced), or a door that moves whatever enters it to its
// partner door. The template carries both backgrounds, a circle and a box collider (both
// triggers, both off until set-up) and the picture; set-up switches on the background and
// collider of its shape and makes dark holes and water solid.
//
// A door's canRay is how a moved object is not sent straight back: the partner door ignores
// what arrives while its canRay is false and is re-armed as soon as anything leaves it.
class build final : public eng::ComponentOf<build> {
public:
    static constexpr std::string_view kTypeName = "build";

    // The kind, a BuildKind: -1 door, 0 dark hole, 1 fire, 2 snow, 3 water, 4 silenced.
    int type = 0;
    // 0 circular, any other value square.
    int shape = 1;
    eng::Ref<Tools> tools;
    eng::Ref<CombatRun> fc;
    // The circular and square backgrounds, both hidden in the template.
    eng::Ref<eng::Node> circleBack;
    eng::Ref<eng::Node> squareBack;
    // The building's picture.
    eng::Ref<eng::Image> useImage;
    // Uniform local scale.
    float scale = 1.0f;
    // A door's partner door (set in the template).
    eng::Ref<build> connectDoor;
    // Entering contacts take effect only while this is true.
    bool canRay = true;
    // Seconds until the building removes itself; 0 or less stays.
    float lifeTime = -1.0f;

    // Set the building up: kind t, shape sh, scale sc, in the run f, for lifetime time seconds.
    // iM is not used.
    void initBuild(int t, int sh, float sc, CombatRun* f, bool iM, float time);

    // Count the lifetime down.
    void update(float dt) override;
    // What an object entering does, by kind, while canRay is true.
    void onTriggerEnter(const eng::Contact& contact) override;
    // The creator standing inside keeps its zone state.
    void onTriggerStay(const eng::Contact& contact) override;
    // Re-arm, and the creator leaving loses its zone state.
    void onTriggerExit(const eng::Contact& contact) override;
    // Let go of the creator standing in this zone.
    void onDestroy() override;
    void fields(eng::FieldVisitor& v) override;

private:
    // The creator's flag this zone sets, or nothing for other kinds.
    bool* zoneState(player& p) const;
    // Show or hide the aiming marker and the creator's aiming line.
    void showAiming(player& p, bool shown) const;
    // A dark hole takes a projectile or a neutral character out of play.
    static void swallow(eng::Node& other);
    // A door moves other to its partner, which ignores the arrival.
    void sendThrough(eng::Node& other);
    // The creator leaves this zone: its state for the kind off, the aim shown again.
    void leave(player& p);
    // The creator standing in this zone, if it is.
    eng::Ref<player> inside_;
};

}  // namespace danmu::arena
