#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/ContentError.h"

namespace eng {
class ResourceStore;
}

namespace danmu {

class GameData;

// A part the code reads from a copy of a template: the node at path under its root ("" for
// the root), with a component of that type (a type name as templates write it; none when only
// the node is read), on the node itself or, where the code looks below too, on the node or
// under it.
struct TemplatePart {
    std::string_view templateName;
    std::string_view path;
    std::string_view component;
    bool orBelow = false;
};

// Checks, once at start-up, everything the game will later read from its content, so that bad
// content stops the game there with a message instead of failing in the middle of a run or a
// button press. It runs on tables, atlases and sounds already loaded by the game data and checks:
//   - every key the game looks up (bosses 1 to 9 and haters 101 to 109 with their types, the
//     constant row, every pool's buff, keycap and danmu ids, the boss-room and station buffs,
//     the buffs events grant, the tutorial's entry steps and every `next`, chains that never
//     end, effect words and [x, y] pairs);
//   - events and TV lines keyed 0 to N - 1 and not empty (they are drawn below the count);
//   - every count and range the code relies on: seven danmu pools of danmu with k + 1 pieces,
//     at least 4 station names of two parts, enemy counts between 1 and the number of layouts,
//     layouts for 1 and 2 enemies, layouts of n positions of x and y, keycap qualities -1 to 2
//     and bonuses of kind 0 to 2, buff effects of a code and an amount, events of one or two
//     answers with a caption each, end texts to draw from, a bad buff pool with more than the
//     station buffs;
//   - every sound the code plays or an enemy names is in voicePool and has its file;
//   - every sprite the tables or the code name is in its atlas;
//   - every template file builds, the templates the code loads exist, and each has the parts
//     the code reads from it (kTemplateParts).
// Each problem is a ContentError naming the file, the entry and what is wrong. Content
// records that ids equal their keys are the authors' rule, not the game's, and stay in the
// content test; so do the looks of the content (how wide a piece is).
class ContentCheck {
public:
    // The templates the game loads by name.
    static constexpr std::string_view kTemplates[] = {
        "titleScreen", "mainGame", "player",         "bullet",  "word",        "dialog",  "tips",
        "tanhao",      "bloodTip", "flyImage",       "npc",     "buff",        "event",   "title",
        "button",      "bomb",     "building/build", "draw",    "getDiamond",  "jianmao", "jianmaoMessage",
        "jianmaoUp",   "dropWarn", "guideLayer",     "adsBuff", "buffPackNode"};
    // Every part the code reads from the templates it loads. Projectile templates
    // ("bullet/...") are checked with the enemies that name them, buildings by their groups.
    static constexpr TemplatePart kTemplateParts[] = {
        {"titleScreen", "", "startControl"},
        {"mainGame", "", "fightControl"},
        {"player", "player", "Image"},
        {"player", "player/face", "Image"},
        {"player", "player/weapon", ""},
        {"player", "name", "Text", true},
        {"player", "bloodBar", ""},
        {"player", "xuxian", ""},
        {"player", "side", ""},
        {"player", "cdBar/cdNow", "Image"},
        {"player", "ignore", "Text", true},
        {"word", "", "word"},
        {"word", "", "Text"},
        {"tanhao", "", "word"},
        {"dialog", "des", "Text"},
        {"dialog", "buttonL", "Button"},
        {"dialog", "buttonM", "Button"},
        {"dialog", "buttonR", "Button"},
        {"tips", "", "Text", true},
        {"bloodTip", "", "Text", true},
        {"flyImage", "", "Image", true},
        {"dropWarn", "", "Image", true},
        {"guideLayer", "guideLight", ""},
        {"guideLayer", "guideButton", "Button"},
        {"guideLayer", "guideTalkNode/guideTalkText", "Text"},
        {"guideLayer", "guideTalkNode/guideTalkButton", "Button"},
        {"guideLayer", "guideTalkNode/guideTalkButton/guideTalkButtonText", "Text"},
        {"buff", "", "buff"},
        {"buff", "", "Button"},
        {"event", "", "Button"},
        {"button", "", "Button"},
        {"button", "", "Text", true},
        {"title", "", "Text"},
        {"adsBuff", "buff", "buff"},
        {"buffPackNode", "giveup", "Button"},
        {"buffPackNode", "continue", "Button"},
        {"buffPackNode", "save", "Button"},
        {"npc", "", "npc"},
        {"bomb", "", "bomb"},
        {"getDiamond", "", "Button"},
        {"getDiamond", "back/num", "Text"},
        {"jianmao", "", "Image"},
        {"jianmao", "text", "Text"},
        {"jianmaoMessage", "close", "Button"},
        {"jianmaoMessage", "own", "Text"},
        {"jianmaoMessage", "buy1", "Button"},
        {"jianmaoMessage", "buy2", "Button"},
        {"jianmaoMessage", "buy3", "Button"},
        {"jianmaoUp", "close", "Button"},
        {"jianmaoUp", "own", "Text"},
        {"draw", "", "Button"},
        {"draw", "keyboard/jianmao", "Image"},
        {"draw", "keyboard/jianmao/text", "Text"},
        {"draw", "keyboard/effect", "Text"},
        {"draw", "keyboard/des", "Text"},
    };
    // The sounds the game plays by name; each must be in voicePool.
    static constexpr std::string_view kSounds[] = {"click",  "commonBattle", "bossBattle", "startBgm",    "win",
                                                   "loss",   "walk",         "longDanmu",  "newBuff",     "reward",
                                                   "damage", "enemyHurt",    "selfHurt",   "lostProtect", "heal"};

    // A check of what tools loaded, reading templates and file names from store.
    ContentCheck(const GameData& tools, eng::ResourceStore& store);

    // Every problem found, tables first, then atlases, sounds and templates.
    std::vector<ContentError> problems();
    // Throw the first problem, after logging each of the others as an error; return when there
    // is none.
    void require();

private:
    void checkTables();
    void checkDanmuPools();
    void checkEnemies();
    void checkPlacement();
    void checkBuffs();
    void checkEvents();
    void checkKeycaps();
    void checkDrawnTables();
    void checkGuide();
    void checkSprites();
    void checkSounds();
    void checkTemplates();
    // Each part of kTemplateParts on its template, for those that built.
    void checkTemplateParts();

    // Record a problem in a table file ("config/const") at a JSON path.
    void fail(std::string_view table, const std::string& pointer, const std::string& expected,
              const std::string& found);
    // The file a table is read from.
    std::string fileOf(std::string_view table) const;

    const GameData& tools_;
    eng::ResourceStore& store_;
    std::vector<ContentError> problems_;
};

}  // namespace danmu
