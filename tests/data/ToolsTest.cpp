/*
 * Checks the helpers of Tools that work without the game's tables: filling placeholders, drawing
 * random elements, playing sounds and copying templates. Tests put Tools on a node of a fresh
 * scene and fill audioLoad by hand or write a small template folder, so no shipped asset is
 * needed. Time moves only when a test steps the scene, which makes the moment a sound source
 * disappears exact. Random draws follow the scene's seed, so results repeat from run to run.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourceStore.h"
#include "ui/Tools.h"

using namespace danmu;
namespace fs = std::filesystem;

namespace {

// A clip of silence of the given length.
std::shared_ptr<eng::SoundClip> silence(double seconds) {
    // The cast cuts to whole frames before the multiplication, so the byte count is a multiple of
    // the frame size. The vector starts out zeroed, which is the silence.
    std::vector<unsigned char> pcm(static_cast<size_t>(seconds * eng::SoundClip::kRate) *
                                   eng::SoundClip::kBytesPerFrame);
    return eng::SoundClip::fromPcm(pcm.data(), pcm.size(), "silence");
}

// The scene owns the node and its component; the pointer is valid as long as the scene keeps them.
Tools* addTools(eng::Scene& scene) { return scene.createNode("tools")->addComponent<Tools>(); }

// Every error line written to the log while it lives.
class ErrorLog {
public:
    // The observer holds a pointer to this object, which is why copying is deleted. Quiet mode
    // does not stop the observer from hearing lines.
    ErrorLog() {
        eng::Log::setQuiet(true);
        eng::Log::setObserver([this](eng::Log::Level level, std::string_view message) {
            // The message is a view, so it is copied into a string of its own before it is kept.
            if (level == eng::Log::Level::Error) lines.emplace_back(message);
        });
    }
    // The observer goes first, so nothing logged later can reach the dead object.
    ~ErrorLog() {
        eng::Log::setObserver(nullptr);
        eng::Log::setQuiet(false);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    std::vector<std::string> lines;
};

}  // namespace

TEST(ToolsChangeString, FillsTheFirstOccurrenceOfEachPlaceholder) {
    struct Case {
        const char* ori;
        std::vector<std::string> key;
        std::vector<std::string> num;
        const char* filled;
    };
    // The first occurrence is replaced and the text from the second one on is cut: "a{0}b{0}c{0}d"
    // with 5 gives "a5b". Keys include their braces, so "{1}" does not match inside "{10}". With
    // no keys, or none that occur, the text comes back whole.
    const Case cases[] = {
        {"x{0}y", {"{0}"}, {"5"}, "x5y"},
        {"{0}-{0}", {"{0}"}, {"5"}, "5-"},  // what follows a second occurrence is dropped
        {"a{0}b{0}c{0}d", {"{0}"}, {"5"}, "a5b"},
        {"no placeholder", {"{0}"}, {"5"}, "no placeholder"},
        {"付{0}赞，回{1}点", {"{0}", "{1}"}, {"30", "12"}, "付30赞，回12点"},
        {"{1}/{10}/{11}", {"{0}", "{1}", "{10}", "{11}"}, {"a", "b", "c", "d"}, "b/c/d"},
        {"{0}{0}", {"{0}"}, {""}, ""},
        {"keep {0}", {}, {}, "keep {0}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tools::changeString(c.ori, c.key, c.num), c.filled) << c.ori;
}

TEST(ToolsMyRandom, DrawsDistinctPositionsInTheOrderDrawn) {
    const std::vector<int> nums = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::set<std::vector<int>> orders;
    // Thirty seeds, each with its own scene, so that a property of the draw is not shown by one
    // lucky order.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        eng::Scene scene({1280, 720}, seed);
        Tools* tools = addTools(scene);
        std::optional<std::vector<int>> four = tools->MyRandom(nums, 4);
        ASSERT_TRUE(four);
        ASSERT_EQ(four->size(), 4u);
        // The values in nums differ from each other, so four different values mean four different
        // positions.
        EXPECT_EQ(std::set<int>(four->begin(), four->end()).size(), 4u) << "distinct";
        for (int v : *four) EXPECT_TRUE(v >= 1 && v <= 9) << v;

        std::optional<std::vector<int>> all = tools->MyRandom(nums, 9);
        ASSERT_TRUE(all);
        // A copy is sorted, because the order as drawn is still needed for the set below.
        std::vector<int> sorted = *all;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, nums) << "count 9 is every element once";
        orders.insert(*all);

        // Positions are distinct, values need not be.
        EXPECT_EQ(tools->MyRandom({7, 7, 7}, 2), (std::vector<int>{7, 7}));
        // Zero is a valid count and gives an empty list, which is not the same as the empty
        // optional returned for a count that is too large.
        EXPECT_EQ(tools->MyRandom(nums, 0), std::vector<int>{});
    }
    // Nine elements have 362880 orders, so 30 seeds should hardly ever agree; the margin allows
    // for a few coincidences.
    EXPECT_GT(orders.size(), 25u) << "the orders differ from seed to seed";

    // The scene's seed replays the same draws.
    eng::Scene a({1280, 720}, 77), b({1280, 720}, 77);
    // Each side is the first draw of its own scene. A draw made earlier on one of them would shift
    // its sequence and break the match.
    EXPECT_EQ(addTools(a)->MyRandom(nums, 6), addTools(b)->MyRandom(nums, 6));
}

TEST(ToolsMyRandom, TooLargeACountLogsTheErrorAndGivesNothing) {
    eng::Scene scene;
    Tools* tools = addTools(scene);
    // Created after Tools, so it hears just the lines of the call below, and destroyed before the
    // scene.
    ErrorLog log;
    EXPECT_FALSE(tools->MyRandom({1, 2, 3, 4, 5, 6, 7, 8, 9}, 10));
    EXPECT_EQ(log.lines, std::vector<std::string>{"要取的个数大于数组长度！"});
}

TEST(ToolsPlayAudio, OneShotSourceGoesAfterItsClipWhileALoopStays) {
    eng::Scene scene;
    Tools* tools = addTools(scene);
    tools->audioLoad["damage"] = silence(0.5);  // 30 steps
    tools->audioLoad["walk"] = silence(0.5);
    eng::Node* father = scene.createNode("player");

    eng::AudioSource* shot = tools->playAudio(father, 1, "damage", false, 0.3f);
    eng::AudioSource* steps = tools->playAudio(father, 1, "walk", true, 0.8f);
    // Fatal: the rest of the test tells the two sources apart by their pointers.
    ASSERT_NE(shot, steps) << "each call adds its own source";
    EXPECT_EQ(shot->node(), father);
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_FALSE(shot->loop());
    EXPECT_FLOAT_EQ(shot->volume(), 0.3f);
    EXPECT_EQ(shot->clip(), tools->audioLoad["damage"]);
    EXPECT_TRUE(steps->loop());
    EXPECT_FLOAT_EQ(steps->volume(), 0.8f);

    // Looks the sources up anew on each call. Once the one-shot is gone its pointer must not be
    // followed, so later checks compare lists of what is still there.
    auto sources = [father] {
        std::vector<eng::AudioSource*> found;
        father->getComponentsInChildren(found);
        return found;
    };
    // Half a second is 30 steps, so the source must survive 29 and be gone after one more.
    scene.advance(29);
    EXPECT_EQ(sources().size(), 2u);
    scene.advance(1);
    EXPECT_EQ(sources(), std::vector<eng::AudioSource*>{steps}) << "the one-shot source goes, its node stays";
    EXPECT_FALSE(father->isDestroying());
    // Ten times the loop's length, to show that reaching the end of the clip does not remove a
    // looping source.
    scene.advance(300);
    EXPECT_EQ(sources(), std::vector<eng::AudioSource*>{steps});
    EXPECT_TRUE(steps->isPlaying());
}

TEST(ToolsPlayAudio, UnknownNameOrEmptyClipFailsTheCaller) {
    eng::Scene scene;
    Tools* tools = addTools(scene);
    eng::Node* father = scene.createNode("enemy");
    // The name has no entry at all. The lookup fails before a source is added, as the next check
    // shows.
    EXPECT_THROW(tools->playAudio(father, 1, "heal", false, 1), std::out_of_range);
    EXPECT_EQ(father->getComponent<eng::AudioSource>(), nullptr);

    // A sound whose file was missing: a loop just plays nothing, a one-shot fails.
    tools->audioLoad["heal"] = nullptr;
    eng::AudioSource* quiet = tools->playAudio(father, 1, "heal", true, 1);
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_THROW(tools->playAudio(father, 1, "heal", false, 1), std::runtime_error);
    // After one step just the silent loop is left, so the failed one-shot leaves no source behind
    // on the node.
    scene.advance(1);
    std::vector<eng::AudioSource*> left;
    father->getComponentsInChildren(left);
    EXPECT_EQ(left, std::vector<eng::AudioSource*>{quiet});
}

TEST(ToolsTemplates, LoadsByNameAndCopiesIntoTheParentsSpace) {
    std::string pattern = (fs::temp_directory_path() / "danmu-templates-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;
    fs::create_directories(root / "templates/building");
    std::ofstream(root / "templates/building/wall.json")
        << R"({"name": "wall", "position": [500, 500], "children": [{"name": "brick", "position": [0, 10]}]})";
    std::ofstream(root / "templates/picture.png") << "a sprite, never decoded";
    {
        // The inner scope ends the scene first, then the store, and both before the folder is
        // removed. The scene holds a plain pointer to the store, so the store is declared first.
        eng::ResourceStore store(root);
        eng::Scene scene;
        scene.setService<eng::ResourceStore>(&store);
        Tools* tools = addTools(scene);

        const eng::Node* wall = tools->loadTemplate("building/wall");
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(tools->loadTemplate("building/wall"), wall) << "built once";
        // A name without a file and a name that climbs out of the template folder both give null;
        // a file of the wrong kind throws.
        EXPECT_EQ(tools->loadTemplate("building/door"), nullptr);
        EXPECT_EQ(tools->loadTemplate("../outside"), nullptr);
        EXPECT_THROW(tools->loadTemplate("picture"), eng::ResourceError);

        eng::Node* parent = scene.createNode("arena");
        // Offset, scale and rotation all differ from their defaults, so a copy that ignored one of
        // them would land in a different place.
        parent->setAnchoredPosition({200, -100});
        parent->setScale(2.0f);
        parent->setRotation(90.0f);
        eng::Node* copy = tools->setAObject(wall, parent, {30, -20});
        EXPECT_EQ(copy->parent(), parent);
        EXPECT_EQ(copy->name(), "wall(Clone)");
        EXPECT_EQ(copy->anchoredPosition(), eng::Vec2(30, -20)) << "the template's own position is replaced";
        EXPECT_NE(copy->find("brick"), nullptr);
        // A plain child with the same local position serves as the reference. Its offset (30, -20)
        // becomes (60, -40) by scale and is then turned with the parent, and the copy must end up
        // at the same point.
        eng::Node* placed = parent->createChild("placed");
        placed->setAnchoredPosition({30, -20});
        eng::Vec2 world = copy->worldPosition();
        EXPECT_NEAR(world.x, placed->worldPosition().x, 1e-3) << "moved, scaled and turned with its parent";
        EXPECT_NEAR(world.y, placed->worldPosition().y, 1e-3);
        EXPECT_THROW(tools->setAObject(nullptr, parent, {0, 0}), std::invalid_argument);
    }
    fs::remove_all(root);
}
