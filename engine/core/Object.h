#pragma once
#include <memory>

#include "engine/core/BlockPool.h"

namespace eng {

class Object;

// Shared by an object and every handle to it; cleared when the object is deleted.
struct Lifeline {
    Object* object = nullptr;
};

// Base of nodes and components: anything a handle can point at and that can die.
class Object {
public:
    Object() : life_(std::allocate_shared<Lifeline>(PoolAllocator<Lifeline>(), Lifeline{this})) {}
    // A copy is a new object with a lifeline of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->object = nullptr; }

    const std::shared_ptr<Lifeline>& lifeline() const { return life_; }
    // Marked for deletion at the end of the step: it gets no more calls.
    virtual bool isDying() const { return false; }

private:
    std::shared_ptr<Lifeline> life_;
};

}  // namespace eng
