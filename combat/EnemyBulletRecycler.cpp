#include "combat/EnemyBulletRecycler.h"

#include <string_view>

#include "combat/enemyBullet.h"
#include "combat/SpareShelf.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/ui/Graphic.h"

namespace danmu::combat {

EnemyBulletRecycler::EnemyBulletRecycler() = default;
EnemyBulletRecycler::~EnemyBulletRecycler() = default;
EnemyBulletRecycler::EnemyBulletRecycler(const EnemyBulletRecycler&) {}

namespace {

// Make one node of a copy what the node it was copied from is now: active flag, transform, which
// components are enabled, colours and collider shapes (a copy holds the same components in the
// same order).
void resetPart(eng::Node& n, const eng::Node& from) {
    // Handles this one node without visiting its children, so copyOf makes a second call for the
    // ring.
    n.setActive(from.activeSelf());
    n.copyTransform(from);
    const auto mine = n.components();
    const auto theirs = from.components();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        eng::Component& c = *mine[i];
        const eng::Component& source = *theirs[i];
        c.setEnabled(source.enabled());
        if (auto* picture = dynamic_cast<eng::Graphic*>(&c)) {
            // The cast relies on both nodes holding the same component types at the same index.
            const auto& sourcePicture = static_cast<const eng::Graphic&>(source);
            picture->setColor(sourcePicture.color());
            picture->setTint(sourcePicture.tint());
        } else if (auto* collider = dynamic_cast<eng::ProjectileCollider*>(&c)) {
            collider->copyShape(static_cast<const eng::ProjectileCollider&>(source));
        }
    }
}

}  // namespace

size_t EnemyBulletRecycler::kindOf(const eng::Node& model, const eng::Node* ring) {
    const std::string_view ringName = ring ? std::string_view(ring->name()) : std::string_view();
    for (size_t k = 0; k < kinds_.size(); ++k)
        if (kinds_[k].model == model.name() && kinds_[k].ring == ringName) return k;
    kinds_.push_back({model.name(), std::string(ringName), model.childCount() + (ring ? 1 : 0), {}, {}});
    return kinds_.size() - 1;
}

eng::Node* EnemyBulletRecycler::copyOf(const eng::Node& model, eng::Node& parent, eng::Vec2 pos,
                                       const eng::Node* ring) {
    eng::Scene* scene = parent.scene();
    if (!scene) return nullptr;
    const size_t k = kindOf(model, ring);
    const auto* source = model.getComponent<enemyBullet>();
    if (source) {
        if (enemyBullet* spare = SpareShelf::take(kinds_[k].spares, scene)) {
            eng::Node& n = *spare->node();
            n.setParent(&parent);
            resetPart(n, model);
            if (ring) resetPart(*n.child(n.childCount() - 1), *ring);
            spare->resetFrom(*source);
            n.setAnchoredPosition(pos);
            return &n;
        }
    }
    eng::Node* copy = scene->instantiate(model, &parent);
    copy->setAnchoredPosition(pos);
    if (ring) scene->instantiate(*ring, copy)->setAnchoredPosition({0.0f, 0.0f});
    if (auto* made = copy->getComponent<enemyBullet>()) made->spareKind = static_cast<int>(k);
    ++built_;
    // Room for every copy to wait as a spare, so taking one back never grows a list.
    SpareShelf::makeRoom(kinds_[k].spares, kinds_[k].made.add(*copy));
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies_.add(*copy));
    return copy;
}

bool EnemyBulletRecycler::takeBack(enemyBullet& spent) {
    eng::Node& n = *spent.node();
    if (spent.spareKind < 0 || static_cast<size_t>(spent.spareKind) >= kinds_.size()) return false;
    if (n.isDestroying() || !n.parent() || !n.scene()) return false;
    Kind& kind = kinds_[static_cast<size_t>(spent.spareKind)];
    if (n.childCount() != kind.children) return false;
    for (size_t i = 0; i < n.childCount(); ++i)
        if (n.child(i)->isDestroying()) return false;

    eng::Node& shelf = SpareShelf::beside(shelf_, n, "enemyBulletShelf");
    SpareShelf::makeRoom(shelf_, shelfRoom_, copies_.count());
    spent.retire();
    n.setParent(&shelf);
    kind.spares.emplace_back(&spent);
    return true;
}

void EnemyBulletRecycler::trim() {
    for (Kind& kind : kinds_) {
        SpareShelf::dropGone(kind.spares);
        kind.made.trim();
    }
    copies_.trim();
}

size_t EnemyBulletRecycler::spareCount() const {
    size_t n = 0;
    // References that have become empty stay in the lists but are not counted.
    for (const Kind& kind : kinds_)
        for (const auto& spare : kind.spares) n += spare ? 1 : 0;
    return n;
}

}  // namespace danmu::combat
