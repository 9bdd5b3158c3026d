#pragma once

namespace danmu::combat {

// What a word damages when it touches an object tagged "bomb": the bomb implements it when
// it joins.
class BombTarget {
public:
    virtual ~BombTarget() = default;

    // Take num damage.
    virtual void getDamage(int num) = 0;
};

}  // namespace danmu::combat
