#pragma once
#include <string>
#include <vector>

#include "data/events.h"

namespace danmu {

class fightControl;

// The random events a buff card can hide: the story with its numbers filled in, the dialog of
// its one or two answers, and each answer's price and then, unless the price killed, its reward
// (self-esteem, its maximum, likes, buffs to either side). Handed the run; it holds nothing of
// its own.
class RandomEvent {
public:
    explicit RandomEvent(fightControl& run) : run_(run) {}

    // Open event id as a dialog of its answers; the pointer is free while it is open.
    void show(int id);
    // An event's story with its placeholders filled from its first answer for base self-esteem b.
    static std::string text(const danmu::events& e, int b);
    // Apply one answer: its price, then, unless the price killed, its reward.
    void apply(const std::vector<std::vector<int>>& choice);

private:
    fightControl& run_;
};

}  // namespace danmu
