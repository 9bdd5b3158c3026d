#pragma once
#include <string>
#include <string_view>

namespace eng {

class Node;

// Node paths as the automation and templates write them: child names from a node joined by
// '/', where a name may be followed by [n] to pick the n-th of the children of that name,
// counted from 0 ("hand/card[2]/face"). A name alone is the first of its name, as Node::find
// takes it, so a path without indices reads the same both ways.
class NodePath {
public:
    // The node at the path below root (root itself for an empty path), or nothing when there
    // is none or a segment's index is malformed.
    static Node* find(const Node& root, std::string_view path);
    // The path that finds this node from base, or from the top of its tree (the scene root,
    // which is not named) when base is none or not above it: a name that an earlier sibling
    // has too carries its index ("hand/card[1]"). Base itself is "".
    static std::string of(const Node& node, const Node* base = nullptr);
    // Whether node is base or lies under it.
    static bool within(const Node& node, const Node& base);
    // The top of the node's tree: the scene root for a node in a scene.
    static const Node& top(const Node& node);
};

}  // namespace eng
