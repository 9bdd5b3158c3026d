#include "run/EnemyBuffs.h"

#include <stdexcept>
#include <utility>

#include "combat/EffectCodes.h"
#include "combat/enemy.h"
#include "data/RunRules.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "run/buff.h"
#include "run/fightControl.h"
#include "run/PanelPiece.h"

namespace danmu {

namespace {
// The row: cards 280 apart and centred up to four; from five on spread over -420 to 420.
constexpr int kCenteredCards = 4;
constexpr int kCardStep = 280;
constexpr int kRowHalfWidth = 420;
constexpr float kCardsY = 70.0f;
constexpr eng::Vec2 kTitleAt{0.0f, 250.0f};
constexpr eng::Vec2 kButtonAt{0.0f, -140.0f};
// The station buffs every announcement of a station opens with.
constexpr auto kStationBuffs = RunRules::kStationBuffs;

void setLabel(eng::Node* n, const char* text) {
    if (auto* label = n->getComponentInChildren<eng::Text>()) label->setText(text);
}
}  // namespace

int EnemyBuffs::drawBad() {
    const std::vector<int>& pool = run_.tools->constRow().badBuffPool;
    bool drawable = false;
    auto stationBuff = [](int id) { return id == RunRules::kStationDamage || id == RunRules::kStationEsteem; };
    for (int id : pool) drawable = drawable || !stationBuff(id);
    if (!drawable) throw std::runtime_error("the bad buff pool holds nothing but the station buffs");
    eng::Random& random = run_.scene()->random();
    for (;;) {
        int id = pool[static_cast<size_t>(random.below(static_cast<int>(pool.size())))];
        if (!stationBuff(id)) return id;
    }
}

std::vector<int> EnemyBuffs::stageList(int s) {
    std::vector<int> list;
    for (int i = 0; i < (s + 2) / 3; ++i) list.push_back(RunRules::kStationDamage);
    for (int i = 0; i < (s + 1) / 3; ++i) list.push_back(RunRules::kStationEsteem);
    for (int i = 0; i < s / 3; ++i) list.push_back(drawBad());
    return list;
}

std::vector<int> EnemyBuffs::stationList() {
    std::vector<int> list(std::begin(kStationBuffs), std::end(kStationBuffs));
    list.push_back(drawBad());
    list.push_back(drawBad());
    return list;
}

void EnemyBuffs::announce(std::vector<int> ids, std::function<void()> callback, bool allRand) {
    Tools& tools = run_.services();
    eng::Node& parent = *run_.node();
    EnemyBuffView& view = run_.enemyBuffView;
    const int n = static_cast<int>(ids.size());
    // The heading.
    eng::Node* title = PanelPiece::place(tools, parent, "title", kTitleAt, {});
    setLabel(title, "敌人获得了增益");
    view.title = title;
    // The row.
    const int step = n <= kCenteredCards ? kCardStep : 2 * kRowHalfWidth / (n - 1);
    const int first = n <= kCenteredCards ? -(kCardStep / 2) * (n - 1) : -kRowHalfWidth;
    // The frame behind the row, except at the start of a stage run.
    eng::Ref<eng::Node>& frame = run_.hud().kuangNode;
    if (!allRand && frame) frame->setActive(true);
    // One card per buff, raising a readable copy while hovered.
    view.cards.clear();
    for (int i = 0; i < n; ++i) {
        eng::Node* card = PanelPiece::place(tools, parent, "buff", {static_cast<float>(first + step * i), kCardsY}, {});
        auto* face = card->getComponent<run::buff>();
        if (!face) throw std::runtime_error("showEnemyNewBuff: the template \"buff\" has no buff card");
        face->initBuff(tools.buffConfig.at(ids[static_cast<size_t>(i)]), &run_, static_cast<int>(ShowType::Hover),
                       false, 1);
        view.cards.emplace_back(card);
    }
    // The button that grants them.
    eng::Ref<fightControl> self(&run_);
    eng::Node* button = PanelPiece::place(tools, parent, "button", kButtonAt, [self] {
        if (self) EnemyBuffs(*self).confirm();
    });
    setLabel(button, "好吧");
    view.button = button;
    view.callback = std::move(callback);
}

void EnemyBuffs::confirm() {
    Tools& tools = run_.services();
    EnemyBuffView& view = run_.enemyBuffView;
    // The frame goes and the click plays.
    if (eng::Ref<eng::Node>& frame = run_.hud().kuangNode) frame->setActive(false);
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    // Every buff goes to the enemy side, its card flying off.
    for (eng::Ref<eng::Node>& card : view.cards) {
        if (!card) continue;
        if (auto* face = card->getComponent<run::buff>())
            run_.addBuff(EffectSide::Enemy, tools.buffConfig.at(face->id), card->worldPosition(), BuffFlight::Shrink);
        card->destroy();
    }
    view.cards.clear();
    // The heading and the button go.
    if (view.title) view.title->destroy();
    if (view.button) view.button->destroy();
    // The announcement is closed before its callback runs, which may open the next one.
    std::function<void()> callback = std::move(view.callback);
    view = {};
    if (callback) callback();
}

void EnemyBuffs::applyTo(combat::enemy& foe) const {
    const EnemyEffectFields extra{&foe.bulletScale, &foe.shotMinLike, foe.attackType};
    for (const std::vector<int>& entry : run_.enemyBuffPack) {
        const buff& b = run_.tools->buffConfig.at(entry.at(0));
        if (b.effect.size() < 2) continue;
        EffectCodes::applyToEnemy(foe, extra, b.effect[0], b.effect[1], entry.at(1));
    }
}

}  // namespace danmu
