#pragma once
#include <functional>
#include <vector>

namespace danmu {

class fightControl;
namespace combat {
class enemy;
}

// The enemy side's buffs, the whole rule in one place: which ones a stage-mode run starts with
// and which each station adds, the announcement that shows them in a row of cards, granting them
// once the player confirms, and their effect on every enemy placed from then on. Handed the run,
// whose enemy pack and open announcement it reads and writes; it holds nothing of its own.
class EnemyBuffs {
public:
    explicit EnemyBuffs(fightControl& run) : run_(run) {}

    // The enemy buffs a stage-mode run starts with at stage s: (s + 2) / 3 of 102, (s + 1) / 3
    // of 103, then s / 3 drawn bad buffs.
    std::vector<int> stageList(int s);
    // The enemy buffs a station adds: 102, 103 and two drawn bad buffs.
    std::vector<int> stationList();
    // Announce ids (of the buff table, repeats allowed) in a row of cards; "好吧" grants them and
    // calls callback. allRand (a stage run's start) leaves the frame hidden.
    void announce(std::vector<int> ids, std::function<void()> callback, bool allRand);
    // Confirm the open announcement: every card flies to the enemy side, the panel goes, then
    // its callback.
    void confirm();
    // Give a newly made enemy the enemy side's buffs, each as many times as it was granted.
    void applyTo(combat::enemy& foe) const;

private:
    // A bad buff of the constant pool that is neither 102 nor 103.
    int drawBad();

    fightControl& run_;
};

}  // namespace danmu
