#pragma once
#include <string>
#include <string_view>

namespace eng {

class Node;

// The automation's node paths: child names from a node joined by '/', where a name may be
// followed by [n] to pick the n-th of the children of that name, counted from 0
// ("hand/card[2]/face"). A name alone is the first of its name, as Node::find takes it.
class NodePath {
public:
    // The node at the path below root (root itself for an empty path), or nothing when there
    // is none or a segment's index is malformed.
    static Node* find(const Node& root, std::string_view path);
    // The path that finds this node from the top of its tree (the scene root, which is not
    // named): a name that an earlier sibling has too carries its index ("hand/card[1]").
    static std::string of(const Node& node);
};

}  // namespace eng
