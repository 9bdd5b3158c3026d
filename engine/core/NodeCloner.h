#pragma once
#include <memory>
#include <unordered_map>

#include "engine/core/Node.h"

namespace eng {

// Deep copies of node trees: nodes, transforms, components and their fields. Handles in
// the copy that pointed at objects inside the source tree are pointed at their copies;
// handles to objects outside it are kept as they are.
class NodeCloner {
public:
    // A detached copy of the tree (no scene, no parent).
    static std::unique_ptr<Node> clone(const Node& source);

private:
    static std::unique_ptr<Node> copyTree(const Node& source, std::unordered_map<const Object*, Object*>& map);
    static void remap(Node& copy, const std::unordered_map<const Object*, Object*>& map);
};

}  // namespace eng
