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
