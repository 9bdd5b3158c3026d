#pragma once
#include <cstddef>
#include <vector>

#include "combat/BuiltCopies.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace eng {
class Node;
}

namespace danmu::combat {

// Where the floating self-esteem tips ("-12", "+30", "被减速") go when their second is up, to
// float again over the next hit: a room of hits makes tips only until it has as many as ever
// floated at once. Spares wait hidden on a shelf of their own beside the combatants; a
// tip whose combatant went goes with it and is simply not given back.
class BloodTipRecycler {
public:
    BloodTipRecycler() = default;
    // Spares belong to one scene: a copy of a recycler starts empty.
    BloodTipRecycler(const BloodTipRecycler&) {}
    BloodTipRecycler& operator=(const BloodTipRecycler&) = delete;

    // A tip as a fresh copy of the template, the last child of parent at the anchored position
    // pos: a spare made so, or a new copy when there is none.
    eng::Node* take(const eng::Node& templ, eng::Node& parent, eng::Vec2 pos);
    // A tip whose time is up waits hidden for the next one.
    void giveBack(eng::Node& tip);
    // Tips built because no spare one was free (more floating at once than ever before).
    size_t builtCount() const { return built_; }

    // Drop what is gone from the spare list and the tally and let both shrink to what is left:
    // between stations, where few tips are afloat.
    void trim();

private:
    eng::Ref<eng::Node> shelf_;
    std::vector<eng::Ref<eng::Node>> spares_;
    size_t built_ = 0;
    // The tips built that may still exist: the lists' room.
    BuiltCopies copies_;
    // Children the shelf has room for.
    size_t shelfRoom_ = 0;
};

}  // namespace danmu::combat
