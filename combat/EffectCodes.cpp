/*
 * Turns numbered effect codes into changes of a combatant. Each table row ties a code and a side
 * to a rule and the Attr fields it works on; the two applyTo methods find the row, the enemy one
 * also checks the row's conditions, and apply carries the rule out. Some rules write numbers into
 * the Attr, while others go through the combatant's methods, its run, or the values
 * EnemyEffectFields points to. A code with no row for its side does nothing.
 */
#include "combat/EffectCodes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "combat/CombatRun.h"
#include "combat/player.h"
#include "engine/core/Node.h"

namespace danmu {

namespace {

using R = EffectRule;
constexpr EffectSide P = EffectSide::Player;
constexpr EffectSide E = EffectSide::Enemy;
using std::monostate;

// The rule must suit the field's type: add gives an int field only the whole change and a float
// field only the fractional one, and each rule passes 0 for the other, so a mismatched row would
// change nothing and raise no error. The array size must equal the number of rows, since a larger
// one would append blank rows with code 0.
const std::array<EffectCode, 39> kTable{{
    {0, P, R::AddWhole, &Attr::wordNum, monostate{}},
    {1, P, R::AddShareOfBase, &Attr::shotSpeed, &Attr::shotSpeedBase},
    {2, P, R::AddWholeShareOfBase, &Attr::damage, &Attr::damageBase},
    {3, P, R::Heal, monostate{}, &Attr::bloodMaxBase},
    {4, P, R::RaiseMax, monostate{}, &Attr::bloodMaxBase},
    {5, P, R::Shields, monostate{}, monostate{}},
    {6, P, R::AddWholeShareOfBase, &Attr::bossHeal, &Attr::bloodMaxBase},
    {7, P, R::AddWhole, &Attr::word0, monostate{}},
    {8, P, R::AddWhole, &Attr::word90, monostate{}},
    {9, P, R::AddWhole, &Attr::word45, monostate{}},
    {10, P, R::AddWhole, &Attr::word135, monostate{}},
    {11, P, R::AddWhole, &Attr::comboNum, monostate{}},
    {12, P, R::AddWhole, &Attr::plusNum, monostate{}},
    {13, P, R::AddHundredths, &Attr::shotSpeedHurt, monostate{}},
    {14, P, R::AddWhole, &Attr::fantanNum, monostate{}},
    {15, P, R::AddHundredths, &Attr::killHeal, monostate{}},
    {16, P, R::ShrinkSelf, &Attr::scale, monostate{}},
    {17, P, R::Likes, monostate{}, monostate{}},
    {18, P, R::AddWhole, &Attr::suddenSkillRatio, monostate{}},
    {19, P, R::AddHundredths, &Attr::bossDamage, monostate{}},
    {20, P, R::AddHundredths, &Attr::bossShotSpeed, monostate{}},
    {21, P, R::AddAsIs, &Attr::criticalRatio, monostate{}},
    {22, P, R::Nothing, monostate{}, monostate{}},
    {23, P, R::AddHundredths, &Attr::killLikeRatio, monostate{}},
    {24, P, R::Likes, monostate{}, monostate{}},
    {100, E, R::BulletScale, monostate{}, monostate{}},
    {101, E, R::AddShareOfBase, &Attr::shotSpeed, &Attr::shotSpeedBase},
    {102, E, R::AddWholeShareOfBase, &Attr::damage, &Attr::damageBase},
    {103, E, R::RaiseMax, monostate{}, &Attr::bloodMaxBase},
    {104, E, R::Shields, monostate{}, monostate{}},
    {105, E, R::AddWhole, &Attr::comboNum, monostate{}, false, true},
    {106, E, R::AddHundredths, &Attr::shotSpeedHurt, monostate{}},
    {107, E, R::AddWhole, &Attr::fantanNum, monostate{}},
    {108, E, R::ShrinkFigure, monostate{}, monostate{}},
    {109, E, R::StealLikes, monostate{}, monostate{}},
    {110, E, R::AddWholeShareOfBase, &Attr::damage, &Attr::damageBase, true},
    {111, E, R::AddShareOfBase, &Attr::shotSpeed, &Attr::shotSpeedBase, true},
    {112, E, R::AddWholeShareOfBaseTimesCount, &Attr::bloodMax, &Attr::bloodMaxBase, true},
    {113, E, R::AddShareOfItself, &Attr::moveSpeed, monostate{}},
}};

// The smallest size shrinking leaves.
constexpr float kSmallest = 0.2f;

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
int whole(float v) { return static_cast<int>(v); }

// A row without a field gives 0, so a share taken of it is 0 too.
float valueOf(const Attr& a, const std::variant<std::monostate, int Attr::*, float Attr::*>& f) {
    if (auto* i = std::get_if<int Attr::*>(&f)) return static_cast<float>(a.*(*i));
    if (auto* x = std::get_if<float Attr::*>(&f)) return a.*(*x);
    return 0.0f;
}

// Add to the rule's field: an int field takes the int part of the change, a float the change.
void add(Attr& a, const std::variant<std::monostate, int Attr::*, float Attr::*>& f, float change, int wholeChange) {
    if (auto* i = std::get_if<int Attr::*>(&f)) a.*(*i) += wholeChange;
    else if (auto* x = std::get_if<float Attr::*>(&f)) a.*(*x) += change;
}

}  // namespace

std::span<const EffectCode> EffectCodes::table() { return kTable; }

const EffectCode* EffectCodes::find(EffectSide side, float code) {
    // A code with a fraction, such as 3.5, matches no row; NaN is turned away here as well, being
    // unequal to itself.
    if (code != std::floor(code)) return nullptr;
    for (const EffectCode& row : table())
        if (row.side == side && static_cast<float>(row.code) == code) return &row;
    return nullptr;
}

// Passes no extra fields and a count of 1, so the rules that write through extra have no effect
// from here.
void EffectCodes::applyToPlayer(player& p, float code, float e) {
    if (const EffectCode* row = find(EffectSide::Player, code)) apply(*row, p, nullptr, e, 1);
}

void EffectCodes::applyToEnemy(player& enemy, const EnemyEffectFields& extra, float code, float v, int n) {
    const EffectCode* row = find(EffectSide::Enemy, code);
    if (!row) return;
    if (row->bossOnly && enemy.type != 1) return;
    if (row->skipsAttackType && extra.attackType == kWallAttack) return;
    apply(*row, enemy, &extra, v, n);
}

void EffectCodes::apply(const EffectCode& row, player& p, const EnemyEffectFields* extra, float e, int n) {
    Attr& a = p.attr;
    const float count = static_cast<float>(n);
    const float base = valueOf(a, row.base);
    switch (row.rule) {
        case R::AddWhole: add(a, row.field, 0.0f, whole(e) * n); break;
        // With e 25 and n 2 this adds 0.5.
        case R::AddHundredths: add(a, row.field, e / 100.0f * count, 0); break;
        // Neither divided by 100 nor multiplied by n.
        case R::AddAsIs: add(a, row.field, e, 0); break;
        // The share is of the base field and not of the current value, so repeated effects add up
        // evenly: base 2 and e 10 add 0.2 each time.
        case R::AddShareOfBase: add(a, row.field, base * e / 100.0f * count, 0); break;
        // Cuts one share to an int and then multiplies: e 15, base 10 and n 3 add 1 * 3 = 3.
        case R::AddWholeShareOfBase: add(a, row.field, 0.0f, whole(e * base / 100.0f) * n); break;
        // Multiplies by the count before cutting: e 15, base 10 and n 3 make 4.5 and add 4, where
        // the rule above adds 3.
        case R::AddWholeShareOfBaseTimesCount: add(a, row.field, 0.0f, whole(e * base / 100.0f * count)); break;
        // The share is of the current value, so separate calls compound: 50 applied twice takes 2
        // to 3 and then to 4.5, while one call with n 2 takes it to 4.
        case R::AddShareOfItself: add(a, row.field, valueOf(a, row.field) * e / 100.0f * count, 0); break;
        // The count n plays no part in a heal, unlike in RaiseMax below.
        case R::Heal: p.changeBlood(BloodChange::Heal, whole(e * base / 100.0f)); break;
        case R::RaiseMax: p.changeBlood(BloodChange::RaiseMax, whole(e * base / 100.0f) * n); break;
        case R::Shields: p.changeIgnore(ShieldChange::Add, whole(e) * n); break;
        case R::ShrinkSelf:
            // Stops at kSmallest: 0.25 with e 10 would be 0.15 and becomes 0.2.
            a.scale = std::max(a.scale - e / 100.0f, kSmallest);
            p.showScale();
            break;
        case R::ShrinkFigure: {
            if (!p.playerNode) break;
            eng::Vec2 s = p.playerNode->scale() - eng::Vec2{1.0f, 1.0f} * (e / 100.0f * count);
            // The x scale decides for both axes: 0.5 with e 20 and n 2 would leave 0.1, so both
            // become 0.2.
            if (s.x < kSmallest) s = {kSmallest, kSmallest};
            p.playerNode->setScale(s);
            // Called after the limit is applied, so the body gets the same x scale as the figure.
            p.resizeBody(s.x);
            break;
        }
        case R::Likes:
            if (p.fc) p.fc->changeLike(LikeChange::Gain, whole(e));
            break;
        case R::BulletScale:
            // Writes to the value extra points to, not to the Attr; without that pointer the
            // effect is dropped.
            if (extra && extra->bulletScale) *extra->bulletScale += e / 100.0f * count;
            break;
        case R::StealLikes:
            if (extra && extra->shotMinLike) *extra->shotMinLike += whole(e) * n;
            break;
        case R::Nothing: break;
    }
}

}  // namespace danmu
