#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace danmu::combat {

// What the recyclers of fired things share: the hidden shelf their spares wait on, and taking a
// live spare off a list.
struct SpareShelf {
    static const eng::Node& nodeOf(const eng::Node& n) { return n; }
    template <typename T>
    static const eng::Node& nodeOf(const T& component) {
        return *component.node();
    }

    // The shelf, made hidden beside the parent fired's parent (under that one's own parent, so
    // clearing the projectile parent does not take it) when there is none yet or it went.
    static eng::Node& beside(eng::Ref<eng::Node>& shelf, eng::Node& fired, const char* name) {
        if (!shelf || shelf->isDestroying()) {
            eng::Node* parent = fired.parent();
            eng::Node* home = parent->parent() ? parent->parent() : parent;
            shelf = fired.scene()->createNode(name, home);
            shelf->setActive(false);
        }
        return *shelf;
    }

    // Room for count spares on a list, made ahead in doubling steps when a spare is built, so
    // that giving spares back never grows the list.
    template <typename T>
    static void makeRoom(std::vector<T>& list, size_t count) {
        if (list.capacity() < count) list.reserve(2 * count);
    }
    // Room for count spares on the shelf, likewise; room remembers how much was made.
    static void makeRoom(const eng::Ref<eng::Node>& shelf, size_t& room, size_t count) {
        if (!shelf || count <= room) return;
        room = 2 * count;
        shelf->reserveChildren(room);
    }

    // Drop the handles of what is gone (destroyed, or going at the end of the step) and let the
    // list shrink to what is left.
    template <typename T>
    static void dropGone(std::vector<eng::Ref<T>>& list) {
        std::erase_if(list, [](const eng::Ref<T>& r) { return !r || nodeOf(*r).isDestroying(); });
        list.shrink_to_fit();
    }

    // The last live spare of the list that belongs to this scene, taken off the list (dead ones,
    // or ones of a scene torn down around the shelf, are dropped on the way); nothing when none.
    template <typename T>
    static T* take(std::vector<eng::Ref<T>>& list, const eng::Scene* scene) {
        while (!list.empty()) {
            T* spare = list.back().get();
            list.pop_back();
            if (spare && !spare->node()->isDestroying() && spare->node()->scene() == scene) return spare;
        }
        return nullptr;
    }
};

}  // namespace danmu::combat
