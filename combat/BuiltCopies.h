#pragma once
#include <cstddef>
#include <vector>

#include "combat/SpareShelf.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace danmu::combat {

// The copies a recycler built that may still exist, to size its lists and shelf by: copies
// destroyed instead of given back (a danmu whose word was destroyed, a projectile whose part
// went) drop out, so the room follows what the current fight has alive, not every copy an
// endless run ever built. Gone copies are dropped when the tally is full, so it counts those
// alive and at most as many gone ones.
class BuiltCopies {
public:
    // Note a copy just built; how many built copies may still exist.
    size_t add(eng::Node& copy) {
        if (copies_.size() == copies_.capacity())
            std::erase_if(copies_, [](const eng::Ref<eng::Node>& n) { return !n || n->isDestroying(); });
        copies_.emplace_back(&copy);
        return copies_.size();
    }
    size_t count() const { return copies_.size(); }
    // Drop the gone copies and let the tally shrink to those alive (between stations).
    void trim() { SpareShelf::dropGone(copies_); }

private:
    std::vector<eng::Ref<eng::Node>> copies_;
};

}  // namespace danmu::combat
