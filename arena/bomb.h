#pragma once
#include <string_view>

#include "combat/BombTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace danmu {
class CombatRun;
}

namespace danmu::arena {

// A time bomb a boss drops: it counts down in whole seconds and shows its health. Words take
// health off it; shot down to 0 it goes harmlessly. When its countdown runs out the creator
// loses 30 % of its maximum self-esteem wherever it stands (a shield absorbs it instead), and
// the bomb flashes out and goes half a second later. Once exploded it neither counts down nor
// takes damage.
class bomb final : public eng::ComponentOf<bomb>, public combat::BombTarget {
public:
    static constexpr std::string_view kTypeName = "bomb";

    // Seconds left until the explosion.
    float time = 0.0f;
    // The countdown.
    eng::Ref<eng::Text> timeText;
    // The health bar, filled by the fraction of health left.
    eng::Ref<eng::Image> bloodBar;
    // From set-up until the explosion.
    bool startState = false;
    int bloodMax = 0;
    int bloodNow = 0;
    eng::Ref<CombatRun> fc;
    // The bomb's picture, which flashes out in the explosion.
    eng::Ref<eng::Image> bombImage;

    // Arm the bomb with health b and a countdown of t seconds in the run f.
    void initBomb(int b, float t, CombatRun* f);
    // Take num health off.
    void getDamage(int num) override;

    // Count down, and explode when the time is up.
    void update(float dt) override;
    void fields(eng::FieldVisitor& v) override;

private:
    void explode();
    void showTime();
    static eng::Routine destroyAfter(eng::Ref<bomb> self, float seconds);
};

}  // namespace danmu::arena
