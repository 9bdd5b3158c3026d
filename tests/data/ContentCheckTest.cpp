// The shipped content against everything the game looks up in it: key sets, cross-references
// between tables, atlases and sounds. Each test lists every problem it finds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/Tools.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/ui/RichText.h"

using namespace danmu;

namespace {

// The pieces of a danmu text, split at every "," (empty pieces count).
std::vector<std::string> piecesOf(const std::string& word) {
    std::vector<std::string> pieces(1);
    for (char c : word) {
        if (c == ',') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& problems) {
    std::ostringstream out;
    for (const std::string& p : problems) out << "\n  " << p;
    return out.str();
}

class ContentCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        store = std::make_unique<eng::ResourceStore>(std::string(DANMU_SOURCE_DIR) + "/assets");
        scene = std::make_unique<eng::Scene>();
        scene->setService<eng::ResourceStore>(store.get());
        tools = scene->createNode("tools")->addComponent<Tools>();
        tools->loadAllJson();
        tools->loadAllSprite();
        tools->loadAllAudio();
    }
    static void TearDownTestSuite() {
        scene.reset();
        store.reset();
    }
    void TearDown() override { EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << joined(problems); }

    // Record a problem unless the condition holds.
    void require(bool ok, const std::string& problem) {
        if (!ok) problems.push_back(problem);
    }
    template <typename Record>
    void requireKey(const std::map<int, Record>& table, int key, const std::string& tableName, const std::string& why) {
        require(table.count(key) == 1, tableName + " has no key " + std::to_string(key) + " (" + why + ")");
    }
    template <typename Record>
    void requireKeysFromZero(const std::map<int, Record>& table, const std::string& tableName) {
        int expected = 0;
        for (const auto& entry : table) {
            if (entry.first != expected) {
                problems.push_back(tableName + ": keys must run 0 to N - 1, found " + std::to_string(entry.first) +
                                   " where " + std::to_string(expected) + " belongs");
                return;
            }
            ++expected;
        }
    }
    template <typename Record>
    void requireIdsEqualKeys(const std::map<int, Record>& table, const std::string& tableName) {
        for (const auto& [k, record] : table)
            require(record.id == k, tableName + " " + std::to_string(k) + " has the id " + std::to_string(record.id));
    }
    void requireSprite(const std::shared_ptr<const eng::SpriteAtlas>& atlas, const std::string& atlasName,
                       const std::string& sprite, const std::string& why) {
        require(atlas && atlas->contains(sprite),
                "no sprite \"" + sprite + "\" in the atlas " + atlasName + " (" + why + ")");
    }

    static std::unique_ptr<eng::ResourceStore> store;
    static std::unique_ptr<eng::Scene> scene;
    static Tools* tools;
    std::vector<std::string> problems;
};

std::unique_ptr<eng::ResourceStore> ContentCheck::store;
std::unique_ptr<eng::Scene> ContentCheck::scene;
Tools* ContentCheck::tools = nullptr;

}  // namespace

TEST_F(ContentCheck, EveryKeyTheGameLooksUpExists) {
    for (int id = 1; id <= 9; ++id) {
        requireKey(tools->enemyConfig, id, "enemy", "boss");
        if (tools->enemyConfig.count(id))
            require(tools->enemyConfig.at(id).type == 1, "boss " + std::to_string(id) + " needs type 1");
    }
    for (int id = 101; id <= 109; ++id) {
        requireKey(tools->enemyConfig, id, "enemy", "ordinary hater");
        if (tools->enemyConfig.count(id))
            require(tools->enemyConfig.at(id).type != 1, "hater " + std::to_string(id) + " must not have type 1");
    }
    ASSERT_EQ(tools->constConfig.count(0), 1u) << "the constant row is key 0";
    const constData& row = tools->constRow();

    for (int id : row.commonBuffPool) requireKey(tools->buffConfig, id, "buff", "commonBuffPool");
    for (int id : row.badBuffPool) requireKey(tools->buffConfig, id, "buff", "badBuffPool");
    for (int id : {0, 2, 4}) requireKey(tools->buffConfig, id, "buff", "boss-room reward");
    for (int id : {102, 103}) requireKey(tools->buffConfig, id, "buff", "enemy buff of every station");
    for (int id : row.keyPool) requireKey(tools->keyConfig, id, "key", "keyPool");
    requireKeysFromZero(tools->eventsConfig, "events");
    requireKeysFromZero(tools->tvPlayerConfig, "tvPlayer");
    require(!tools->eventsConfig.empty() && !tools->tvPlayerConfig.empty(),
            "events and TV lines are drawn: neither may be empty");

    for (int id : {0, 11, 14, 16, 21, 28}) requireKey(tools->guideConfig, id, "guide", "entry step");
    for (const auto& [id, step] : tools->guideConfig)
        if (step.next != -1) requireKey(tools->guideConfig, step.next, "guide", "next of step " + std::to_string(id));

    requireIdsEqualKeys(tools->bulletConfig, "bullet");
    requireIdsEqualKeys(tools->enemyConfig, "enemy");
    requireIdsEqualKeys(tools->buffConfig, "buff");
    requireIdsEqualKeys(tools->eventsConfig, "events");
    requireIdsEqualKeys(tools->keyConfig, "key");
    requireIdsEqualKeys(tools->tvPlayerConfig, "tvPlayer");
    requireIdsEqualKeys(tools->guideConfig, "guide");
}

TEST_F(ContentCheck, DanmuPoolsHoldDanmuOfTheirLength) {
    const constData& row = tools->constRow();
    require(row.bulletPool.size() == 7, "bulletPool needs 7 pools, has " + std::to_string(row.bulletPool.size()));
    for (size_t k = 0; k < row.bulletPool.size(); ++k) {
        require(!row.bulletPool[k].empty(), "bulletPool " + std::to_string(k) + " is empty");
        for (int id : row.bulletPool[k]) {
            std::string where = "bulletPool " + std::to_string(k) + " danmu " + std::to_string(id);
            auto it = tools->bulletConfig.find(id);
            require(it != tools->bulletConfig.end(), where + ": not in the danmu table");
            if (it == tools->bulletConfig.end()) continue;
            std::vector<std::string> pieces = piecesOf(it->second.word);
            require(pieces.size() == k + 1,
                    where + " has " + std::to_string(pieces.size()) + " pieces, not " + std::to_string(k + 1));
            for (const std::string& piece : pieces) {
                require(!piece.empty() && piece.find_first_of("<>") == std::string::npos,
                        where + ": a piece is empty or holds < or > (\"" + it->second.word + "\")");
                // Pieces stand 30 units apart at a 30-unit font: next to another piece, one may be
                // one full-width character or two narrow ones wide, or they overlap on screen.
                float em = 0.0f;
                for (char32_t cp : eng::RichText::decode(piece)) em += eng::FontLibrary::estimatedAdvance(cp, 1.0f);
                require(pieces.size() == 1 || em <= 1.0f,
                        where + ": the piece \"" + piece + "\" is wider than its place (\"" + it->second.word + "\")");
            }
        }
    }
}

TEST_F(ContentCheck, EveryPictureNamedByTheTablesIsInItsAtlas) {
    for (const auto& [id, e] : tools->enemyConfig) {
        requireSprite(tools->faceImage, "image/face/face", e.face, "face of enemy " + std::to_string(id));
        // The projectile templates "bullet/" + name come with the projectiles; until then the
        // name must at least have its picture. Add the template check when they exist.
        requireSprite(store->atlas("image/game/bullets"), "image/game/bullets", e.bullet,
                      "projectile of enemy " + std::to_string(id));
    }
    for (int i = 1; i <= 9; ++i)
        requireSprite(tools->faceImage, "image/face/face", "playerface" + std::to_string(i), "loading tip");
    for (const auto& [id, b] : tools->buffConfig)
        requireSprite(tools->buffImage, "image/buff/buff", b.image, "buff " + std::to_string(id));
    for (const char* name : {"fire", "snow", "darkHole", "water", "door", "silenced"})
        requireSprite(tools->qitaImage, "image/qita/qita", name, "zone and loading tip");
    for (const char* name : {"like", "blood"})
        requireSprite(tools->qitaImage, "image/qita/qita", name, "fly-in pickup");
    for (const char* name : {"likeNpc", "bloodNpc"})
        requireSprite(tools->qitaImage, "image/qita/qita", name, "neutral character");
}

TEST_F(ContentCheck, EverySoundPlayedIsInVoicePoolWithItsFile) {
    const constData& row = tools->constRow();
    std::set<std::string> pool(row.voicePool.begin(), row.voicePool.end());
    for (const char* name : {"click", "commonBattle", "bossBattle", "startBgm", "win", "loss", "walk", "longDanmu",
                             "newBuff", "reward", "damage", "enemyHurt", "selfHurt", "lostProtect", "heal"})
        require(pool.count(name) == 1, std::string("the sound \"") + name + "\" is not in voicePool");
    for (const auto& [id, e] : tools->enemyConfig)
        require(pool.count(e.bulletVoice) == 1,
                "bulletVoice \"" + e.bulletVoice + "\" of enemy " + std::to_string(id) + " is not in voicePool");
    for (const std::string& name : row.voicePool) {
        auto it = tools->audioLoad.find(name);
        require(it != tools->audioLoad.end() && it->second && it->second->length() > 0.0,
                "no sound file for \"" + name + "\" under voice/");
    }
}

TEST_F(ContentCheck, LayoutsAndEventsHaveTheShapesTheRunReads) {
    const constData& row = tools->constRow();
    for (size_t n = 1; n <= row.formation.size(); ++n) {
        const auto& layouts = row.formation[n - 1];
        require(!layouts.empty(), "formation has no layout for " + std::to_string(n) + " enemies");
        for (size_t l = 0; l < layouts.size(); ++l) {
            std::string where = "formation " + std::to_string(n - 1) + " layout " + std::to_string(l);
            require(layouts[l].size() == n,
                    where + " places " + std::to_string(layouts[l].size()) + " enemies, not " + std::to_string(n));
            for (const auto& position : layouts[l]) require(position.size() == 2, where + ": a position is not x, y");
        }
    }
    require(row.formation.size() >= 2, "formation needs layouts for 1 and 2 enemies (the bosses)");
    require(row.enemyNum.size() == 5, "enemyNum needs 5 rows (stations 1 to 4, then every later one)");
    for (size_t r = 0; r < row.enemyNum.size(); ++r) {
        require(row.enemyNum[r].size() == 4, "enemyNum row " + std::to_string(r) + " needs 4 rooms");
        for (int count : row.enemyNum[r])
            require(count >= 1 && static_cast<size_t>(count) <= row.formation.size(),
                    "enemyNum row " + std::to_string(r) + ": " + std::to_string(count) + " enemies have no layouts");
    }

    for (const auto& [id, e] : tools->eventsConfig) {
        std::string where = "event " + std::to_string(id);
        require(e.effect.size() == 1 || e.effect.size() == 2, where + " needs one or two answers");
        require(e.chooseDes.size() == e.effect.size(), where + " needs one caption per answer");
        for (const auto& answer : e.effect) {
            require(!answer.empty() && answer.size() <= 2, where + ": an answer is a price and a reward");
            for (size_t side = 0; side < answer.size(); ++side) {
                require(answer[side].size() == 2, where + ": a price or reward is [code, value]");
                if (answer[side].size() == 2 && answer[side][0] == 4)
                    requireKey(tools->buffConfig, answer[side][1], "buff", where + " grants it");
            }
        }
    }
}
