#pragma once

namespace danmu {

// Every number of one combatant: self-esteem, attack, fire rate, danmu shape, shields and the
// ratios buffs raise. The field names are the names it is stored under ("playerAttr").
struct Attr {
    int bloodMax = 0;            // maximum self-esteem
    int bloodMaxBase = 0;        // self-esteem at creation, the base of percentage heals
    float shotSpeedBase = 1.0f;  // fire rate at creation, volleys per second
    float shotSpeed = 1.0f;      // fire rate, volleys per second
    float moveSpeed = 300.0f;    // walking speed, interface units per second
    int damage = 0;              // damage of one projectile hit
    int damageBase = 0;          // damage at creation, the base of percentage damage buffs
    int bloodNow = 0;            // current self-esteem (in the enemy table: 0 starts full)
    int wordNum = 2;             // pieces of the main danmu
    int ignoreNum = 0;           // shields, each absorbs one whole hit
    int secondDamage = 0;        // kept with the record, read by nothing
    int word0 = 0;               // length of the extra danmu fired backwards
    int word45 = 0;              // length of the two extra danmu at ±45°
    int word90 = 0;              // length of the two extra danmu at ±90°
    int word135 = 0;             // length of the two extra danmu at ±135°
    int comboNum = 0;            // follow-up volley chances per volley
    int plusNum = 0;             // chances of an extra parallel danmu per volley
    float shotSpeedHurt = 0.0f;  // fire-rate gain per percentage point of missing self-esteem
    int fantanNum = 0;           // rebounds of each projectile
    int suddenSkillRatio = 0;    // percentage chance that a hit kills an enemy at once
    float bossDamage = 0.0f;     // extra damage against bosses and bombs, as a fraction
    float bossShotSpeed = 0.0f;  // extra fire rate in boss rooms, as a fraction
    float criticalRatio = 0.0f;  // percentage chance of double damage
    float hurtSRatio = 0.0f;     // fire-rate gain derived from missing self-esteem
    float killLikeRatio = 0.0f;  // extra likes for a cleared room, as a fraction
    float killHeal = 0.0f;       // heal on each enemy death, as a fraction of bloodMaxBase
    float scale = 1.0f;          // size of the figure
    int bossHeal = 0;            // heal at the start of each boss room

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("bloodMax", bloodMax);
        visitor("bloodMaxBase", bloodMaxBase);
        visitor("shotSpeedBase", shotSpeedBase);
        visitor("shotSpeed", shotSpeed);
        visitor("moveSpeed", moveSpeed);
        visitor("damage", damage);
        visitor("damageBase", damageBase);
        visitor("bloodNow", bloodNow);
        visitor("wordNum", wordNum);
        visitor("ignoreNum", ignoreNum);
        visitor("secondDamage", secondDamage);
        visitor("word0", word0);
        visitor("word45", word45);
        visitor("word90", word90);
        visitor("word135", word135);
        visitor("comboNum", comboNum);
        visitor("plusNum", plusNum);
        visitor("shotSpeedHurt", shotSpeedHurt);
        visitor("fantanNum", fantanNum);
        visitor("suddenSkillRatio", suddenSkillRatio);
        visitor("bossDamage", bossDamage);
        visitor("bossShotSpeed", bossShotSpeed);
        visitor("criticalRatio", criticalRatio);
        visitor("hurtSRatio", hurtSRatio);
        visitor("killLikeRatio", killLikeRatio);
        visitor("killHeal", killHeal);
        visitor("scale", scale);
        visitor("bossHeal", bossHeal);
    }
};

}  // namespace danmu
