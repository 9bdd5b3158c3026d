#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "combat/BloodChange.h"
#include "combat/CombatRun.h"
#include "combat/Damageable.h"
#include "combat/VolleyPlan.h"
#include "data/Attr.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

namespace danmu {

// A combatant of a run: the creator, and (through the enemy kind) every hater. It carries the
// attributes and owns the one way self-esteem changes, with shields, floating tips, the damage
// tint, sounds and the self-esteem display.
class player : public eng::ComponentOf<player>, public combat::Damageable {
public:
    static constexpr std::string_view kTypeName = "player";

    // Copied from the enemy table for enemies; type 1 marks a boss. Unset for the creator.
    int id = 0;
    int type = 0;
    std::string playerName;
    std::string des;
    // Every number of this combatant.
    Attr attr;
    // The run this combatant fights in.
    eng::Ref<CombatRun> fc;
    // 0 for the creator, 1 for an enemy.
    int pe = 0;
    // The figure (child "player"): its picture is tinted on damage.
    eng::Ref<eng::Node> playerNode;
    // The shield badge (child "ignore"); its text shows the shield count.
    eng::Ref<eng::Node> ignoreNode;
    // The weapon (child "weapon" of the figure); its rotation is the aiming direction.
    eng::Ref<eng::Node> weaponNode;
    // The dashed aiming line (child "xuxian").
    eng::Ref<eng::Node> line;
    // The reload bar's fill (child "cdBar/cdNow").
    eng::Ref<eng::Image> cdBar;
    // The looping footstep sound, silent while standing.
    eng::Ref<eng::AudioSource> walkAudio;
    // The last knockback-end routine started by backTouch.
    eng::RoutineHandle backTouchRoutine;

    // The combatant may move and shoot; nothing of the per-frame handling runs without it.
    bool moveState = false;
    // The steering velocity the input chose, interface units per second at a 720-pixel screen.
    float moveSpeedTrueX = 0.0f;
    float moveSpeedTrueY = 0.0f;
    // Walking speed after this frame's slows, used by the next frame's steering.
    float trueMoveSpeed = 0.0f;
    // The knockback velocity in screen pixels per second, added to the steering.
    float touchVx = 0.0f;
    float touchVy = 0.0f;
    // Muted now: no volley starts.
    bool jiaoxieState = false;
    // The aiming angle, degrees counter-clockwise from +x, -180 to 180.
    float angel = 0.0f;
    // The screen points where the left and right sticks were put down.
    eng::Vec2 pointLeft;
    eng::Vec2 pointRight;
    // The left or right stick is shown and held.
    bool pointLeftState = false;
    bool pointRightState = false;
    // For touch 0 and touch 1: whether that finger drives the left stick.
    std::array<bool, 2> touchleft{false, false};
    // The last knob offset from its stick, interface units.
    eng::Vec2 contentPosition;
    // Standing in a fire, snow or mute zone (set and cleared by the zones).
    bool buildFireState = false;
    bool buildIceState = false;
    bool buildJiaoxieState = false;
    // Seconds spent in fire since the last fire damage.
    float schBuildFire = 0.0f;
    // The aiming point: the marker's anchored position in the arena, interface units.
    eng::Vec2 shotPos;
    // Seconds of slow left.
    float schJiansu = 0.0f;
    // Seconds of mute (no shooting) left.
    float schJiaoxie = 0.0f;
    // Seconds since the last volley time.
    float sch = 0.0f;
    // The figure's walking animation flag.
    bool walk = false;

    using DanmuShot = danmu::DanmuShot;

    // Set the creator up at the start of a run: attack 10 + baseNum[0], self-esteem
    // 100 + baseNum[1], the displays, the tag and the footstep sound.
    void initPlayer(CombatRun* f, const std::vector<int>& baseNum);
    // Change self-esteem by num: damage, heal, raise or lower the maximum.
    void changeBlood(BloodChange changeType, int num) override;
    // A boss (type 1) takes the boss bonus of every word.
    bool isBoss() const override { return type == 1; }
    // Show the creator's self-esteem on the run's display: "now/max" and the bar's length.
    void showBlood();
    // Float the text n above the combatant (only while alive and in battle).
    void showBloodTip(std::string n);
    // Remove or add num shields.
    void changeIgnore(ShieldChange changeType, int num);
    // Slow or mute this combatant for time more seconds.
    void getEffect(HitEffect effectType, float time);
    // A knockback speed in pixels a second: trunc(H × push / 720) in integers, H the screen
    // height in pixels, push the speed on a 720-pixel screen.
    static float knockback(const eng::Scene& scene, int push);
    // End the current knockback after time seconds of game time.
    void backTouch(float time);

    // Keep the body's size as the template made it: every shrink scales that size.
    void awake() override;
    // Steer, aim, run the volley timer and count the effects down, once a frame (the creator only).
    void update(float dt) override;
    // Seconds between two volleys at the current fire rate (faster in a boss room).
    float shotPeriod() const;
    // Fire one volley after time seconds of game time.
    void playerShotOnce(float time);
    // Fire one danmu of wordNum + 1 pieces at angle degrees after t seconds, pos units sideways.
    void shotDanmu(int wordNum, float angle, float t, float pos);
    // Fire one volley now with j parallel main danmu: its sound, the main danmu along the
    // weapon and the extra streams a tenth of a second later.
    void fireVolley(int j);
    // The danmu of one volley with j parallel main danmu, the weapon pointing at a degrees,
    // written over out.
    void volleyPlan(float a, int j, std::vector<DanmuShot>& out) const;
    // The weapon's direction on screen, degrees 0 to 360.
    float weaponAngle() const;

    // Show the attributes' scale: the figure's size and the body's.
    void showScale();
    // The body at scale s of the size the template gave it, keeping its shape.
    void resizeBody(float s);
    // Stop walking: flag off, footsteps silent, no steering.
    void standStill();
    // Walking: flag on, footsteps audible.
    void walkOn();
    // Turn the figure left or right.
    void turnFigure(bool left);

    // The record, the node handles and the steering state, for templates and inspection.
    void fields(eng::FieldVisitor& v) override;

protected:
    // Switch the figure's frames between standing and walking.
    void animateWalk(float dt);
    // Self-esteem ran out (or an instant kill): the creator's or the enemy's own death.
    virtual void died();
    // Show self-esteem where this combatant shows it: the run's display for the creator.
    virtual void showOwnBlood();

private:
    float sfxVolume() const;
    // Self-esteem ran out.
    void bloodEmpty();
    // An enemy's roll against the creator's instant-kill chance after every hit.
    void instantKillRoll();
    // The part of every change that follows its type.
    void commonTail();
    static eng::Routine back(eng::Ref<player> self);
    static eng::Routine tipLife(eng::Ref<player> self, eng::Ref<eng::Node> tip);
    static eng::Routine bt(eng::Ref<player> self, float time);
    static eng::Routine shotOnceRoutine(eng::Ref<player> self, float time);
    static eng::Routine danmuRoutine(eng::Ref<player> self, DanmuShot shot);
    // The per-frame handling while the creator may move.
    void steer(float dt);
    // Put the aiming marker at shotPos, bounded by the arena, and turn the weapon and the line.
    void aim(const BattleControls& screen);
    // The volley timer and the reload bar.
    void volleyTimer(float dt);
    // Seconds the figure has walked, for its frames.
    float walkClock_ = 0.0f;
    // The name of the figure's next frame, kept to be reused.
    std::string frameName_;
    // The plan of the volley being fired, kept so that firing allocates nothing.
    std::vector<DanmuShot> plan_;
    // The body's size as the template made it (scale 1); zero without a body.
    eng::Vec2 bodySize_{};
};

}  // namespace danmu
