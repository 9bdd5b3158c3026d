/*
 * Runs Tools against small JSON tables written to a temporary folder, and checks both what loads
 * and the exact error when something does not. A Sandbox ties the pieces together: it writes a
 * valid set of tables, opens a ResourceStore on the folder, registers it with a scene and adds the
 * Tools under test. A test then overwrites or removes files and calls a loader. errorOf turns the
 * expected throw into a value whose file, pointer and wording can be compared. Records left in the
 * tables afterwards show how far a stopped load got.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/ContentError.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resource/ResourceStore.h"
#include "ui/Tools.h"

using namespace danmu;
namespace fs = std::filesystem;

namespace {

// The table names in the order loadAllJson reads them.
const std::array<const char*, 8> kTables = {"bullet", "enemy", "const", "buff", "events", "key", "tvPlayer", "guide"};

// Makes a fresh folder name for one sandbox.
fs::path freshFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and the same string holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "danmu-tables-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A resource folder of its own, with one small valid record in every table, and a scene
// whose Tools loads from it.
class Sandbox {
public:
    // The store is built from root, so root has to be initialised first; the declaration order of
    // the members guarantees that, not the order of this list.
    Sandbox() : root(freshFolder()), store(root) {
        eng::Log::setQuiet(true);
        write("config/bullet.json", R"({"1": {"id": 1, "word": "a,b"}})");
        write("config/enemy.json", R"({"1": {"id": 1, "type": 1}})");
        write("config/const.json", R"({"0": {"voicePool": []}})");
        write("config/buff.json", R"({"0": {"id": 0}})");
        write("config/events.json", R"({"0": {"id": 0}})");
        write("config/key.json", R"({"1": {"id": 1}})");
        write("config/tvPlayer.json", R"({"0": {"id": 0}})");
        write("config/guide.json", R"({"0": {"id": 0, "next": -1}})");
        // The store is registered before Tools is created and before a loader runs, since Tools is
        // given no other way to reach these files.
        scene.setService<eng::ResourceStore>(&store);
        tools = scene.createNode("tools")->addComponent<Tools>();
    }
    // The body runs before the members are destroyed, so the folder goes while the scene and the
    // store still exist. The error_code overload keeps a failed removal from throwing out of a
    // destructor.
    ~Sandbox() {
        eng::Log::setQuiet(false);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Replaces the whole file if it exists. The stream is a temporary, closed at the end of its
    // statement, so the text is on disk before the next loader call. Binary mode keeps line breaks
    // as given, which the line number of a syntax error relies on.
    void write(const std::string& name, const std::string& text) {
        fs::path file = root / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Brings in a real asset under the same relative name, for tests that need content which
    // actually decodes. An earlier file of that name is overwritten.
    void copyShipped(const std::string& name) {
        fs::path file = root / name;
        fs::create_directories(file.parent_path());
        fs::copy_file(fs::path(DANMU_SOURCE_DIR) / "assets" / name, file, fs::copy_options::overwrite_existing);
    }
    // Forward slashes on purpose: the result is compared as text with the file name inside an
    // error.
    std::string file(const std::string& name) const { return (root / name).generic_string(); }
    // How many records each table holds, in loading order.
    std::array<size_t, 8> sizes() const {
        // This order must stay that of kTables, because the broken-table test uses one index for
        // both arrays.
        return {tools->bulletConfig.size(),   tools->enemyConfig.size(),  tools->constConfig.size(),
                tools->buffConfig.size(),     tools->eventsConfig.size(), tools->keyConfig.size(),
                tools->tvPlayerConfig.size(), tools->guideConfig.size()};
    }

    // Declaration order matters here. The store needs root at construction, and the scene, which
    // holds a plain pointer to the store and owns the Tools node, is destroyed before the store.
    fs::path root;
    eng::ResourceStore store;
    eng::Scene scene;
    Tools* tools = nullptr;
};

// Runs f, which must throw a ContentError, and hands the error back.
template <typename F>
ContentError errorOf(F&& f) {
    // An exception of another type is not caught and fails the test by itself. When nothing is
    // thrown, a non-fatal failure is recorded and an error with empty fields comes back, so the
    // caller's comparisons still run.
    try {
        f();
    } catch (const ContentError& e) {
        return e;
    }
    ADD_FAILURE() << "no ContentError";
    return ContentError("", "", "", "");
}

}  // namespace

// Each case breaks one table of an otherwise valid set. The error must match in all four parts and
// in its assembled message, and the table sizes must show that loading went in order and stopped
// at the broken one.
TEST(Tables, BrokenTableStopsLoadingThereNamingFilePathExpectedAndFound) {
    struct Case {
        const char* table;  // the table broken
        const char* text;   // its new text; nullptr removes the file
        // Path from the top of the table to the bad value, with array positions counted from 0;
        // empty when the whole document is at fault.
        const char* pointer;
        const char* expected;
        const char* found;  // the start of what was found
    };
    // The nested cases pin down how the path is built. In the formation value [[[[1, 2]], [[3,
    // "4"]]]] the string sits at outer 0, then 1, then 0, then 1, which gives
    // /0/formation/0/1/0/1. The number cases separate kind from range: 1.0 is a number but no
    // integer, while 3000000000 is an integer too large for an int. A key such as "01" is refused
    // although it could be read as 1.
    const Case cases[] = {
        {"enemy", R"({"105": {"attr": {"damage": "7"}}})", "/105/attr/damage", "integer", "string"},
        {"enemy", R"({"1": {"attr": 5}})", "/1/attr", "object", "integer"},
        {"bullet", R"({"1": {"word": 5}})", "/1/word", "string", "integer"},
        {"bullet", R"({"99999999999": {}})", "/99999999999", "a decimal integer key that fits an int",
         "\"99999999999\""},
        {"const", R"({"0": {"formation": [[[[1, 2]], [[3, "4"]]]]}})", "/0/formation/0/1/0/1", "integer", "string"},
        {"const", R"({"0": {"bulletPool": [[1], 2]}})", "/0/bulletPool/1", "array", "integer"},
        {"const", R"({"0": {"stationName": [["评论区", 3]]}})", "/0/stationName/0/1", "string", "integer"},
        {"buff", R"({"3": {"effect": [0, true]}})", "/3/effect/1", "number", "boolean"},
        {"buff", R"({"3": {"effect": [0, 1e39]}})", "/3/effect/1", "number that fits a float", "1e+39"},
        {"events", R"({"x1": {}})", "/x1", "a decimal integer key that fits an int", "\"x1\""},
        {"events", R"({"01": {}})", "/01", "a decimal integer key that fits an int", "\"01\""},
        {"events", R"({"0": {"chooseDes": "好的"}})", "/0/chooseDes", "array", "string"},
        {"events", R"({"0": {"effect": [[[0, 0], [3, 40.5]]]}})", "/0/effect/0/1/1", "integer", "number"},
        {"key", R"({"1": {"quality": 1.0}})", "/1/quality", "integer", "number"},
        {"key", R"({"2": {"quality": 3000000000}})", "/2/quality", "integer that fits an int", "3000000000"},
        {"tvPlayer", R"({"0": "hi"})", "/0", "object", "string"},
        {"guide", R"([])", "", "object", "array"},
        {"guide", R"({"0": {"next": null}})", "/0/next", "integer", "null"},
        {"guide", nullptr, "", "JSON text", "no such file"},
        {"buff", R"({"5": {"id": 5}, "6": {}, "5": {"id": 6}})", "/5", "each member name once", "\"5\" a second time"},
        {"const", R"({"0": {"stationName": [["a", "b"]], "formation": [[[[1, 2]]], [{"x": 1, "x": 2}]]}})",
         "/0/formation/1/0/x", "each member name once", "\"x\" a second time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + (c.text ? c.text : "(removed)"));
        // A new sandbox for each case, so that the tables start empty and the other seven files
        // are valid again.
        Sandbox box;
        std::string file = box.file(std::string("config/") + c.table + ".json");
        if (c.text) {
            box.write(std::string("config/") + c.table + ".json", c.text);
        } else {
            fs::remove(file);
        }
        ContentError e = errorOf([&] { box.tools->loadAllJson(); });
        EXPECT_EQ(e.file(), file);
        EXPECT_EQ(e.pointer(), c.pointer);
        EXPECT_EQ(e.expected(), c.expected);
        EXPECT_EQ(e.found(), c.found);
        std::string where = *c.pointer ? std::string(": ") + c.pointer : "";
        EXPECT_EQ(std::string(e.what()), file + where + ": expected " + c.expected + ", got " + c.found);

        // Finds the broken table's place in loading order; the loop ends because the cases name
        // tables from kTables. For "const" it gives 2, so bullet and enemy must hold one record
        // and the six from const on none.
        size_t broken = 0;
        while (std::string(kTables[broken]) != c.table) ++broken;
        std::array<size_t, 8> got = box.sizes();
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], i < broken ? 1u : 0u)
                << kTables[i] << ": the tables before the broken one load, the rest stay empty";
    }
}

TEST(Tables, SyntaxErrorsAndTablesOfAnotherKindStopLoadingToo) {
    Sandbox box;
    box.write("config/events.json", "{\"0\": {\"id\": 0},\n \"1\": }");
    ContentError syntax = errorOf([&] { box.tools->loadAllJson(); });
    EXPECT_EQ(syntax.file(), box.file("config/events.json"));
    EXPECT_EQ(syntax.line(), 2);
    EXPECT_THAT(syntax.what(), ::testing::StartsWith(syntax.file() + ":2:"));
    EXPECT_THAT(syntax.found(), ::testing::HasSubstr("syntax error"));
    EXPECT_EQ(box.tools->buffConfig.size(), 1u);
    EXPECT_TRUE(box.tools->eventsConfig.empty());

    // A picture where the TV lines should be: the store names the file it found.
    box.write("config/events.json", R"({"0": {}})");
    // The JSON file has to go first: tables are asked for without an extension, and the picture
    // should be the one file left under that name.
    fs::remove(box.root / "config/tvPlayer.json");
    box.write("config/tvPlayer.png", "not decoded");
    // The same Tools loads again after its failed attempt. The repaired events table passes this
    // time, so loading gets as far as tvPlayer.
    ContentError kind = errorOf([&] { box.tools->loadAllJson(); });
    EXPECT_EQ(kind.file(), box.file("config/tvPlayer.png"));
    EXPECT_EQ(kind.expected(), "JSON text");
    EXPECT_EQ(kind.found(), "single sprite");
    EXPECT_FALSE(box.tools->getJsonFile("config/tvPlayer"));
    // The raw text comes back exactly as written, not parsed and printed again.
    EXPECT_EQ(box.tools->getJsonFile("config/events"), R"({"0": {}})");
}

TEST(Tables, AbsentFieldsKeepStartingValuesAndUnknownFieldsAreAllowed) {
    Sandbox box;
    // Record 1 leaves out quality to show its starting value; record 2 sets it and carries a field
    // the loader does not know.
    box.write("config/key.json", R"({
        "1": {"id": 1, "k": "Esc", "sEffect": [1, 6, 12, 18]},
        "2": {"id": 2, "k": "F", "sEffect": [0, 1, 2, 3], "quality": 2, "note": ["kept", {"any": 1}]}})");
    // Record 101 mixes given, absent and unknown attributes and gives an integer for a float
    // field. Record -3 shows that negative keys are accepted and that id may be missing.
    box.write("config/enemy.json", R"({
        "101": {"id": 101, "attr": {"bloodMax": 50, "damage": 6, "bloodNow": 0, "armour": 3},
                "bulletScale": 2, "bulletVoice": "enemyShot1"},
        "-3": {"attr": {"bloodNow": 30, "shotSpeed": 0.5}}})");
    box.write("config/const.json", R"({"0": {"formation": [[[[400, 60]]], [[[380, 150], [380, -150]]]],
        "stationName": [["评论区", "楼"]], "bulletPool": [[1], []]}})");
    box.write("config/guide.json", R"({})");
    box.tools->loadAllJson();

    const key& plain = box.tools->keyConfig.at(1);
    EXPECT_EQ(plain.quality, -1) << "a keycap without quality is not owned";
    EXPECT_EQ(plain.k, "Esc");
    EXPECT_EQ(plain.sEffect, (std::vector<int>{1, 6, 12, 18}));
    EXPECT_EQ(box.tools->keyConfig.at(2).quality, 2);

    const enemy& hater = box.tools->enemyConfig.at(101);
    EXPECT_EQ(hater.attr.bloodMax, 50);
    EXPECT_EQ(hater.attr.damage, 6);
    EXPECT_EQ(hater.attr.bloodNow, 0) << "0 means: start at bloodMax";
    EXPECT_FLOAT_EQ(hater.attr.moveSpeed, 300.0f);
    EXPECT_FLOAT_EQ(hater.attr.shotSpeed, 1.0f);
    EXPECT_FLOAT_EQ(hater.attr.shotSpeedBase, 1.0f);
    EXPECT_EQ(hater.attr.wordNum, 2);
    EXPECT_FLOAT_EQ(hater.attr.scale, 1.0f);
    EXPECT_FLOAT_EQ(hater.bulletScale, 2.0f) << "an integer where a float is expected";
    EXPECT_EQ(hater.type, 0);
    EXPECT_EQ(hater.face, "");
    const enemy& negative = box.tools->enemyConfig.at(-3);
    EXPECT_EQ(negative.attr.bloodNow, 30);
    EXPECT_FLOAT_EQ(negative.attr.shotSpeed, 0.5f);

    const constData& row = box.tools->constRow();
    // Fatal, because the next check indexes the second entry. formation[1][0][1] is the second
    // pair of that entry's first group, {380, -150}.
    ASSERT_EQ(row.formation.size(), 2u);
    EXPECT_EQ(row.formation[1][0][1], (std::vector<int>{380, -150}));
    EXPECT_EQ(row.stationName[0][1], "楼");
    EXPECT_EQ(row.bulletPool, (std::vector<std::vector<int>>{{1}, {}}));
    EXPECT_TRUE(row.voicePool.empty());
    EXPECT_TRUE(box.tools->guideConfig.empty()) << "an empty table is a table";
    EXPECT_EQ(box.tools->bulletConfig.at(1).word, "a,b");
}

// The table itself loads with a row under 1, since any int key is valid there. The failure comes
// later, from the two calls that need row 0.
TEST(Tables, ConstantRowUnderKeyOneIsNoConstantRow) {
    Sandbox box;
    box.write("config/const.json", R"({"1": {"voicePool": ["click"]}})");
    box.tools->loadAllJson();
    EXPECT_EQ(box.tools->constConfig.count(1), 1u);
    std::string file = box.file("config/const.json");
    // loadAllAudio reads its list from the same row, so it must fail with the same error as
    // constRow, and before it adds an entry.
    for (ContentError e : {errorOf([&] { box.tools->constRow(); }), errorOf([&] { box.tools->loadAllAudio(); })}) {
        EXPECT_EQ(e.file(), file);
        EXPECT_EQ(e.pointer(), "/0");
        EXPECT_EQ(e.expected(), "the constant row under key 0");
    }
    EXPECT_TRUE(box.tools->audioLoad.empty());
}

TEST(Tables, SoundsLoadInOrderUntilANameIsGivenTwice) {
    Sandbox box;
    box.copyShipped("voice/click.wav");
    box.write("voice/note.json", "{}");  // not a sound: left empty
    // Positions 0 to 4: click loads, walk has no file, note is not a sound, the second click stops
    // the load, and win is never reached. Hence the pointer /0/voicePool/3 and three entries.
    box.write("config/const.json", R"({"0": {"voicePool": ["click", "walk", "note", "click", "win"]}})");
    box.tools->loadAllJson();
    ContentError e = errorOf([&] { box.tools->loadAllAudio(); });
    EXPECT_EQ(e.pointer(), "/0/voicePool/3");
    EXPECT_THAT(e.what(), ::testing::HasSubstr("\"click\""));
    ASSERT_EQ(box.tools->audioLoad.size(), 3u) << "loaded up to the second \"click\"";
    ASSERT_NE(box.tools->audioLoad.at("click"), nullptr);
    EXPECT_GT(box.tools->audioLoad.at("click")->length(), 0.0);
    EXPECT_EQ(box.tools->audioLoad.at("walk"), nullptr) << "a missing file leaves an empty entry";
    EXPECT_EQ(box.tools->audioLoad.at("note"), nullptr);
    // An absent entry differs from an empty one: walk and note are present with a null clip, while
    // win was never added.
    EXPECT_EQ(box.tools->audioLoad.count("win"), 0u);
}

// Three situations side by side: qita has its picture and atlas description, face has a picture
// alone, and buff has no file. The last two leave a null image and do not throw.
TEST(Tables, AtlasesOfAnotherKindOrMissingStayEmpty) {
    Sandbox box;
    box.copyShipped("image/qita/qita.png");
    box.copyShipped("image/qita/qita.atlas.json");
    box.write("image/face/face.png", "a single sprite, never decoded");
    box.tools->loadAllSprite();
    EXPECT_EQ(box.tools->faceImage, nullptr);
    EXPECT_EQ(box.tools->buffImage, nullptr);
    ASSERT_NE(box.tools->qitaImage, nullptr);
    EXPECT_TRUE(box.tools->qitaImage->contains("fire"));
}
