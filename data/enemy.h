#pragma once
#include <string>

#include "data/Attr.h"

namespace danmu {

// One enemy of the enemy table ("config/enemy"): bosses 1 to 9, ordinary haters 101 to 109.
struct enemy {
    int id = 0;                // copied to the enemy
    int type = 0;              // 1 marks a boss
    std::string playerName;    // the name shown above the enemy
    std::string des;           // copied to the enemy, not shown
    int like = 0;              // copied to the enemy
    Attr attr;                 // bloodMax, damage and bloodNow (0: start at bloodMax) are read
    std::string bullet;        // projectile template "bullet/" + this name
    float bulletScale = 0.0f;  // size factor of the projectiles
    std::string bulletVoice;   // sound of each volley, listed in voicePool
    std::string face;          // sprite name in the face atlas
    int attackType = 0;        // attack pattern of a boss

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("type", type);
        visitor("playerName", playerName);
        visitor("des", des);
        visitor("like", like);
        visitor("attr", attr);
        visitor("bullet", bullet);
        visitor("bulletScale", bulletScale);
        visitor("bulletVoice", bulletVoice);
        visitor("face", face);
        visitor("attackType", attackType);
    }
};

}  // namespace danmu
