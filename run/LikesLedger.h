#pragma once
#include "combat/CombatRun.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/routine/Routine.h"

namespace danmu {

class fightControl;

// The run's likes: spending, gaining and losing them on the balance and its display, and the
// fly-in pickups that pay likes or self-esteem exactly when their icon lands on its counter.
// Handed the run, whose balance, HUD and parked fly-in icon it uses; it holds nothing of its own.
class LikesLedger {
public:
    explicit LikesLedger(fightControl& run) : run_(run) {}

    // Spend num (false, the balance unchanged and the tip "赞数不足", when short), gain num, or
    // lose num down to 0; the display follows.
    bool change(LikeChange type, int num);
    // Launch a fly-in icon from the world position startPos to the likes counter or the
    // self-esteem bar; it pays num 0.5 s later, as it lands.
    void fly(eng::Vec2 startPos, FlyPay pay, int num);

private:
    // A fly-in icon lands: its payment, then it goes.
    static eng::Routine landing(eng::Ref<fightControl> run, eng::Ref<eng::Node> icon, FlyPay pay, int num);

    fightControl& run_;
};

}  // namespace danmu
