/*
 * Turns a row of the layout table into buildings in the scene, and checks the templates behind
 * that table. place() puts a group template under a parent and sets up each child that carries a
 * build component. problems() walks the same templates and gathers what it finds, and require()
 * turns that list into log lines and an exception.
 */
#include "arena/BuildGroups.h"

#include <string>

#include "arena/build.h"
#include "arena/BuildKind.h"
#include "combat/CombatRun.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/ResourceStore.h"
#include "ui/Tools.h"

namespace danmu::arena {

namespace {

// For the third child, named "a", this gives "/children/2 (a)".
std::string childPath(size_t i, const eng::Node& child) {
    return "/children/" + std::to_string(i) + " (" + child.name() + ")";
}

}  // namespace

eng::Node* BuildGroups::place(Tools& tools, eng::Node* parent, CombatRun* f, int group, int type) {
    if (group < 0 || group >= static_cast<int>(kGroups.size()) || !parent) return nullptr;
    const Group& g = kGroups[static_cast<size_t>(group)];
    const eng::Node* templ = tools.loadTemplate(g.templateName);
    if (!templ) return nullptr;
    eng::Node* made = tools.setAObject(templ, parent, {0.0f, 0.0f});
    // The door group, number 7, overrides the type asked for.
    const int kind = g.doors ? static_cast<int>(BuildKind::Door) : type;
    // A child without a build component is left as it is. The lifetime of -1 makes build::update
    // return at once, so these buildings do not time out.
    for (size_t i = 0; i < made->childCount(); ++i)
        if (auto* b = made->child(i)->getComponent<build>()) b->initBuild(kind, kSquare, g.scale, f, false, -1.0f);
    return made;
}

std::vector<ContentError> BuildGroups::problems(eng::ResourceStore& store) {
    std::vector<ContentError> found;
    for (const Group& g : kGroups) {
        const std::string file =
            store.jsonFileOf(std::string(eng::ResourceStore::kTemplateFolder) + "/" + std::string(g.templateName));
        const eng::Node* root = nullptr;
        try {
            root = store.templateNode(std::string(g.templateName));
        } catch (const std::exception&) {
            // A template that does not build is reported by the check of every template.
            continue;
        }
        if (!root) {
            found.emplace_back(file, "", "the room layout " + std::string(g.templateName), "no such file");
            continue;
        }
        if (root->childCount() == 0) found.emplace_back(file, "/children", "at least one building", "none");
        for (size_t i = 0; i < root->childCount(); ++i) {
            const eng::Node& child = *root->child(i);
            const build* b = child.getComponent<build>();
            if (!b) {
                found.emplace_back(file, childPath(i, child), "a child with a build component", "none");
                continue;
            }
            // Only doors need a partner, so other groups are done with this child here.
            if (!g.doors) continue;
            const build* partner = b->connectDoor.get();
            if (!partner) {
                found.emplace_back(file, childPath(i, child) + "/connectDoor", "the partner door", "nothing");
                continue;
            }
            const eng::Node* at = partner->node();
            // The partner must be a different child directly under the same root, since
            // sendThrough moves objects to wherever that partner stands.
            if (partner == b || !at || at->parent() != root)
                found.emplace_back(file, childPath(i, child) + "/connectDoor", "another door of this group",
                                   at ? at->name() : std::string("nothing"));
        }
    }
    return found;
}

void BuildGroups::require(eng::ResourceStore& store) {
    std::vector<ContentError> found = problems(store);
    if (found.empty()) return;
    // Starts at 1 because the first problem is thrown below instead of logged.
    for (size_t i = 1; i < found.size(); ++i) eng::Log::error(found[i].what());
    throw found.front();
}

}  // namespace danmu::arena
