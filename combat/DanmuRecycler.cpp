#include "combat/DanmuRecycler.h"

#include <algorithm>

#include "combat/bullet.h"
#include "combat/SpareShelf.h"
#include "combat/word.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace danmu::combat {

DanmuRecycler::DanmuRecycler() = default;
DanmuRecycler::~DanmuRecycler() = default;
DanmuRecycler::DanmuRecycler(const DanmuRecycler&) {}

void DanmuRecycler::makeRoom(bullet& danmu) const {
    danmu.word.reserve(longestText_);
    danmu.node()->reserveChildren(danmu.wordList.size() + mostMarks_);
}

bullet* DanmuRecycler::copyOf(const bullet& prepared, eng::Node& parent) {
    const size_t pieces = prepared.wordList.size();
    longestText_ = std::max(longestText_, prepared.word.size());
    if (pieces < spares_.size()) {
        if (bullet* spare = SpareShelf::take(spares_[pieces], parent.scene())) {
            spare->node()->setParent(&parent);
            makeRoom(*spare);
            spare->resetFrom(prepared);
            return spare;
        }
    }
    eng::Scene* scene = parent.scene();
    if (!scene) return nullptr;
    eng::Node* copy = scene->instantiate(*prepared.node(), &parent);
    auto* made = copy->getComponent<bullet>();
    if (!made) {
        copy->destroy();
        return nullptr;
    }
    made->recycled = true;
    makeRoom(*made);
    ++built_;
    // Room for every danmu there is to wait as a spare, so taking one back never grows a list.
    if (spares_.size() <= pieces) spares_.resize(pieces + 1);
    if (danmuCopies_.size() <= pieces) danmuCopies_.resize(pieces + 1);
    SpareShelf::makeRoom(spares_[pieces], danmuCopies_[pieces].add(*copy));
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies_.add(*copy));
    return made;
}

combat::word* DanmuRecycler::markFor(bullet& danmu, const eng::Node& mark) {
    const auto* source = mark.getComponent<combat::word>();
    // Marks follow the pieces, so this is how many the danmu holds with the new one.
    mostMarks_ = std::max(mostMarks_, danmu.node()->childCount() + 1 - danmu.wordList.size());
    if (!source) return nullptr;
    if (combat::word* spare = SpareShelf::take(marks_, danmu.node()->scene())) {
        spare->node()->setParent(danmu.node());
        spare->resetFrom(*source);
        return spare;
    }
    eng::Node* copy = danmu.node()->scene()->instantiate(mark, danmu.node());
    auto* made = copy->getComponent<combat::word>();
    ++built_;
    SpareShelf::makeRoom(marks_, markCopies_.add(*copy));
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies_.add(*copy));
    return made;
}

bool DanmuRecycler::takeBack(bullet& fired) {
    eng::Node& n = *fired.node();
    if (n.isDestroying() || !n.parent() || !n.scene()) return false;
    for (const auto& piece : fired.wordList)
        if (!piece || piece->node()->isDestroying() || piece->node()->parent() != &n) return false;

    eng::Node& shelf = SpareShelf::beside(shelf_, n, "danmuShelf");
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies_.count());
    fired.retire();
    // The marks go apart: the next shot of this danmu may want fewer or more.
    for (size_t i = n.childCount(); i-- > 0;) {
        eng::Node* child = n.child(i);
        auto* w = child->getComponent<combat::word>();
        if (!w || fired.isPiece(w) || child->isDestroying()) continue;
        child->setParent(&shelf);
        marks_.emplace_back(w);
    }
    n.setParent(&shelf);
    const size_t pieces = fired.wordList.size();
    if (spares_.size() <= pieces) spares_.resize(pieces + 1);
    spares_[pieces].emplace_back(&fired);
    return true;
}

void DanmuRecycler::trim() {
    for (auto& list : spares_) SpareShelf::dropGone(list);
    for (BuiltCopies& copies : danmuCopies_) copies.trim();
    SpareShelf::dropGone(marks_);
    markCopies_.trim();
    copies_.trim();
}

// Skips empty Refs, and leaves the spare marks out of the count.
size_t DanmuRecycler::spareCount() const {
    size_t n = 0;
    for (const auto& shelf : spares_)
        for (const auto& spare : shelf) n += spare ? 1 : 0;
    return n;
}

}  // namespace danmu::combat
