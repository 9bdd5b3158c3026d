#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/JsonFieldWriter.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/TemplateParser.h"
#include "tests/engine/ResourceFixture.h"
#include "tests/engine/TestComponents.h"

using namespace eng;
using enginetest::errorOf;
using enginetest::Holder;
using enginetest::kRoot;

namespace {

// A component with a field of every kind templates can set.
class Mover final : public ComponentOf<Mover> {
public:
    // The string a template entry uses to pick this class. The writer also puts it into component
    // references, and error messages quote it.
    static constexpr std::string_view kTypeName = "Mover";
    // Templates give the mode as a number, so the order matters: the value 2 below must mean Fly.
    enum class Mode { Walk, Run, Fly };
    int kind = 0;
    int hp = 1;
    float speed = 0;
    double weight = 0;
    bool armed = false;
    std::string label;
    Vec2 dir;
    Color tint;
    Mode mode = Mode::Walk;
    std::vector<int> ids;
    std::vector<float> weights;
    std::vector<std::string> words;
    // Takes JSON of any shape and keeps it as it is, so nested or mixed values need no matching
    // C++ type.
    nlohmann::json extra;
    int ammo = 0;
    float rate = 0;
    Ref<Node> target;
    // A component handle: its path leads to a node, and the component there is chosen by the
    // handle's type.
    Ref<Mover> peer;
    std::vector<Ref<Node>> marks;

    // Runs for reading and for writing alike, so the names here are the JSON keys in both
    // directions. A key in an entry that matches no name here is reported as unknown.
    void fields(FieldVisitor& v) override {
        // An entry that sets this field must name its class under "component", as in {"component":
        // "Mover", "type": 4}. Without "component", the value of "type" is taken as the class
        // name.
        v.field("type", kind);  // a field whose name is the entry's usual type key
        v.field("hp", hp);
        v.field("speed", speed);
        v.field("weight", weight);
        v.field("armed", armed);
        v.field("label", label);
        v.field("dir", dir);
        v.field("tint", tint);
        v.field("mode", mode);
        v.field("ids", ids);
        v.field("weights", weights);
        v.field("words", words);
        v.field("extra", extra);
        // Fields up to endGroup sit in a nested object, which gives paths such as
        // /components/0/gun/ammo. endGroup is called only if beginGroup returned true, so the two
        // stay paired.
        if (v.beginGroup("gun")) {
            v.field("ammo", ammo);
            v.field("rate", rate);
            v.endGroup();
        }
        v.field("target", target);
        v.field("peer", peer);
        v.field("marks", marks);
    }
};

class TemplateTest : public enginetest::ResourceFixture {
protected:
    // The base class is constructed first, so the registry already exists. Registration has to
    // come before any parsing, or entries naming Mover fail as an unregistered component type.
    TemplateTest() { registry.add<Mover>(); }
};

}  // namespace

TEST_F(TemplateTest, BuildsNodesChildrenInstancesAndReferences) {
    const Node* player = store.templateNode("player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name(), "player");  // named after the template
    EXPECT_EQ(player->scene(), nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->anchoredPosition(), Vec2(0, -150));
    EXPECT_EQ(player->scale(), Vec2(2, 2));
    EXPECT_TRUE(player->facingLeft());
    EXPECT_EQ(player->anchorMin(), Vec2(0, 0));
    EXPECT_EQ(player->anchorMax(), Vec2(1, 1));
    EXPECT_EQ(player->pivot(), Vec2(0.5f, 0));
    EXPECT_EQ(player->sizeDelta(), Vec2(-20, 40));

    // The path is relative to the node searched and leaves out that node's own name.
    const Node* gun = player->find("body/gun");
    ASSERT_TRUE(gun);
    // The lookup above found this node although its own active flag is off, so find must not skip
    // inactive nodes.
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_EQ(gun->rotation(), 45);

    auto* holder = player->getComponent<Holder>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->count, 7);
    EXPECT_EQ(holder->text, "hi");
    EXPECT_EQ(holder->target.get(), gun);
    // A component handle takes the first component at the path that fits its type.
    EXPECT_EQ(holder->peer.get(), gun->getComponent<Holder>());
    // Stops the test on a wrong size, because the indexing below would otherwise read past the
    // end.
    ASSERT_EQ(holder->many.size(), 3u);
    EXPECT_EQ(holder->many[0].get(), player);
    EXPECT_EQ(holder->many[1].get(), player->find("body"));
    // An empty reference keeps its slot, so the list has three entries with two of them set.
    EXPECT_FALSE(holder->many[2]);
    // The two holders point at each other, so neither handle can be resolved until both components
    // exist.
    EXPECT_EQ(gun->getComponent<Holder>()->peer.get(), holder);

    // The instance of another template: its own tree, overrides on top, its handles
    // pointing into this copy rather than the cached template.
    const Node* shot = player->find("shot");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->tag(), "enemyBullet");
    EXPECT_EQ(shot->sizeDelta(), Vec2(10, 10));
    EXPECT_EQ(shot->anchoredPosition(), Vec2(5, 0));
    // Exactly one component shows that the overriding values went into the existing Holder and did
    // not add a second one.
    ASSERT_EQ(shot->components().size(), 1u);
    auto* shotHolder = shot->getComponent<Holder>();
    EXPECT_EQ(shotHolder->count, 9);
    EXPECT_EQ(shotHolder->text, "override");
    EXPECT_EQ(shotHolder->target.get(), shot->find("glow"));
    const Node* bullet = store.templateNode("bullet/bullet3");
    ASSERT_TRUE(bullet);
    // A slash in a template name separates folders, and the root takes only the last segment as
    // its name.
    EXPECT_EQ(bullet->name(), "bullet3");
    EXPECT_EQ(bullet->getComponent<Holder>()->count, 3);
    EXPECT_EQ(store.templateNode("player"), player);  // cached
}

TEST_F(TemplateTest, CopiesPointAtTheirOwnNodes) {
    const Node* player = store.templateNode("player");
    ASSERT_TRUE(player);
    Scene scene;
    Node* parent = scene.createNode("players");
    parent->setAnchoredPosition({100, 0});
    Node* copy = scene.instantiate(*player, parent);
    copy->setAnchoredPosition({0, -150});
    EXPECT_EQ(copy->name(), "player(Clone)");
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->scene(), &scene);

    auto* holder = copy->getComponent<Holder>();
    Node* gun = copy->find("body/gun");
    // Both pointers are dereferenced below, so the test stops here if either is null.
    ASSERT_TRUE(holder && gun);
    EXPECT_EQ(holder->target.get(), gun);
    EXPECT_EQ(holder->peer.get(), gun->getComponent<Holder>());
    // In the template this handle points to the template's root, so in the copy it must move to
    // the copy's root.
    EXPECT_EQ(holder->many[0].get(), copy);
    EXPECT_EQ(gun->getComponent<Holder>()->peer.get(), holder);
    // Handles inside the nested template instance must be redirected as well, not just those on
    // the outer nodes.
    EXPECT_EQ(copy->find("shot")->getComponent<Holder>()->target.get(), copy->find("shot/glow"));
    // The template itself is untouched.
    EXPECT_EQ(player->getComponent<Holder>()->target.get(), player->find("body/gun"));

    // Handles to a destroyed copy node empty; the template's stay.
    gun->destroy();
    scene.step();
    // Checked only after a scene step, so the test doesn't require the handle to empty during
    // destroy() itself. The holder is still there to ask because it sits on the copy's root, not
    // on the destroyed node.
    EXPECT_FALSE(holder->target);
    EXPECT_TRUE(player->getComponent<Holder>()->target);
}

TEST_F(TemplateTest, EveryFieldKindReadsAndWritesBack) {
    const char* text = R"({
      "children": [{"name": "a"}, {"name": "b"}],
      "components": [{"component": "Mover", "enabled": false, "type": 4,
        "hp": 12, "speed": 2.5, "weight": 3, "armed": true, "label": "x",
        "dir": [1, -1], "tint": "#ff000080", "mode": 2,
        "ids": [1, 2, 3], "weights": [0.5, 1], "words": ["p", "q"], "extra": {"any": [1, "two"]},
        "gun": {"ammo": 30}, "target": {"ref": "a"}, "peer": {"ref": ""},
        "marks": [{"ref": "b"}, null, {"ref": "a"}]}]
    })";
    // The last argument names the root, which has no "name" in the text; that is why the full path
    // below is kinds/a. The returned pointer owns the tree, so it must outlive the raw component
    // pointer taken from it.
    std::unique_ptr<Node> root = TemplateParser::parse(text, "kinds.json", registry, {}, "kinds");
    auto* m = root->getComponent<Mover>();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->enabled());
    EXPECT_EQ(m->kind, 4);
    EXPECT_EQ(m->hp, 12);
    // 2.5 has an exact binary form, as do the other fractions in the text, so plain equality is
    // enough.
    EXPECT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->weight, 3.0);
    EXPECT_TRUE(m->armed);
    EXPECT_EQ(m->label, "x");
    EXPECT_EQ(m->dir, Vec2(1, -1));
    // Alpha is the last pair of digits: hexadecimal 80 is 128.
    EXPECT_EQ(m->tint, Color::fromBytes(255, 0, 0, 128));
    EXPECT_EQ(m->mode, Mover::Mode::Fly);
    EXPECT_EQ(m->ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(m->words, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(m->extra["any"][1], "two");
    EXPECT_EQ(m->ammo, 30);
    EXPECT_EQ(m->rate, 0.0f);  // absent: keeps its default
    EXPECT_EQ(m->target.get(), root->find("a"));
    // An empty path means the root, which is the node this component sits on, so the handle points
    // back to its own component.
    EXPECT_EQ(m->peer.get(), m);
    ASSERT_EQ(m->marks.size(), 3u);
    EXPECT_EQ(m->marks[0].get(), root->find("b"));
    // A null inside the array gives an empty handle and doesn't shorten the list.
    EXPECT_FALSE(m->marks[1]);
    EXPECT_EQ(m->marks[2].get(), root->find("a"));

    // The writer gives the same values back, in the form templates use.
    nlohmann::json written = JsonFieldWriter::write(*m, root.get());
    EXPECT_EQ(written["tint"], "#ff000080");
    EXPECT_EQ(written["dir"], nlohmann::json::array({1.0, -1.0}));
    EXPECT_EQ(written["gun"]["ammo"], 30);
    EXPECT_EQ(written["target"], nlohmann::json({{"ref", "a"}}));
    // A component handle writes the component's type beside the path, while a node handle needs
    // the path alone.
    EXPECT_EQ(written["peer"], nlohmann::json({{"ref", ""}, {"component", "Mover"}}));
    EXPECT_EQ(written["marks"][1], nullptr);
    // Without a base, paths are full ones.
    EXPECT_EQ(JsonFieldWriter::write(*m)["target"]["ref"], "kinds/a");
    // Read back into a fresh template, it makes an equal component.
    nlohmann::json entry = written;
    // The class name has to go under "component" because "type" already holds the field's value,
    // 4.
    entry["component"] = "Mover";
    // The children must be named a and b again, or the written references would not resolve. In
    // nlohmann's brace syntax a list becomes an object only if each element is a pair starting
    // with a string, so the children form an array of two objects.
    nlohmann::json again = {{"children", {{{"name", "a"}}, {{"name", "b"}}}}, {"components", {entry}}};
    std::unique_ptr<Node> copy = TemplateParser::build(again, "again.json", registry);
    // Passing the copy's root as base keeps the paths relative. Full paths start with the root's
    // name and so could differ between the two trees.
    EXPECT_EQ(JsonFieldWriter::write(*copy->getComponent<Mover>(), copy.get()), written);
}

// Among children of one name, a reference picks one by its index, and the writer names it
// the same way, so what it writes reads back to the same nodes.
TEST_F(TemplateTest, ReferencesPickAmongSameNamedChildren) {
    const char* text = R"({
      "children": [{"name": "slot"}, {"name": "slot", "children": [{"name": "gem"}]}],
      "components": [{"component": "Mover", "target": {"ref": "slot[1]/gem"},
        "marks": [{"ref": "slot"}, {"ref": "slot[1]"}, {"ref": "slot[0]"}]}]
    })";
    std::unique_ptr<Node> root = TemplateParser::parse(text, "slots.json", registry, {}, "slots");
    auto* m = root->getComponent<Mover>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->target.get(), root->child(1)->child(0));
    ASSERT_EQ(m->marks.size(), 3u);
    EXPECT_EQ(m->marks[0].get(), root->child(0));
    EXPECT_EQ(m->marks[1].get(), root->child(1));
    EXPECT_EQ(m->marks[2].get(), root->child(0));

    nlohmann::json written = JsonFieldWriter::write(*m, root.get());
    EXPECT_EQ(written["target"]["ref"], "slot[1]/gem");
    EXPECT_EQ(written["marks"], nlohmann::json::parse(R"([{"ref": "slot"}, {"ref": "slot[1]"}, {"ref": "slot"}])"));
    EXPECT_EQ(JsonFieldWriter::write(*m)["marks"][1]["ref"], "slots/slot[1]");
}

TEST_F(TemplateTest, MalformedTemplatesNameFileJsonPathExpectedAndFound) {
    struct Case {
        std::string text;
        // A JSON Pointer to the offending value, with array indexes from zero. It is empty when
        // the whole document is at fault.
        const char* pointer;
        const char* expected;
        const char* found;
    };
    const std::string deep = [] {
        std::string s;
        // Counting from 0 up to and including the limit opens one level too many: 65 for a limit
        // of 64. The expected message spells out 64, so it must change together with kMaxDepth.
        for (int i = 0; i <= TemplateParser::kMaxDepth; ++i) s += R"({"children": [)";
        s += "{}";
        for (int i = 0; i <= TemplateParser::kMaxDepth; ++i) s += "]}";
        return s;
    }();
    // Uses the same loop bounds as the text above, so it points at the first node beyond the
    // limit. It is a named variable because the table keeps only its c_str(), which must stay
    // valid while the cases run.
    const std::string deepPointer = [] {
        std::string p;
        for (int i = 0; i <= TemplateParser::kMaxDepth; ++i) p += "/children/0";
        return p;
    }();
    // For a missing member the pointer names the place where it should have been, as in
    // /components/0/type with "nothing" found. 3000000000 is a whole number but exceeds the int
    // maximum of 2147483647, so it gets the range message and not the fraction one. A repeated
    // member name has to be caught during parsing, since a finished JSON object holds one value
    // per name.
    const Case cases[] = {
        {R"({"components": [{"type": "Mover", "speed": "fast"}]})", "/components/0/speed", "number", "string"},
        {R"({"components": [{"type": "Mover", "hp": 2.5}]})", "/components/0/hp", "integer", "number with a fraction"},
        {R"({"components": [{"type": "Mover", "hp": 3000000000}]})", "/components/0/hp", "integer in int range",
         "3000000000"},
        {R"({"components": [{"type": "Mover", "armed": 1}]})", "/components/0/armed", "boolean", "integer"},
        {R"({"components": [{"type": "Mover", "dir": [1]}]})", "/components/0/dir", "[x, y]", "array of 1"},
        {R"({"components": [{"type": "Mover", "tint": "#12345"}]})", "/components/0/tint",
         "colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1)", "string \"#12345\""},
        {R"({"components": [{"type": "Mover", "tint": [1, 2, 0]}]})", "/components/0/tint/1", "number in 0..1",
         "number out of range"},
        {R"({"components": [{"type": "Mover", "ids": [1, "2"]}]})", "/components/0/ids/1", "integer", "string"},
        {R"({"components": [{"type": "Mover", "words": "p"}]})", "/components/0/words", "array of strings", "string"},
        {R"({"components": [{"type": "Mover", "gun": {"ammo": true}}]})", "/components/0/gun/ammo", "integer",
         "boolean"},
        {R"({"components": [{"type": "Mover", "gun": {"amo": 1}}]})", "/components/0/gun/amo", "a field of \"Mover\"",
         "unknown key \"amo\""},
        {R"({"components": [{"type": "Mover", "gun": 3}]})", "/components/0/gun", "object", "integer"},
        {R"({"components": [{"type": "Mover", "sped": 1}]})", "/components/0/sped", "a field of \"Mover\"",
         "unknown key \"sped\""},
        {R"({"components": [{"type": "Mover", "enabled": 1}]})", "/components/0/enabled", "boolean", "integer"},
        {R"({"components": [{"type": "Nope"}]})", "/components/0/type", "a registered component type", "\"Nope\""},
        {R"({"components": [{"speed": 1}]})", "/components/0/type", "a component type", "nothing"},
        {R"({"components": {"type": "Mover"}})", "/components", "an array of components", "object"},
        {R"({"components": [{"type": "Mover", "target": "a"}]})", "/components/0/target",
         "a reference ({\"ref\": \"path\"} or null)", "string"},
        {R"({"components": [{"type": "Mover", "target": {"path": "a"}}]})", "/components/0/target/ref", "a path string",
         "nothing"},
        {R"({"components": [{"type": "Mover", "target": {"ref": "nowhere"}}]})", "/components/0/target/ref",
         "a path to a node of this template", "\"nowhere\""},
        {R"({"children": [{"name": "x"}], "components": [{"type": "Mover", "peer": {"ref": "x"}}]})",
         "/components/0/peer", "a node or component of the handle's type at \"x\"", "none that fits"},
        {R"({"components": [{"type": "Holder"}, {"type": "Mover", "peer": {"ref": "", "component": "Holder"}}]})",
         "/components/1/peer/component", "a component of the handle's type", "\"Holder\""},
        {R"({"components": [{"type": "Mover", "marks": [{"ref": "a"}]}]})", "/components/0/marks/0/ref",
         "a path to a node of this template", "\"a\""},
        {R"({"children": [{"name": "a", "positon": [1, 2]}]})", "/children/0/positon", "a node key",
         "unknown key \"positon\""},
        {R"({"children": [{"name": 5}]})", "/children/0/name", "string", "integer"},
        {R"({"children": {}})", "/children", "an array of nodes", "object"},
        {R"({"children": [3]})", "/children/0", "a node object", "integer"},
        {R"({"scale": "big"})", "/scale", "a number or [x, y]", "string"},
        {R"({"scale": [1, true]})", "/scale/1", "number", "boolean"},
        {R"([1, 2])", "", "a node object", "array"},
        {R"({"children": [{"template": "missing"}]})", "/children/0/template", "an existing template", "\"missing\""},
        {R"({"children": [{"template": "../config/table"}]})", "/children/0/template",
         "a template name of [A-Za-z0-9_-] segments joined by '/'", "\"../config/table\""},
        {R"({"children": [{"template": 3}]})", "/children/0/template", "a template name", "integer"},
        {deep, deepPointer.c_str(), "at most 64 levels of children", "deeper nesting"},
        {R"({"children": [{"name": "a", "components": [], "name": "b"}]})", "/children/0/name", "each member name once",
         "\"name\" a second time"},
    };
    for (const Case& c : cases) {
        // The file name only labels the error, as the text is passed in directly, so every case
        // can share it.
        ResourceError e = errorOf([&] { store.parseTemplate(c.text, "templates/t.json"); });
        EXPECT_EQ(e.file(), "templates/t.json") << c.text;
        EXPECT_EQ(e.pointer(), c.pointer) << c.text;
        EXPECT_EQ(e.expected(), c.expected) << c.text;
        EXPECT_EQ(e.found(), c.found) << c.text;
        // With an empty pointer this part drops out, giving "templates/t.json: expected a node
        // object, got array".
        std::string where = *c.pointer ? std::string(c.pointer) + ": " : "";
        EXPECT_EQ(std::string(e.what()), "templates/t.json: " + where + "expected " + c.expected + ", got " + c.found)
            << c.text;
    }
    // Syntax errors and numbers too large for a double give a line and column instead, the
    // number's its first character.
    ResourceError syntax = errorOf([&] { store.parseTemplate("{\n  \"name\": }", "templates/t.json"); });
    EXPECT_EQ(syntax.line(), 2);
    // Both positions count from 1: two spaces, six characters of "name" with its quotes, the colon
    // and a space put the brace in column 11.
    EXPECT_EQ(syntax.column(), 11);
    ResourceError overflow =
        errorOf([&] { store.parseTemplate("{\"name\": \"a\",\n \"scale\": -1e400}", "templates/t.json"); });
    // The largest double is about 1.8e308, so -1e400 doesn't fit. Column 11 is its minus sign.
    EXPECT_EQ(std::string(overflow.what()), "templates/t.json:2:11: number overflow parsing '-1e400'");
}

TEST_F(TemplateTest, TemplatesThatContainThemselvesAreErrors) {
    ResourceError e = errorOf([&] { store.templateNode("cycle/a"); });
    // The request was for cycle/a, but the error names the file whose reference closes the loop:
    // the second child in cycle/b asks for cycle/a while that is still being built.
    EXPECT_EQ(e.file(), kRoot + "/templates/cycle/b.json");
    EXPECT_EQ(e.pointer(), "/children/1/template");
    EXPECT_EQ(e.found(), "the cycle cycle/a -> cycle/b -> cycle/a");
    // Nothing half-built was kept; asking again fails the same way.
    EXPECT_THROW(store.templateNode("cycle/b"), ResourceError);
}
