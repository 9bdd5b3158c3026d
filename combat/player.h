#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/Attr.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

namespace danmu {

class fightControl;

// A combatant of a run: the creator, and (through the enemy kind) every hater. It carries the
// attributes and owns the one way self-esteem changes, with shields, floating tips, the damage
// tint, sounds and the self-esteem display.
class player : public eng::ComponentOf<player> {
public:
    static constexpr std::string_view kTypeName = "player";

    // Copied from the enemy table for enemies; type 1 marks a boss. Unset for the creator.
    int id = 0;
    int type = 0;
    std::string playerName;
    std::string des;
    // Every number of this combatant.
    Attr attr;
    // The run controller.
    eng::Ref<fightControl> fc;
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

    // Steering state the effects and knockbacks act on.
    // Walking speed after slows, interface units per second.
    float trueMoveSpeed = 0.0f;
    // The combatant may move and shoot.
    bool moveState = false;
    // Seconds of mute (no shooting) left.
    float schJiaoxie = 0.0f;
    // Seconds of slow left.
    float schJiansu = 0.0f;
    // The knockback velocity.
    float touchVx = 0.0f;
    float touchVy = 0.0f;

    // Set the creator up at the start of a run: attack 10 + baseNum[0], self-esteem
    // 100 + baseNum[1], the displays, the tag and the footstep sound.
    void initPlayer(fightControl* f, const std::vector<int>& baseNum);
    // Change self-esteem: type 0 damage, 1 heal, 2 raise the maximum, 3 lower the maximum.
    void changeBlood(int changeType, int num);
    // Float the text n above the combatant (only while alive and in battle).
    void showBloodTip(std::string n);
    // Type 0 removes num shields, any other type adds num.
    void changeIgnore(int changeType, int num);
    // Type 0 slows for time seconds, type 1 mutes; other types do nothing.
    void getEffect(int effectType, float time);
    // End the current knockback after time seconds of game time.
    void backTouch(float time);

    // The record, the node handles and the steering state, for templates and inspection.
    void fields(eng::FieldVisitor& v) override;

private:
    float sfxVolume() const;
    // Self-esteem ran out.
    void bloodEmpty();
    // The part of every change that follows its type.
    void commonTail();
    static eng::Routine back(eng::Ref<player> self);
    static eng::Routine tipLife(eng::Ref<eng::Node> tip);
    static eng::Routine bt(eng::Ref<player> self, float time);
};

}  // namespace danmu
