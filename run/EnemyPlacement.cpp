#include "run/EnemyPlacement.h"

#include <stdexcept>
#include <string>

#include "combat/enemy.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "run/EnemyBuffs.h"
#include "run/fightControl.h"

namespace danmu {

namespace {
// Ordinary haters are 101 to 109, bosses 1 to 9; the double boss comes in twos.
constexpr int kFirstHater = 101;
constexpr int kLastHater = 109;
constexpr int kDoubleBoss = 1;
// From this station on every station takes the last row of enemy counts.
constexpr int kLastCountedStation = 4;
}  // namespace

void EnemyPlacement::placeRoom() {
    Tools& tools = run_.services();
    eng::Random& random = run_.scene()->random();
    const constData& row = tools.constRow();
    // The kinds and the count.
    std::vector<int> kinds;
    int count = 0;
    if (run_.nextRoomIsBoss()) {
        const int boss =
            run_.isEndless() ? random.rangeInt(1, 9) : run_.bossArray.at(static_cast<size_t>(run_.station - 1));
        kinds = {boss};
        count = boss == kDoubleBoss ? 2 : 1;
    } else {
        const int m = random.rangeInt(1, 3);
        for (int i = 0; i < m; ++i) kinds.push_back(random.rangeInt(kFirstHater, kLastHater));
        const size_t countRow =
            static_cast<size_t>(run_.station <= kLastCountedStation ? run_.station - 1 : kLastCountedStation);
        count = row.enemyNum.at(countRow).at(static_cast<size_t>(run_.room));
    }
    if (count < 1) throw std::runtime_error("placeEnemies: a room of " + std::to_string(count) + " enemies");
    // The layout.
    const auto& layouts = row.formation.at(static_cast<size_t>(count - 1));
    const auto& layout = layouts.at(static_cast<size_t>(random.below(static_cast<int>(layouts.size()))));
    // Each enemy: a kind, an attack type, its place.
    for (int i = 0; i < count; ++i) {
        const int kind = kinds[static_cast<size_t>(random.below(static_cast<int>(kinds.size())))];
        const danmu::enemy& record = tools.enemyConfig.at(kind);
        int attack = record.attackType;
        if (record.type != 1) attack = random.rangeInt(0, 99) <= 50 ? random.rangeInt(0, 1) : random.rangeInt(2, 7);
        const auto& at = layout.at(static_cast<size_t>(i));
        make(record, attack, {static_cast<float>(at.at(0)), static_cast<float>(at.at(1))});
    }
}

combat::enemy* EnemyPlacement::make(const danmu::enemy& e, int attackType, eng::Vec2 pos) {
    Tools& tools = run_.services();
    // The enemy's object from the combatants' template, at its place.
    const eng::Node* templ = tools.loadTemplate("player");
    if (!templ) throw std::runtime_error("setAEnemy: there is no template \"player\"");
    eng::Node* made = tools.setAObject(templ, run_.playersNode.get(), pos);
    auto* foe = made->addComponent<combat::enemy>();
    // Its record and attack type, and it joins the room's enemies.
    foe->initEnemy(e, attackType, &run_);
    run_.enemyGroupNow.emplace_back(foe);
    // The enemy side's buffs, each as many times as it was granted.
    EnemyBuffs(run_).applyTo(*foe);
    return foe;
}

void EnemyPlacement::split(combat::enemy& source) {
    make(source.record(), source.attackType, source.node()->anchoredPosition());
}

bool EnemyPlacement::anyAlive(const fightControl& run) {
    for (const auto& foe : run.enemyGroupNow)
        if (foe && foe->state != "die") return true;
    return false;
}

}  // namespace danmu
