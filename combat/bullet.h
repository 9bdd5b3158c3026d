#pragma once
#include <string_view>
#include <vector>

#include "combat/word.h"
#include "data/bullet.h"
#include "data/RunRules.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace danmu {
class CombatRun;
class Tools;
class player;
}  // namespace danmu

namespace danmu::combat {

// A danmu: one bullet comment fired by the creator. The object is only a frame: it holds the
// words (one per piece of the text), their shared damage, speed and direction, and removes
// itself after its lifetime. Prepared danmu wait hidden in the room's pools; the shooter fires
// copies of them with useBullet.
class bullet final : public eng::ComponentOf<bullet>, public danmu::bullet {
public:
    static constexpr std::string_view kTypeName = "bullet";
    // Words stand this many units apart along the danmu.
    static constexpr float kWordSpacing = 30.0f;
    // The longest danmu a room prepares; longer shots take this length and add exclamation marks.
    static constexpr int kMaxPooledLength = static_cast<int>(RunRules::kDanmuLengths);

    // The words of the text in text order (exclamation marks are not in it).
    std::vector<eng::Ref<combat::word>> wordList;
    // Read by nothing; kept with the record.
    std::vector<int> effect;
    // The shared service object.
    eng::Ref<Tools> tools;
    // The run it was fired in.
    eng::Ref<CombatRun> fc;
    // Word speed in interface units per second; multiplied by the shooter's shotSpeed on firing.
    float moveSpeed = 350.0f;
    // Flight direction in degrees, counter-clockwise from the positive x axis.
    float angle = 0.0f;
    // Pieces of the text (the length without exclamation marks).
    int wordNum = 0;
    // Damage of each word.
    int damage = 0;
    // Extra damage fraction against bosses and bombs.
    float bossDamage = 0.0f;
    // Rebounds each word may make.
    int fantanNum = 0;
    // Handed out by the run controller's recycler: when its time is up it goes back there
    // instead of being destroyed.
    bool recycled = false;

    // Build the words of a new danmu from the table record b; returns the piece count.
    int initBullet(const danmu::bullet& b, CombatRun* f);
    // Fire this copy of a prepared danmu for the shooter owner in direction angle (degrees),
    // with tanhaoNum exclamation marks appended, offset sideways by pos units. Its nearest
    // piece starts out of the shooter's rect along the flight, half a spacing clear of it.
    void useBullet(player* owner, float angle, int tanhaoNum, float pos);
    // Make this danmu a fresh copy of prepared, which has as many pieces: the record, the
    // firing values, every word's text, place and state. For a danmu fired again (see
    // DanmuRecycler), which holds no exclamation marks by then.
    void resetFrom(const bullet& prepared);
    // Out of play until fired again: hidden, and every word and mark hidden with its contacts
    // ended at once.
    void retire();
    // One of this danmu's own words (not an exclamation mark).
    bool isPiece(const combat::word* w) const;
    // A word's damage against a boss or a bomb: damage plus its bossDamage share, whole.
    int withBossBonus() const { return damage + static_cast<int>(bossDamage * static_cast<float>(damage)); }
    // Seconds a fired danmu lives with this many rebounds.
    static float lifetime(int fantanNum) { return static_cast<float>(fantanNum) * 5.0f + 5.0f; }

    // The record, the firing values and the words, for templates, inspection and copies.
    void fields(eng::FieldVisitor& v) override;

private:
    static eng::Routine destroySelf(eng::Ref<bullet> self, float seconds);
    // Show the i-th exclamation mark, a copy of mark (a spare one when the recycler has it).
    void addMark(int i, const eng::Node& mark, CombatRun* f);
};

}  // namespace danmu::combat
