#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "data/ContentError.h"

namespace eng {
class Node;
class ResourceStore;
}  // namespace eng

namespace danmu {
class CombatRun;
class Tools;
}  // namespace danmu

namespace danmu::arena {

// The room layouts: ten group templates whose direct children are the buildings of the group,
// in their places. Placing a group makes every building of it the same kind (the door group
// always doors) with the group's shape and scale, for good.
class BuildGroups {
public:
    struct Group {
        std::string_view templateName;
        // Every building of the group is a door, whatever kind is asked for.
        bool doors;
        float scale;
    };
    // The layouts by group number; every building is square.
    static constexpr std::array<Group, 10> kGroups = {{
        {"building/threeV", false, 0.7f},
        {"building/threeH", false, 0.7f},
        {"building/wall", false, 0.67f},
        {"building/fourCorner", false, 1.5f},
        {"building/middle", false, 3.0f},
        {"building/middle2", false, 2.5f},
        {"building/middle4", false, 1.2f},
        {"building/door", true, 1.0f},
        {"building/allH", false, 0.7f},
        {"building/allV", false, 0.7f},
    }};
    // The single building a boss sets down as a fire zone.
    static constexpr std::string_view kBuildingTemplate = "building/build";
    // The shape value of a square building.
    static constexpr int kSquare = 1;

    // Place group under parent at (0, 0) and make its buildings kind type in the run f; the
    // group made, or nothing for a group outside the table or a template that is missing.
    static eng::Node* place(Tools& tools, eng::Node* parent, CombatRun* f, int group, int type);
    // What is wrong with the group templates in store: a child without a building, a door
    // without a partner door of its group; each names the template's file and the child's path.
    static std::vector<ContentError> problems(eng::ResourceStore& store);
    // Throw the first problem, after logging each of the others as an error.
    static void require(eng::ResourceStore& store);
};

}  // namespace danmu::arena
