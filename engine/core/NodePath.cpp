#include "engine/core/NodePath.h"

#include <charconv>

#include "engine/core/Node.h"

namespace eng {

namespace {

// The child a segment names ("name" or "name[n]"), or nothing.
Node* childFor(const Node& parent, std::string_view segment) {
    if (segment.empty() || segment.back() != ']') return parent.child(segment);
    const size_t open = segment.rfind('[');
    if (open == std::string_view::npos) return parent.child(segment);
    const std::string_view name = segment.substr(0, open);
    const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    size_t index = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return nullptr;
    for (size_t i = 0; i < parent.childCount(); ++i) {
        Node* c = parent.child(i);
        if (c->name() == name && index-- == 0) return c;
    }
    return nullptr;
}

}  // namespace

Node* NodePath::find(const Node& root, std::string_view path) {
    const Node* current = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (!segment.empty()) {
            current = childFor(*current, segment);
            if (!current) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

std::string NodePath::of(const Node& node, const Node* base) {
    if (base && !within(node, *base)) base = nullptr;
    std::string path;
    for (const Node* n = &node; n != base && n->parent(); n = n->parent()) {
        const Node& parent = *n->parent();
        size_t same = 0;
        for (size_t i = 0; parent.child(i) != n; ++i) same += parent.child(i)->name() == n->name();
        std::string segment = same ? n->name() + "[" + std::to_string(same) + "]" : n->name();
        path = path.empty() ? segment : segment + "/" + path;
    }
    return path;
}

bool NodePath::within(const Node& node, const Node& base) {
    for (const Node* n = &node; n; n = n->parent())
        if (n == &base) return true;
    return false;
}

const Node& NodePath::top(const Node& node) {
    const Node* n = &node;
    while (n->parent()) n = n->parent();
    return *n;
}

}  // namespace eng
