#pragma once

namespace eng {

class Node;
class ColliderBase;

// One side's view of a contact: the other node and its collider. Both are alive for the
// length of the callback.
struct Contact {
    Node* other = nullptr;
    ColliderBase* otherCollider = nullptr;
};

}  // namespace eng
