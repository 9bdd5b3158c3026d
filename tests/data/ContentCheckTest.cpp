// The shipped content against everything the game looks up in it: start-up's own check
// (ContentCheck) finds nothing, and the authors' rules that the game does not need hold too.
// Then every kind of broken content, made from the shipped content, is refused at start-up
// with its file, entry and fault.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "data/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/FontLibrary.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "title/startControl.h"
#include "ui/Tools.h"

using namespace danmu;
namespace fs = std::filesystem;

namespace {

// DANMU_SOURCE_DIR comes from the build, so the tests use the assets of the source tree. They are
// only read; broken variants are made in a temporary copy.
const fs::path kAssets = fs::path(DANMU_SOURCE_DIR) / "assets";

// Makes a new empty folder under the system's temporary folder. It does not go away on its own:
// the caller has to remove it.
fs::path freshFolder(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern has to be a writable string
    // ending in them, and it holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string readText(const fs::path& file) {
    // Binary mode keeps the bytes as they are, which matters because the broken-content test
    // writes this text back to restore a file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The game started on a resource folder up to its first update, with a save folder of its own.
struct Started {
    Started(const fs::path& assets, const fs::path& data) {
        fs::create_directories(data);
        GameSession::Config c;
        c.assets = assets;
        c.dataFolder = data;
        session = std::make_unique<GameSession>(c);
        // The title has to exist before the step that runs its first update; startError is read
        // only after both.
        session->buildTitle();
        session->scene().step();
    }
    // Borrowed from the session, so the reference must not outlive this object.
    startControl& title() const { return *session->title(); }
    std::unique_ptr<GameSession> session;
};

// One started game serves the whole suite, since the tests only read its tables and atlases.
// Faults are collected through require and reported together in TearDown, so one run lists all the
// wrong entries a test finds instead of stopping at the first.
class ShippedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The log is silenced for the start alone and speaks again during the tests.
        eng::Log::setQuiet(true);
        data = freshFolder("danmu-content");
        game = std::make_unique<Started>(kAssets, data / "save");
        eng::Log::setQuiet(false);
        // Both pointers are borrowed from game and dangle once TearDownTestSuite has reset it.
        tools = game->title().tools.get();
        store = &game->session->store();
    }
    static void TearDownTestSuite() {
        // The session goes before its save folder, so that it cannot use files that are being
        // deleted.
        game.reset();
        std::error_code ec;
        // With an error_code, remove_all does not throw on a file system error, so leftovers in
        // the temporary folder do not fail the suite.
        fs::remove_all(data, ec);
    }
    // GoogleTest builds a new fixture object for each test, so problems holds only the faults of
    // the test that has just ended. They are joined, one to a line, into a single failure.
    void TearDown() override {
        std::ostringstream out;
        for (const std::string& p : problems) out << "\n  " << p;
        EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << out.str();
    }

    // Record a problem unless the condition holds.
    void require(bool ok, const std::string& problem) {
        // The test goes on after a fault. Where the next line would dereference something that may
        // be null, an ASSERT is needed instead.
        if (!ok) problems.push_back(problem);
    }
    // Takes any table keyed by int whose records have an id. A bullet stored under 12 with the id
    // 21 would be reported as "bullet 12 has the id 21".
    template <typename Record>
    void requireIdsEqualKeys(const std::map<int, Record>& table, const std::string& tableName) {
        for (const auto& [k, record] : table)
            require(record.id == k, tableName + " " + std::to_string(k) + " has the id " + std::to_string(record.id));
    }

    static fs::path data;
    static std::unique_ptr<Started> game;
    static Tools* tools;
    static eng::ResourceStore* store;
    std::vector<std::string> problems;
};

// Static members declared in the class need a definition outside it. They stay empty or null until
// SetUpTestSuite fills them.
fs::path ShippedContent::data;
std::unique_ptr<Started> ShippedContent::game;
Tools* ShippedContent::tools = nullptr;
eng::ResourceStore* ShippedContent::store = nullptr;

}  // namespace

TEST_F(ShippedContent, StartUpFindsNothingWrongWithTheShippedContent) {
    EXPECT_EQ(game->title().startError(), "");
    // startError is one message, so the check is run again on the same tables and store to list
    // each problem it finds.
    for (const ContentError& e : danmu::ContentCheck(*tools, *store).problems()) problems.push_back(e.what());
}

TEST_F(ShippedContent, IdsEqualTheirKeys) {
    requireIdsEqualKeys(tools->bulletConfig, "bullet");
    requireIdsEqualKeys(tools->enemyConfig, "enemy");
    requireIdsEqualKeys(tools->buffConfig, "buff");
    requireIdsEqualKeys(tools->eventsConfig, "events");
    requireIdsEqualKeys(tools->keyConfig, "key");
    requireIdsEqualKeys(tools->tvPlayerConfig, "tvPlayer");
    requireIdsEqualKeys(tools->guideConfig, "guide");
}

TEST_F(ShippedContent, DanmuPiecesFitTheirPlaces) {
    // Goes through the pools and not the whole table: a danmu that is in no pool is not measured.
    for (const std::vector<int>& pool : tools->constRow().bulletPool) {
        for (int id : pool) {
            // at throws for an id without a record, which GoogleTest reports as a failure of this
            // test.
            const bullet& b = tools->bulletConfig.at(id);
            const std::vector<std::string> pieces = b.pieces();
            for (const std::string& piece : pieces) {
                // Pieces stand 30 units apart at a 30-unit font: next to another piece, one may be
                // one full-width character or two narrow ones wide, or they overlap on screen.
                float em = 0.0f;
                // The text is decoded into code points so that a character of several bytes is
                // measured once. At a font size of 1 the sum is in multiples of the font size: 1.0
                // fills a place of 30 units, and two full-width characters come to 2.0 and are
                // refused.
                for (char32_t cp : eng::RichText::decode(piece)) em += eng::FontLibrary::estimatedAdvance(cp, 1.0f);
                // A danmu of a single piece has no neighbour to overlap, so its width is not
                // limited.
                require(pieces.size() == 1 || em <= 1.0f, "danmu " + std::to_string(id) + ": the piece \"" + piece +
                                                              "\" is wider than its place (\"" + b.word + "\")");
            }
        }
    }
}

TEST_F(ShippedContent, EveryEnemyProjectileHasItsPicture) {
    // The projectile templates "bullet/" + name come with the enemies' attacks; until then the
    // name must at least have its picture.
    std::shared_ptr<const eng::SpriteAtlas> bullets = store->atlas("image/game/bullets");
    // The loop below dereferences the atlas, so a missing one has to end the test here.
    ASSERT_TRUE(bullets);
    // The projectile's name is also the name of its sprite, so it is looked up as it stands.
    for (const auto& [id, e] : tools->enemyConfig)
        require(bullets->contains(e.bullet),
                "no sprite \"" + e.bullet + "\" for the projectile of enemy " + std::to_string(id));
}

namespace {

using nlohmann::json;
// A change to one file of the copy: its text in, the new text out, nothing to remove it.
using Edit = std::function<std::optional<std::string>(std::string)>;

// An edit of a table or other JSON file, through its parsed document.
Edit edited(std::function<void(json&)> change) {
    // The file is written anew from the parsed document: spacing and the order of members may
    // change, and a member name cannot occur twice. Cases about a doubled name or a fault at a
    // certain line and column therefore use replaced, which leaves the rest of the text alone.
    return [change](std::string text) -> std::optional<std::string> {
        json document = json::parse(text);
        change(document);
        return document.dump(2);
    };
}
// The text with its first occurrence of from replaced by to.
Edit replaced(std::string from, std::string to) {
    return [from, to](std::string text) -> std::optional<std::string> {
        size_t at = text.find(from);
        // Without this a changed asset would leave the file unbroken, and the case would fail
        // later with a message that says nothing about the cause.
        if (at == std::string::npos) throw std::runtime_error("the shipped file has no " + from);
        return text.replace(at, from.size(), to);
    };
}
// The empty optional tells the test loop to delete the file.
Edit removed() {
    return [](std::string) -> std::optional<std::string> { return std::nullopt; };
}
// Ignores the old text, so it also serves for files that are not shipped, such as
// templates/building/broken.json.
Edit written(std::string text) {
    return [text](std::string) -> std::optional<std::string> { return text; };
}
// Drop the element of an array equal to value.
void erase(json& array, const json& value) {
    // Only the first equal element goes; an array without one stays as it is.
    for (auto it = array.begin(); it != array.end(); ++it)
        if (*it == value) {
            // Erasing invalidates the iterator, so the function has to leave the loop at once.
            array.erase(it);
            return;
        }
}

}  // namespace

TEST(BrokenContent, StartUpRefusesEachNamingFileEntryAndFault) {
    struct Case {
        const char* file;  // under the resource folder
        Edit edit;
        std::string message;  // "{a}" stands for the resource folder; a final '*' matches any rest
    };
    const std::string c = "{a}/config/const.json: /0/";
    const Case cases[] = {
        // Keys other tables and the code look up.
        {"config/const.json", edited([](json& j) { j["0"]["keyPool"].push_back(99); }),
         c + "keyPool/28: expected a keycap id of {a}/config/key.json, got 99"},
        {"config/const.json", edited([](json& j) { j["0"]["keyPool"].push_back(5); }),
         c + "keyPool/28: expected each keycap once, got 5 a second time"},
        {"config/enemy.json", edited([](json& j) { j.erase("3"); }),
         "{a}/config/enemy.json: /3: expected a boss (bosses 1 to 9 are drawn), got no such record"},
        {"config/enemy.json", edited([](json& j) { j.erase("107"); }),
         "{a}/config/enemy.json: /107: expected an ordinary hater (haters 101 to 109 are drawn), got no such record"},
        {"config/enemy.json", edited([](json& j) { j["4"]["type"] = 0; }),
         "{a}/config/enemy.json: /4/type: expected 1 (a boss), got 0"},
        {"config/enemy.json", edited([](json& j) { j["105"]["type"] = 1; }),
         "{a}/config/enemy.json: /105/type: expected a type other than 1 (an ordinary hater), got 1"},
        {"config/enemy.json", edited([](json& j) { j["106"]["attr"]["bloodMax"] = 0; }),
         "{a}/config/enemy.json: /106/attr/bloodMax: expected a self-esteem of at least 1, got 0"},
        {"config/enemy.json", edited([](json& j) { j["104"]["bullet"] = "bullet99"; }),
         "{a}/config/enemy.json: /104/bullet: expected a projectile name whose template \"bullet/bullet99\" carries "
         "an enemyBullet, got \"bullet99\" (no such template)"},
        {"config/enemy.json", edited([](json& j) { j["5"]["attackType"] = 8; }),
         "{a}/config/enemy.json: /5/attackType: expected an attack type from -9 to 7, got 8"},
        {"config/const.json", edited([](json& j) { j["0"]["commonBuffPool"].push_back(999); }),
         c + "commonBuffPool/33: expected a buff id of {a}/config/buff.json, got 999"},
        {"config/const.json", edited([](json& j) { j["0"]["commonBuffPool"] = json::array(); }),
         c + "commonBuffPool: expected at least one buff to draw, got none"},
        {"config/const.json", edited([](json& j) { j["0"]["badBuffPool"].push_back(99); }),
         c + "badBuffPool/20: expected a buff id of {a}/config/buff.json, got 99"},
        {"config/const.json", edited([](json& j) {
             j["0"]["badBuffPool"] = {102, 103, 102};
         }),
         c + "badBuffPool: expected a buff other than 102 and 103 (the draws skip them), got none"},
        {"config/buff.json", edited([](json& j) { j.erase("2"); }),
         "{a}/config/buff.json: /2: expected a boss-room reward buff, got no such record"},
        {"config/buff.json", edited([](json& j) { j.erase("103"); }),
         "{a}/config/buff.json: /103: expected a buff of the haters at every station, got no such record"},
        {"config/buff.json", edited([](json& j) { j["3"]["effect"] = {3}; }),
         "{a}/config/buff.json: /3/effect: expected [effect code, amount], got 1"},
        {"config/events.json", edited([](json& j) {
             j["0"]["effect"][0][1] = {4, 777};
         }),
         "{a}/config/events.json: /0/effect/0/1/1: expected a buff id of {a}/config/buff.json (code 4 grants it), got "
         "777"},
        {"config/events.json", edited([](json& j) { j["0"]["chooseDes"].push_back("不了"); }),
         "{a}/config/events.json: /0/chooseDes: expected 1 captions, one per answer, got 2"},
        {"config/events.json", edited([](json& j) { j["0"]["effect"][0][0] = {3}; }),
         "{a}/config/events.json: /0/effect/0/0: expected [code, value], got 1"},
        {"config/guide.json", edited([](json& j) { j.erase("16"); }),
         "{a}/config/guide.json: /16: expected a tutorial step the game starts, got no such record"},
        {"config/guide.json", edited([](json& j) { j["29"]["next"] = 99; }),
         "{a}/config/guide.json: /29/next: expected a step of {a}/config/guide.json or -1 (the end), got 99"},
        {"config/guide.json", edited([](json& j) { j.erase("0"); }),
         "{a}/config/guide.json: /0: expected a tutorial step the game starts, got no such record"},
        {"config/guide.json", edited([](json& j) { j.erase("28"); }),
         "{a}/config/guide.json: /28: expected a tutorial step the game starts, got no such record"},
        {"config/guide.json", edited([](json& j) { j["23"]["next"] = 22; }),
         "{a}/config/guide.json: /22/next: expected a chain that ends at -1, got a cycle back to step 22"},
        {"config/guide.json", edited([](json& j) { j["18"]["next"] = 18; }),
         "{a}/config/guide.json: /18/next: expected a chain that ends at -1, got a cycle back to step 18"},
        {"config/guide.json", edited([](json& j) { j["24"]["effect"] = "continueBuf"; }),
         "{a}/config/guide.json: /24/effect: expected empty or one of start, stepMode, continueBattle, continueBuff, "
         "openUp, end, got \"continueBuf\""},
        {"config/guide.json", edited([](json& j) { j["12"]["talkPos"] = {5}; }),
         "{a}/config/guide.json: /12/talkPos: expected [x, y], got 1 numbers"},
        // Tables drawn by a number below their count.
        {"config/tvPlayer.json", written("{}"),
         "{a}/config/tvPlayer.json: expected at least one record (one is drawn at random), got none"},
        {"config/tvPlayer.json", edited([](json& j) { j.erase("0"); }),
         "{a}/config/tvPlayer.json: /1: expected the key 0 (keys run 0 to N - 1), got the key 1"},
        {"config/events.json", edited([](json& j) { j.erase("5"); }),
         "{a}/config/events.json: /6: expected the key 5 (keys run 0 to N - 1), got the key 6"},
        // Counts and ranges.
        {"config/const.json", edited([](json& j) { j["0"]["bulletPool"] = json::array({j["0"]["bulletPool"][0]}); }),
         c + "bulletPool: expected 7 pools (danmu of 1 to 7 pieces), got 1"},
        {"config/const.json", edited([](json& j) { j["0"]["bulletPool"][3] = json::array(); }),
         c + "bulletPool/3: expected at least one danmu of 4 pieces, got none"},
        {"config/const.json", edited([](json& j) { j["0"]["bulletPool"][0].push_back(999); }),
         c + "bulletPool/0/10: expected a danmu id of {a}/config/bullet.json, got 999"},
        {"config/const.json", edited([](json& j) { j["0"]["bulletPool"][2].push_back(11); }),
         R"({a}/config/bullet.json: /11/word: expected 3 pieces (the danmu is in bulletPool 2), got "前,排" of 2 pieces)"},
        {"config/bullet.json", edited([](json& j) { j["11"]["word"] = "前,"; }),
         R"({a}/config/bullet.json: /11/word: expected pieces that are not empty and hold no < or >, got "前,")"},
        {"config/const.json", edited([](json& j) { j["0"]["stationName"] = json::array({j["0"]["stationName"][0]}); }),
         c + "stationName: expected at least 4 station names (stage mode draws 4 distinct), got 1"},
        {"config/const.json", edited([](json& j) { j["0"]["stationName"][2] = {"热搜榜"}; }),
         c + "stationName/2: expected [station name, counter word], got 1"},
        {"config/const.json", edited([](json& j) { j["0"]["enemyNum"][0][0] = 7; }),
         c + "enemyNum/0/0: expected an enemy count from 1 to 6 (the layouts in formation), got 7"},
        {"config/const.json", edited([](json& j) { j["0"]["enemyNum"][4][3] = 0; }),
         c + "enemyNum/4/3: expected an enemy count from 1 to 6 (the layouts in formation), got 0"},
        {"config/const.json", edited([](json& j) { j["0"]["enemyNum"].erase(4); }),
         c + "enemyNum: expected 5 rows (stations 1 to 4, then every later station), got 4"},
        {"config/const.json", edited([](json& j) { j["0"]["formation"] = json::array({j["0"]["formation"][0]}); }),
         c + "formation: expected layouts for 1 and 2 enemies (the bosses come alone or as a pair), got 1"},
        {"config/const.json", edited([](json& j) { j["0"]["formation"][1] = json::array(); }),
         c + "formation/1: expected at least one layout for 2 enemies, got none"},
        {"config/const.json", edited([](json& j) { j["0"]["formation"][2][1].erase(0); }),
         c + "formation/2/1: expected 3 positions, got 2"},
        {"config/const.json", edited([](json& j) { j["0"]["lossDesPool"] = json::array(); }),
         c + "lossDesPool: expected at least one end text to draw, got none"},
        {"config/key.json", edited([](json& j) { j["3"]["quality"] = 3; }),
         "{a}/config/key.json: /3/quality: expected -1 (not owned), 0, 1 or 2, got 3"},
        {"config/key.json", edited([](json& j) {
             j["2"]["sEffect"] = {5, 1, 2, 3};
         }),
         "{a}/config/key.json: /2/sEffect/0: expected a bonus kind 0 (attack), 1 (self-esteem) or 2 (likes), got 5"},
        {"config/key.json", edited([](json& j) {
             j["4"]["sEffect"] = {1, 2};
         }),
         "{a}/config/key.json: /4/sEffect: expected [bonus kind, bonus at quality 0, 1, 2], got 2"},
        // Sounds and pictures.
        {"config/const.json", edited([](json& j) { erase(j["0"]["voicePool"], "click"); }),
         c + R"(voicePool: expected the sound "click" (the game plays it), got a pool without it)"},
        {"config/const.json", edited([](json& j) { j["0"]["voicePool"].push_back("fanfare"); }),
         c + "voicePool/21: expected a sound file voice/fanfare.ogg or .wav, got no such file"},
        {"voice/walk.wav", removed(),
         c + "voicePool/6: expected a sound file voice/walk.ogg or .wav, got no such file"},
        {"config/enemy.json", edited([](json& j) { j["101"]["bulletVoice"] = "enemyShot9"; }),
         R"({a}/config/enemy.json: /101/bulletVoice: expected a sound of voicePool, got "enemyShot9")"},
        {"config/enemy.json", edited([](json& j) { j["102"]["face"] = "face999"; }),
         R"({a}/config/enemy.json: /102/face: expected a sprite of image/face/face, got "face999")"},
        {"config/buff.json", edited([](json& j) { j["3"]["image"] = "buff_e99"; }),
         R"({a}/config/buff.json: /3/image: expected a sprite of image/buff/buff, got "buff_e99")"},
        {"image/qita/qita.atlas.json", edited([](json& j) { j["sprites"].erase("likeNpc"); }),
         R"({a}/image/qita/qita.png: expected the sprite "likeNpc" (the game shows it), got an atlas without it)"},
        // Every JSON through the one reader.
        {"config/enemy.json", replaced(R"("bloodMax": 220)", R"("bloodMax": 1e309)"),
         "{a}/config/enemy.json:9:19: number overflow parsing '1e309'"},
        {"image/face/face.atlas.json",
         replaced(R"("face1": {"rect": [2, 2, 180, 180]},)",
                  R"("face1": {"rect": [2, 2, 180, 180]}, "face1": {"rect": [2, 2, 18, 18]},)"),
         R"({a}/image/face/face.atlas.json: /sprites/face1: expected each member name once, got "face1" a second time)"},
        // Templates, every one built at start-up.
        {"templates/tips.json", replaced(R"("name": "tips",)", R"("name": "tips", "name": "tip",)"),
         R"({a}/templates/tips.json: /name: expected each member name once, got "name" a second time)"},
        {"templates/dialog.json", [](std::string text) -> std::optional<std::string> { return text.substr(0, 40); },
         "{a}/templates/dialog.json:*"},
        {"templates/building/broken.json", written(R"({"components": [{"type": "Nope"}]})"),
         R"({a}/templates/building/broken.json: /components/0/type: expected a registered component type, got "Nope")"},
        {"templates/building/wall.json", edited([](json& j) {
             j["children"].push_back({{"name", "stone"}});
         }),
         "{a}/templates/building/wall.json: /children/5 (stone): expected a child with a build component, got none"},
        {"templates/building/door.json", edited([](json& j) { j["children"][2].erase("components"); }),
         "{a}/templates/building/door.json: /children/2 (b2)/connectDoor: expected the partner door, got nothing"},
        {"templates/my tip.json", written("{}"),
         R"({a}/templates/my tip.json: expected a template name of letters, digits, _ and - between /, got "my tip")"},
        {"templates/word.json", removed(),
         R"({a}/templates/word.json: expected the template "word" (the game loads it), got no such file)"},
        // Templates with every part the code reads from them.
        {"templates/word.json", edited([](json& j) { j["components"] = json::array(); }),
         "{a}/templates/word.json: expected a word component on the template's root (the game reads it), got none"},
        {"templates/dialog.json", edited([](json& j) { j["children"][2].erase("components"); }),
         R"({a}/templates/dialog.json: expected a Text component on "des" (the game reads it), got none)"},
        {"templates/bloodTip.json", edited([](json& j) { j["components"] = json::array(); }),
         "{a}/templates/bloodTip.json: expected a Text component on the template's root or under it (the game reads "
         "it), got none"},
        {"templates/guideLayer.json", replaced(R"("name": "guideLight")", R"("name": "guideLamp")"),
         R"({a}/templates/guideLayer.json: expected the node "guideLight" (the game reads it), got no such node)"},
    };

    eng::Log::setQuiet(true);
    const fs::path root = freshFolder("danmu-broken");
    const fs::path assets = root / "assets";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    const std::string a = assets.generic_string();
    int run = 0;
    for (const Case& k : cases) {
        std::string expected = k.message;
        for (size_t at = expected.find("{a}"); at != std::string::npos; at = expected.find("{a}", at + a.size()))
            expected.replace(at, 3, a);
        SCOPED_TRACE(expected);
        const fs::path file = assets / k.file;
        const bool existed = fs::exists(file);
        const std::string original = existed ? readText(file) : std::string();
        fs::create_directories(file.parent_path());
        if (std::optional<std::string> text = k.edit(original)) {
            std::ofstream(file, std::ios::binary) << *text;
        } else {
            fs::remove(file);
        }

        const fs::path data = root / ("save" + std::to_string(run++));
        {
            Started game(assets, data);
            const std::string& message = game.title().startError();
            if (expected.ends_with('*'))
                EXPECT_EQ(message.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << message;
            else EXPECT_EQ(message, expected);
            // On screen, and nothing of the profile written.
            eng::Node* shown = game.session->scene().find("fatal/back/message");
            ASSERT_NE(shown, nullptr);
            ASSERT_NE(shown->getComponent<eng::Text>(), nullptr);
            EXPECT_NE(shown->getComponent<eng::Text>()->text().find(message), std::string::npos);
            EXPECT_FALSE(game.session->save().exists("startState"));
        }

        if (existed) {
            std::ofstream(file, std::ios::binary) << original;
        } else {
            fs::remove(file);
        }
    }
    eng::Log::setQuiet(false);
    std::error_code ec;
    fs::remove_all(root, ec);
}
