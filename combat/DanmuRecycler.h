#pragma once
#include <cstddef>
#include <vector>

#include "combat/BuiltCopies.h"
#include "engine/core/Ref.h"

namespace eng {
class Node;
}

namespace danmu::combat {

class bullet;
class word;

// Where fired danmu go when their time is up, to be fired again. Every shot is a copy of a
// prepared danmu; instead of building the copy anew (nodes, texts, colliders) the shooter
// takes a spare danmu with as many pieces and makes it that copy. A room that fires all the
// time builds danmu only until it has as many as it ever had in flight at once.
//
// Spare danmu wait hidden on a shelf of their own beside the projectile parent, so clearing
// the arena does not take them; a danmu that lost one of its words for good (something
// destroyed it) is not taken back.
class DanmuRecycler {
public:
    DanmuRecycler();
    ~DanmuRecycler();
    // Spare danmu belong to one scene: a copy of a recycler starts empty.
    DanmuRecycler(const DanmuRecycler&);
    DanmuRecycler& operator=(const DanmuRecycler&) = delete;

    // A hidden copy of the prepared danmu as the last child of parent, ready to fire: a spare
    // with as many pieces made into the copy, or a new copy when there is none.
    bullet* copyOf(const bullet& prepared, eng::Node& parent);
    // An exclamation mark, a copy of the mark template, as the last child of danmu: a spare
    // mark made into the copy, or a new copy when there is none; nothing when the template is
    // no mark.
    combat::word* markFor(bullet& danmu, const eng::Node& mark);
    // Take back a fired danmu whose time is up (its marks wait apart, for any danmu). True when it waits for another
    // shot; false when it cannot serve again, and the caller destroys it as usual.
    bool takeBack(bullet& fired);
    // Danmu waiting for a shot.
    size_t spareCount() const;
    // Danmu and marks built because no spare one was free (more in flight than ever before).
    size_t builtCount() const { return built_; }

    // Drop what is gone from the spare lists and the tallies and let them shrink to what is
    // left: between stations, where few danmu are in flight.
    void trim();

private:
    // The shelf the spares hang under, made with the first danmu taken back.
    eng::Ref<eng::Node> shelf_;
    // Spare danmu by their number of pieces.
    std::vector<std::vector<eng::Ref<bullet>>> spares_;
    // Spare exclamation marks.
    std::vector<eng::Ref<combat::word>> marks_;
    size_t built_ = 0;
    // What was built that may still exist, to size the lists and the shelf by: danmu by their
    // number of pieces, marks, and both.
    std::vector<BuiltCopies> danmuCopies_;
    BuiltCopies markCopies_, copies_;
    // Children the shelf has room for.
    size_t shelfRoom_ = 0;
    // The longest text and the most marks a danmu handed out here has had: every danmu is
    // given room for both, so going round texts and marks allocates nothing.
    size_t longestText_ = 0;
    size_t mostMarks_ = 0;

    // Give a danmu of this recycler room for the longest text and the most marks.
    void makeRoom(bullet& danmu) const;
};

}  // namespace danmu::combat
