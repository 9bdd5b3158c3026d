#pragma once
#include <string_view>

#include "combat/ProjectileMover.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace danmu::combat {

class bullet;

// One flying piece of a danmu: a text with a light trigger collider. It flies in its danmu's
// direction, rebounds off the arena's border while it has rebounds left, and hurts the first
// enemy it touches or damages a bomb.
class word final : public eng::ComponentOf<word> {
public:
    static constexpr std::string_view kTypeName = "word";

    // The danmu it belongs to.
    eng::Ref<combat::bullet> bullet;
    // Direction signs; a rebound flips one of them.
    int sideX = 1;
    int sideY = 1;
    // Flying; false until useWord.
    bool moveState = false;
    // Rebounds left.
    int fantanNum = 0;
    // Has already hit an enemy.
    bool haveTouch = false;

    // Start this word as part of danmu b.
    void useWord(combat::bullet* b);
    // Take the word out of play: hidden, still and touching nothing. It stays under its danmu
    // (and goes when the danmu goes), so a danmu that comes back for another shot has it.
    void remove();
    // Make this word (and its node) what source is: text, place, turn, direction signs and
    // state. For a danmu used again as a copy of a prepared one of the same length.
    void resetFrom(const word& source);
    // The turn in degrees a rebound off the border named border gives a word whose world up
    // axis is up; 0 for any other name.
    static float reboundTurn(std::string_view border, eng::Vec2 up) { return ProjectileMover::reboundTurn(border, up); }

    // Fly one frame.
    void update(float dt) override;
    // Rebound off the border, hurt an enemy or damage a bomb.
    void onTriggerEnter(const eng::Contact& contact) override;
    // The direction signs and the state, for templates and inspection.
    void fields(eng::FieldVisitor& v) override;

private:
    // The danmu's direction and speed, taken when the word starts.
    ProjectileMover mover_;
};

}  // namespace danmu::combat
