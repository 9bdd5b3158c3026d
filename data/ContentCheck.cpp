#include "data/ContentCheck.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "data/GameData.h"
#include "data/GuideEffect.h"
#include "data/RunRules.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/NodePath.h"
#include "engine/resource/JsonText.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteAtlas.h"

namespace danmu {

namespace {

// These are resource paths without an extension; fileOf turns them into the file a problem is
// reported against.
constexpr std::string_view kBulletTable = "config/bullet";
constexpr std::string_view kEnemyTable = "config/enemy";
constexpr std::string_view kConstTable = "config/const";
constexpr std::string_view kBuffTable = "config/buff";
constexpr std::string_view kEventsTable = "config/events";
constexpr std::string_view kKeyTable = "config/key";
constexpr std::string_view kTvTable = "config/tvPlayer";
constexpr std::string_view kGuideTable = "config/guide";

// The enemies' attack types.
constexpr int kFirstAttackType = -9;
// Both ends are allowed, and the range is applied to bosses only; the attackType of an enemy of
// another type is not checked.
constexpr int kLastAttackType = 7;
constexpr size_t kDanmuLengths = RunRules::kDanmuLengths;
// Stations of stage mode, each with its own name.
constexpr size_t kStations = 4;
// Rows of enemy counts (stations 1 to 4, then every later station) and ordinary rooms a station.
constexpr size_t kEnemyNumRows = 5;
constexpr size_t kOrdinaryRooms = 4;
// Taken from the run's rules, so the checks follow a change of the ids. The badBuffPool message in
// checkBuffs spells its two ids out and has to be changed by hand.
constexpr auto kStationBuffs = RunRules::kStationBuffs;
constexpr auto kBossRewards = RunRules::kBossRoomBuffs;
// Tutorial steps the game starts a chain or a platform's branch at.
constexpr int kGuideEntries[] = {GuideChain::kTitle,           GuideChain::kBattle, GuideChain::kPhoneControls,
                                 GuideChain::kDesktopControls, GuideChain::kBuff,   GuideChain::kKeycap};
// Highest keycap quality, and the bonus kinds (attack, self-esteem, likes).
constexpr int kMaxQuality = 2;
// This is a count, so the valid kinds are 0 to 2, whereas kMaxQuality is itself a valid quality.
constexpr int kBonusKinds = 3;
// The event code that grants a buff by id.
constexpr int kBuffCode = 4;

constexpr std::string_view kFaceAtlas = "image/face/face";
constexpr std::string_view kQitaAtlas = "image/qita/qita";
constexpr std::string_view kBuffAtlas = "image/buff/buff";
// Pictures of the other-pictures atlas the code names: zones and loading tips, fly-in
// pickups, neutral characters.
constexpr std::string_view kQitaSprites[] = {"fire",     "snow", "darkHole", "water",   "door",
                                             "silenced", "like", "blood",    "likeNpc", "bloodNpc"};
// Player faces of the loading tips, "playerface1" to "playerface9".
constexpr int kPlayerFaces = 9;

// The three overloads build a place one step at a time: the one taking only a key starts at a
// table's record, the other two go one level deeper by name or by index. at(at(at(0),
// "bulletPool"), size_t{2}) is the third pool of record 0.
std::string at(int key) { return eng::JsonText::child("", std::to_string(key)); }
std::string at(const std::string& pointer, std::string_view name) { return eng::JsonText::child(pointer, name); }
std::string at(const std::string& pointer, size_t index) { return eng::JsonText::child(pointer, index); }
// A text of the content in quotes, as JSON writes it.
std::string quotedText(const std::string& text) { return nlohmann::json(text).dump(); }
// The noun is used as given: amount(4, "ordinary rooms") is "4 ordinary rooms".
std::string amount(size_t n, const char* what) { return std::to_string(n) + " " + what; }

// The node after n in a walk of top's tree, depth first, or nothing at its end.
const eng::Node* nextBelow(const eng::Node& n, const eng::Node& top) {
    if (n.childCount() > 0) return n.child(0);
    for (const eng::Node* at = &n; at != &top && at->parent(); at = at->parent()) {
        const eng::Node& parent = *at->parent();
        const size_t next = at->siblingIndex() + 1;
        if (next < parent.childCount()) return parent.child(next);
        if (&parent == &top) break;
    }
    return nullptr;
}

}  // namespace

ContentCheck::ContentCheck(const GameData& tools, eng::ResourceStore& store) : tools_(tools), store_(store) {}

// checkTemplates passes template paths through here too, so the argument is not always one of the
// table constants.
std::string ContentCheck::fileOf(std::string_view table) const { return store_.jsonFileOf(table); }

// Only records the problem and returns, so a caller that goes on must itself avoid reading what it
// has just reported as missing. An empty pointer stands for the file as a whole. Problems whose
// file name is already known, such as those of atlases, go straight into problems_ instead.
void ContentCheck::fail(std::string_view table, const std::string& pointer, const std::string& expected,
                        const std::string& found) {
    problems_.emplace_back(fileOf(table), pointer, expected, found);
}

std::vector<ContentError> ContentCheck::problems() {
    // A second call on the same object starts afresh; the list was moved out by the previous one
    // and must not be relied on to be empty.
    problems_.clear();
    checkTables();
    checkSprites();
    checkSounds();
    checkTemplates();
    // problems_ is a member, so without the move the whole list would be copied.
    return std::move(problems_);
}

// The first problem leaves as the exception, so the log loop starts at index 1. With three
// problems the second and third are logged and then the first is thrown; with none the call simply
// returns.
void ContentCheck::require() {
    std::vector<ContentError> found = problems();
    if (found.empty()) return;
    for (size_t i = 1; i < found.size(); ++i) eng::Log::error(found[i].what());
    throw found.front();
}

void ContentCheck::checkTables() {
    checkEnemies();
    checkBuffs();
    checkEvents();
    checkKeycaps();
    checkGuide();
    // The three checks below read record 0 with at(0), which would throw on a missing key and lose
    // the problems gathered so far. The checks above come first so that they still report when the
    // record is absent.
    if (!tools_.constConfig.count(0)) {
        fail(kConstTable, at(0), "the constant row under key 0", "no such record");
        return;
    }
    checkDanmuPools();
    checkPlacement();
    checkDrawnTables();
}

void ContentCheck::checkDanmuPools() {
    const constData& row = tools_.constConfig.at(0);
    const std::string pools = at(at(0), "bulletPool");
    // A wrong number of pools does not stop the check: the loop below walks the pools there are.
    if (row.bulletPool.size() != kDanmuLengths)
        fail(kConstTable, pools, amount(kDanmuLengths, "pools (danmu of 1 to 7 pieces)"),
             std::to_string(row.bulletPool.size()));
    for (size_t k = 0; k < row.bulletPool.size(); ++k) {
        // The position in bulletPool fixes the length: pool 0 holds danmu of one piece, pool 6
        // danmu of seven.
        const size_t length = k + 1;
        if (row.bulletPool[k].empty())
            fail(kConstTable, at(pools, k), "at least one danmu of " + amount(length, "pieces"), "none");
        for (size_t i = 0; i < row.bulletPool[k].size(); ++i) {
            const int id = row.bulletPool[k][i];
            auto it = tools_.bulletConfig.find(id);
            if (it == tools_.bulletConfig.end()) {
                fail(kConstTable, at(at(pools, k), i), "a danmu id of " + fileOf(kBulletTable), std::to_string(id));
                // Without a record there are no pieces to look at, so only the unknown id is
                // reported.
                continue;
            }
            const std::vector<std::string> pieces = it->second.pieces();
            const std::string word = at(at(id), "word");
            // This problem is placed at the danmu's word in the bullet table, not at the pool,
            // though a danmu put in the wrong pool causes it as well; the message therefore names
            // the pool index. A danmu listed in two pools is checked once for each.
            if (pieces.size() != length)
                fail(kBulletTable, word,
                     amount(length, "pieces (the danmu is in bulletPool ") + std::to_string(k) + ")",
                     quotedText(it->second.word) + " of " + amount(pieces.size(), "pieces"));
            // One bad piece fails the danmu, which gets a single problem however many pieces are
            // bad. all_of is true for an empty list, but that case is already caught by the length
            // test, since length is at least 1.
            bool plain = std::all_of(pieces.begin(), pieces.end(), [](const std::string& piece) {
                return !piece.empty() && piece.find_first_of("<>") == std::string::npos;
            });
            if (!plain)
                fail(kBulletTable, word, "pieces that are not empty and hold no < or >", quotedText(it->second.word));
        }
    }
}

void ContentCheck::checkEnemies() {
    // Bosses and ordinary haters are drawn from fixed id ranges, so each id in them needs a
    // record, and its type has to agree with its range: 1 for 1 to 9, anything else for 101 to
    // 109.
    for (int id = 1; id <= 9; ++id) {
        auto it = tools_.enemyConfig.find(id);
        if (it == tools_.enemyConfig.end())
            fail(kEnemyTable, at(id), "a boss (bosses 1 to 9 are drawn)", "no such record");
        else if (it->second.type != 1)
            fail(kEnemyTable, at(at(id), "type"), "1 (a boss)", std::to_string(it->second.type));
    }
    for (int id = 101; id <= 109; ++id) {
        auto it = tools_.enemyConfig.find(id);
        if (it == tools_.enemyConfig.end())
            fail(kEnemyTable, at(id), "an ordinary hater (haters 101 to 109 are drawn)", "no such record");
        else if (it->second.type == 1)
            fail(kEnemyTable, at(at(id), "type"), "a type other than 1 (an ordinary hater)", "1");
    }
    // This pass covers every record, including those whose ids lie outside the two drawn ranges.
    for (const auto& [id, e] : tools_.enemyConfig) {
        const std::string attr = at(at(id), "attr");
        if (e.attr.bloodMax < 1)
            fail(kEnemyTable, at(attr, "bloodMax"), "a self-esteem of at least 1", std::to_string(e.attr.bloodMax));
        // With a bloodMax of 50 the values 0 to 50 pass, while -1 and 51 are reported.
        if (e.attr.bloodNow < 0 || e.attr.bloodNow > e.attr.bloodMax)
            fail(kEnemyTable, at(attr, "bloodNow"), "0 (start full) up to bloodMax " + std::to_string(e.attr.bloodMax),
                 std::to_string(e.attr.bloodNow));
        if (e.attr.damage < 0)
            fail(kEnemyTable, at(attr, "damage"), "a damage of 0 or more", std::to_string(e.attr.damage));
        if (e.type == 1 && (e.attackType < kFirstAttackType || e.attackType > kLastAttackType))
            fail(kEnemyTable, at(at(id), "attackType"),
                 "an attack type from " + std::to_string(kFirstAttackType) + " to " + std::to_string(kLastAttackType),
                 std::to_string(e.attackType));
        // Every shot is a copy of "bullet/" + its projectile name, flying as an enemy projectile.
        const std::string templ = "bullet/" + e.bullet;
        // The order matters: a malformed name ends the expression before the store is asked for
        // it. kindOf wants the path with the template folder in front, templateNode below wants
        // the name without it.
        const bool known = eng::ResourcePath::check(templ) &&
                           store_.kindOf(std::string(eng::ResourceStore::kTemplateFolder) + "/" + templ) ==
                               eng::ResourceKind::Template;
        // Stays null for an unknown template, which the problem below uses to tell a missing
        // template from one that lacks the component.
        const eng::Node* model = known ? store_.templateNode(templ) : nullptr;
        bool flies = false;
        if (model)
            for (const auto& c : model->components()) flies = flies || c->typeName() == "enemyBullet";
        if (!flies)
            fail(kEnemyTable, at(at(id), "bullet"),
                 "a projectile name whose template " + eng::ResourcePath::quoted(templ) + " carries an enemyBullet",
                 model ? std::string("a template without one")
                       : eng::ResourcePath::quoted(e.bullet) + " (no such template)");
    }
}

// formation[n - 1] lists the layouts for n enemies, a layout lists n positions, and a position is
// a pair of x and y. So formation[2] may hold several layouts, each with exactly three positions.
// The enemy counts in enemyNum are then held against the number of entries in formation.
void ContentCheck::checkPlacement() {
    const constData& row = tools_.constConfig.at(0);
    const std::string formation = at(at(0), "formation");
    if (row.formation.size() < 2)
        fail(kConstTable, formation, "layouts for 1 and 2 enemies (the bosses come alone or as a pair)",
             std::to_string(row.formation.size()));
    // n is the number of enemies and starts at 1, hence the n - 1 in each index.
    for (size_t n = 1; n <= row.formation.size(); ++n) {
        const auto& layouts = row.formation[n - 1];
        const std::string entry = at(formation, n - 1);
        if (layouts.empty()) fail(kConstTable, entry, "at least one layout for " + amount(n, "enemies"), "none");
        for (size_t l = 0; l < layouts.size(); ++l) {
            if (layouts[l].size() != n)
                fail(kConstTable, at(entry, l), amount(n, "positions"), std::to_string(layouts[l].size()));
            for (size_t p = 0; p < layouts[l].size(); ++p)
                if (layouts[l][p].size() != 2)
                    fail(kConstTable, at(at(entry, l), p), "a position of x and y",
                         std::to_string(layouts[l][p].size()));
        }
    }
    const std::string enemyNum = at(at(0), "enemyNum");
    if (row.enemyNum.size() != kEnemyNumRows)
        fail(kConstTable, enemyNum, amount(kEnemyNumRows, "rows (stations 1 to 4, then every later station)"),
             std::to_string(row.enemyNum.size()));
    for (size_t r = 0; r < row.enemyNum.size(); ++r) {
        if (row.enemyNum[r].size() != kOrdinaryRooms)
            fail(kConstTable, at(enemyNum, r), amount(kOrdinaryRooms, "ordinary rooms"),
                 std::to_string(row.enemyNum[r].size()));
        for (size_t k = 0; k < row.enemyNum[r].size(); ++k) {
            const int n = row.enemyNum[r][k];
            // Each count has to find its layouts: with four entries in formation, 1 to 4 pass and
            // 0 and 5 are reported. n < 1 is tested first, so the cast to an unsigned type is
            // reached only by positive numbers.
            if (n < 1 || static_cast<size_t>(n) > row.formation.size())
                fail(kConstTable, at(at(enemyNum, r), k),
                     "an enemy count from 1 to " + std::to_string(row.formation.size()) + " (the layouts in formation)",
                     std::to_string(n));
        }
    }
}

void ContentCheck::checkBuffs() {
    // why becomes the expected text of the problem, so it should say what the game needs the buff
    // for.
    auto buffRecord = [this](int id, const std::string& why) {
        if (!tools_.buffConfig.count(id)) fail(kBuffTable, at(id), why, "no such record");
    };
    for (int id : kBossRewards) buffRecord(id, "a boss-room reward buff");
    for (int id : kStationBuffs) buffRecord(id, "a buff of the haters at every station");
    // Two numbers are the minimum; a longer effect passes.
    for (const auto& [id, b] : tools_.buffConfig)
        if (b.effect.size() < 2)
            fail(kBuffTable, at(at(id), "effect"), "[effect code, amount]", std::to_string(b.effect.size()));

    // checkTables calls this before it tests for record 0, so the row is looked up here, and its
    // absence is left for checkTables to report.
    auto it = tools_.constConfig.find(0);
    if (it == tools_.constConfig.end()) return;
    const constData& row = it->second;
    // Reports an empty pool and each id without a buff record, placed at the id's index in the
    // pool.
    auto pool = [this](const std::vector<int>& ids, const char* name) {
        const std::string pointer = at(at(0), name);
        if (ids.empty()) fail(kConstTable, pointer, "at least one buff to draw", "none");
        for (size_t i = 0; i < ids.size(); ++i)
            if (!tools_.buffConfig.count(ids[i]))
                fail(kConstTable, at(pointer, i), "a buff id of " + fileOf(kBuffTable), std::to_string(ids[i]));
    };
    pool(row.commonBuffPool, "commonBuffPool");
    pool(row.badBuffPool, "badBuffPool");
    // The draws skip the station buffs, so a pool made only of those leaves nothing to draw: {102,
    // 103} is reported, while adding one other id is enough. Whether that id has a record was
    // settled by pool() above.
    const bool drawable = std::any_of(row.badBuffPool.begin(), row.badBuffPool.end(), [](int id) {
        return std::find(std::begin(kStationBuffs), std::end(kStationBuffs), id) == std::end(kStationBuffs);
    });
    // any_of is also false for an empty pool, which pool() has already reported; the first
    // condition avoids a second problem for it.
    if (!row.badBuffPool.empty() && !drawable)
        fail(kConstTable, at(at(0), "badBuffPool"), "a buff other than 102 and 103 (the draws skip them)", "none");
}

// effect is nested three deep: effect[a] is an answer, effect[a][0] its price, effect[a][1] its
// optional reward, and each of these is a [code, value] pair.
void ContentCheck::checkEvents() {
    for (const auto& [id, e] : tools_.eventsConfig) {
        const std::string effect = at(at(id), "effect");
        if (e.effect.empty() || e.effect.size() > 2)
            fail(kEventsTable, effect, "one or two answers", std::to_string(e.effect.size()));
        // Compared with the number of answers actually present, so an event with three of each
        // gets a problem for its answers but none for its captions.
        if (e.chooseDes.size() != e.effect.size())
            fail(kEventsTable, at(at(id), "chooseDes"), amount(e.effect.size(), "captions, one per answer"),
                 std::to_string(e.chooseDes.size()));
        for (size_t a = 0; a < e.effect.size(); ++a) {
            const auto& answer = e.effect[a];
            if (answer.empty() || answer.size() > 2)
                fail(kEventsTable, at(effect, a), "a price and at most a reward", std::to_string(answer.size()));
            for (size_t side = 0; side < answer.size(); ++side) {
                const std::string pair = at(at(effect, a), side);
                if (answer[side].size() != 2) {
                    // Reached only when the pair has two numbers, so both indexes exist. The value
                    // is looked up as a buff id for code 4 alone; with other codes it is not
                    // checked.
                    fail(kEventsTable, pair, "[code, value]", std::to_string(answer[side].size()));
                } else if (answer[side][0] == kBuffCode && !tools_.buffConfig.count(answer[side][1])) {
                    fail(kEventsTable, at(pair, 1), "a buff id of " + fileOf(kBuffTable) + " (code 4 grants it)",
                         std::to_string(answer[side][1]));
                }
            }
        }
    }
}

void ContentCheck::checkKeycaps() {
    for (const auto& [id, k] : tools_.keyConfig) {
        if (k.quality < -1 || k.quality > kMaxQuality)
            fail(kKeyTable, at(at(id), "quality"), "-1 (not owned), 0, 1 or 2", std::to_string(k.quality));
        const std::string sEffect = at(at(id), "sEffect");
        // 1 + 2 + 1 = 4 numbers: the kind, then one bonus for each of the qualities 0, 1 and 2.
        // The kind is read only in the branch below, where the size is known to be right.
        if (k.sEffect.size() != 1 + kMaxQuality + 1)
            fail(kKeyTable, sEffect, "[bonus kind, bonus at quality 0, 1, 2]", std::to_string(k.sEffect.size()));
        else if (k.sEffect[0] < 0 || k.sEffect[0] >= kBonusKinds)
            fail(kKeyTable, at(sEffect, size_t{0}), "a bonus kind 0 (attack), 1 (self-esteem) or 2 (likes)",
                 std::to_string(k.sEffect[0]));
    }
    auto it = tools_.constConfig.find(0);
    if (it == tools_.constConfig.end()) return;
    const std::vector<int>& pool = it->second.keyPool;
    const std::string pointer = at(at(0), "keyPool");
    std::set<int> seen;
    for (size_t i = 0; i < pool.size(); ++i) {
        // insert reports false for an id already seen, so the second and later places of a
        // repeated id are the ones named. An unknown id does not enter seen and is reported as
        // unknown at each place.
        if (!tools_.keyConfig.count(pool[i]))
            fail(kConstTable, at(pointer, i), "a keycap id of " + fileOf(kKeyTable), std::to_string(pool[i]));
        else if (!seen.insert(pool[i]).second)
            fail(kConstTable, at(pointer, i), "each keycap once", std::to_string(pool[i]) + " a second time");
    }
}

void ContentCheck::checkDrawnTables() {
    // Events and TV lines are drawn as a number below the count and looked up by it.
    auto drawn = [this](const auto& table, std::string_view name) {
        if (table.empty()) fail(name, "", "at least one record (one is drawn at random)", "none");
        int expected = 0;
        // The comparison relies on the table being walked in ascending key order. Keys 0, 1, 3
        // fail at the third entry, where 2 was expected.
        for (const auto& entry : table) {
            if (entry.first != expected) {
                fail(name, at(entry.first), "the key " + std::to_string(expected) + " (keys run 0 to N - 1)",
                     "the key " + std::to_string(entry.first));
                // After one gap the later keys would be off as well, so only the first is
                // reported. The return leaves the lambda alone, and the other table is still
                // checked.
                return;
            }
            ++expected;
        }
    };
    drawn(tools_.eventsConfig, kEventsTable);
    drawn(tools_.tvPlayerConfig, kTvTable);

    const constData& row = tools_.constConfig.at(0);
    const std::string names = at(at(0), "stationName");
    if (row.stationName.size() < kStations)
        fail(kConstTable, names, "at least " + amount(kStations, "station names (stage mode draws 4 distinct)"),
             std::to_string(row.stationName.size()));
    for (size_t i = 0; i < row.stationName.size(); ++i)
        if (row.stationName[i].size() != 2)
            fail(kConstTable, at(names, i), "[station name, counter word]", std::to_string(row.stationName[i].size()));
    if (row.winDesPool.empty()) fail(kConstTable, at(at(0), "winDesPool"), "at least one end text to draw", "none");
    if (row.lossDesPool.empty()) fail(kConstTable, at(at(0), "lossDesPool"), "at least one end text to draw", "none");
}

void ContentCheck::checkGuide() {
    const auto& steps = tools_.guideConfig;
    // These steps are named in code, so no next in the table need lead to them and their absence
    // would not show in the loop below.
    for (int id : kGuideEntries)
        if (!steps.count(id)) fail(kGuideTable, at(id), "a tutorial step the game starts", "no such record");
    for (const auto& [id, step] : steps) {
        if (step.next != -1 && !steps.count(step.next))
            fail(kGuideTable, at(at(id), "next"), "a step of " + fileOf(kGuideTable) + " or -1 (the end)",
                 std::to_string(step.next));
        // An effect is valid when guideEffectFromWord recognises it; the list in the message is
        // written out and has to be kept in step with that function.
        if (!guideEffectFromWord(step.effect))
            fail(kGuideTable, at(at(id), "effect"),
                 "empty or one of start, stepMode, continueBattle, continueBuff, openUp, end",
                 "\"" + step.effect + "\"");
        // Pairing each field's name with a pointer to it lets one test serve all three without
        // copying the vectors. Only the first pair spells out its type; the others take it over.
        for (const auto& [name, pair] : {std::pair<const char*, const std::vector<int>*>{"pos", &step.pos},
                                         {"size", &step.size},
                                         {"talkPos", &step.talkPos}})
            if (pair->size() != 2)
                fail(kGuideTable, at(at(id), name), "[x, y]", std::to_string(pair->size()) + " numbers");
        // A chain that comes back to a step never ends; it is named by its lowest step.
        std::set<int> seen{id};
        // Each step of a cycle would find it again, so only the start with the lowest id reports
        // it. For 3 to 5 to 4 and back to 3, the walk from 3 meets only higher ids and reports;
        // the walk from 4 meets 3, clears the flag and stays silent.
        bool lowest = true;
        // The walk also stops at a next without a record, which has already been reported above
        // for the step that holds it.
        for (int n = step.next; n != -1 && steps.count(n); n = steps.at(n).next) {
            if (n == id) {
                if (lowest)
                    fail(kGuideTable, at(at(id), "next"), "a chain that ends at -1",
                         "a cycle back to step " + std::to_string(id));
                break;
            }
            // Ends the walk when the start leads into a cycle without being part of it. From step
            // 2 in a chain 2, 3, 5, 4, 3 the second 3 stops it; without this the loop would not
            // end.
            if (!seen.insert(n).second) break;
            lowest = lowest && n > id;
        }
    }
}

void ContentCheck::checkSprites() {
    // The atlas itself, or a problem naming where it should be.
    auto atlas = [this](const std::shared_ptr<const eng::SpriteAtlas>& loaded, std::string_view path) {
        if (loaded) return true;
        // Tells a file that is absent from one that exists as another kind of resource. With no
        // file to name, the problem gives the path where the .png would be under the store's root.
        eng::ResourceKind kind = store_.kindOf(path);
        problems_.emplace_back(
            store_.fileOf(path).value_or((store_.root() / std::string(path)).generic_string() + ".png"), "",
            "a sprite atlas",
            kind == eng::ResourceKind::Missing ? "no such file" : std::string(eng::resourceKindName(kind)));
        return false;
    };
    // A sprite the code names, missing from its atlas.
    auto named = [this](const eng::SpriteAtlas& a, std::string_view path, const std::string& sprite, const char* why) {
        // The name comes from code, so there is no table record to point at and the problem is
        // placed at the atlas file.
        if (!a.contains(sprite))
            problems_.emplace_back(store_.fileOf(path).value_or(std::string(path)), "",
                                   "the sprite " + eng::ResourcePath::quoted(sprite) + " (" + why + ")",
                                   "an atlas without it");
    };
    auto tableSprite = [this](const eng::SpriteAtlas& a, std::string_view atlasPath, std::string_view table,
                              const std::string& pointer, const std::string& sprite) {
        // Here the name comes from a table, so the problem is placed at the record's field
        // instead.
        if (!a.contains(sprite))
            fail(table, pointer, "a sprite of " + std::string(atlasPath), eng::ResourcePath::quoted(sprite));
    };

    // The atlas pointer is dereferenced only after this test. A missing atlas skips its own
    // sprites, and the remaining atlases are still checked.
    if (atlas(tools_.faceImage, kFaceAtlas)) {
        for (const auto& [id, e] : tools_.enemyConfig)
            tableSprite(*tools_.faceImage, kFaceAtlas, kEnemyTable, at(at(id), "face"), e.face);
        for (int i = 1; i <= kPlayerFaces; ++i)
            named(*tools_.faceImage, kFaceAtlas, "playerface" + std::to_string(i), "a loading tip's face");
    }
    if (atlas(tools_.qitaImage, kQitaAtlas))
        for (std::string_view sprite : kQitaSprites)
            named(*tools_.qitaImage, kQitaAtlas, std::string(sprite), "the game shows it");
    if (atlas(tools_.buffImage, kBuffAtlas))
        for (const auto& [id, b] : tools_.buffConfig)
            tableSprite(*tools_.buffImage, kBuffAtlas, kBuffTable, at(at(id), "image"), b.image);
}

void ContentCheck::checkSounds() {
    auto it = tools_.constConfig.find(0);
    if (it == tools_.constConfig.end()) return;
    const std::vector<std::string>& voicePool = it->second.voicePool;
    const std::string pointer = at(at(0), "voicePool");
    // The transparent comparison std::less<> allows a lookup by string_view without building a
    // string.
    const std::set<std::string, std::less<>> pool(voicePool.begin(), voicePool.end());
    for (std::string_view sound : kSounds)
        if (!pool.count(sound))
            fail(kConstTable, pointer, "the sound " + eng::ResourcePath::quoted(sound) + " (the game plays it)",
                 "a pool without it");
    for (const auto& [id, e] : tools_.enemyConfig)
        if (!pool.count(e.bulletVoice))
            fail(kEnemyTable, at(at(id), "bulletVoice"), "a sound of voicePool",
                 eng::ResourcePath::quoted(e.bulletVoice));
    for (size_t i = 0; i < voicePool.size(); ++i) {
        auto clip = tools_.audioLoad.find(voicePool[i]);
        // An entry alone is not enough: it may hold no clip, and then the sound counts as missing
        // too.
        if (clip != tools_.audioLoad.end() && clip->second) continue;
        const std::string path = "voice/" + voicePool[i];
        eng::ResourceKind kind = store_.kindOf(path);
        fail(kConstTable, at(pointer, i), "a sound file " + path + ".ogg or .wav",
             kind == eng::ResourceKind::Missing ? "no such file" : std::string(eng::resourceKindName(kind)));
    }
}

void ContentCheck::checkTemplates() {
    const std::string folder = std::string(eng::ResourceStore::kTemplateFolder) + "/";
    for (const std::string& name : store_.templateNames()) {
        const std::string file = fileOf(folder + name);
        if (!eng::ResourcePath::check(name)) {
            problems_.emplace_back(file, "", "a template name of letters, digits, _ and - between /",
                                   eng::ResourcePath::quoted(name));
            continue;
        }
        try {
            store_.templateNode(name);
        } catch (const ContentError& e) {
            problems_.push_back(e);
        } catch (const std::exception& e) {
            problems_.emplace_back(file, "", "a template that builds", e.what());
        }
    }
    for (std::string_view name : kTemplates)
        if (store_.kindOf(folder + std::string(name)) != eng::ResourceKind::Template)
            fail(folder + std::string(name), "",
                 "the template " + eng::ResourcePath::quoted(name) + " (the game loads it)", "no such file");
    checkTemplateParts();
}

void ContentCheck::checkTemplateParts() {
    const std::string folder = std::string(eng::ResourceStore::kTemplateFolder) + "/";
    for (const TemplatePart& part : kTemplateParts) {
        const std::string name(part.templateName);
        const eng::Node* root = nullptr;
        try {
            if (store_.kindOf(folder + name) == eng::ResourceKind::Template) root = store_.templateNode(name);
        } catch (const std::exception& e) {
            // Its own fault is reported with the template's: its parts cannot be looked at.
            eng::Log::debug(folder + name + ": parts not checked: " + e.what());
        }
        if (!root) continue;
        const std::string where = part.path.empty() ? "the template's root" : eng::ResourcePath::quoted(part.path);
        const eng::Node* node = eng::NodePath::find(*root, part.path);
        if (!node) {
            fail(folder + name, "", "the node " + where + " (the game reads it)", "no such node");
            continue;
        }
        if (part.component.empty()) continue;
        bool found = false;
        for (const eng::Node* n = node; n && !found; n = part.orBelow ? nextBelow(*n, *node) : nullptr)
            found = n->getComponentByType(part.component) != nullptr;
        const std::string type(part.component);
        const char* article = type.find_first_of("AEIOU") == 0 ? "an " : "a ";
        if (!found)
            fail(folder + name, "",
                 article + type + " component on " + where + (part.orBelow ? " or under it" : "") +
                     " (the game reads it)",
                 "none");
    }
}

}  // namespace danmu
