#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "combat/enemyBullet.h"
#include "combat/player.h"
#include "data/GuideEffect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "run/fightControl.h"
#include "title/startControl.h"
#include "ui/Tools.h"

namespace danmu::test {

// The game as the program builds it, in a fresh data folder: the title started, then the battle
// scene made under the title's root and started the way the title menu starts a run.
class RunSession {
public:
    std::filesystem::path data;
    std::unique_ptr<GameSession> session;
    startControl* title = nullptr;
    fightControl* fc = nullptr;

    // The tutorial's progress of a fresh profile: finished unless a test asks for a new player.
    static constexpr int kTutorialDone = GuideProgress::kFinished;
    static constexpr int kNewPlayer = GuideProgress::kNewProfile;

    explicit RunSession(eng::PlatformProfile profile = eng::PlatformProfile::Desktop, uint64_t seed = 0x5eed,
                        std::filesystem::path folder = {}, int tutorial = kTutorialDone) {
        eng::Log::setQuiet(true);
        data = folder.empty() ? freshFolder() : folder;
        open(profile, seed, tutorial);
    }
    ~RunSession() {
        session.reset();
        if (ownsFolder_) std::filesystem::remove_all(data);
        eng::Log::setQuiet(false);
    }
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Keep the data folder when this session ends (a later session continues from it).
    void keepFolder() { ownsFolder_ = false; }

    // Make the battle scene under the title and call init, then run one step.
    fightControl* startRun(int mode, int stepNum = 0, std::vector<int> baseNum = {0, 0, 0}) {
        fc = title->openFight(static_cast<RunMode>(mode), stepNum, baseNum);
        EXPECT_NE(fc, nullptr);
        session->scene().step();
        return fc;
    }

    eng::Scene& scene() { return session->scene(); }
    Tools& tools() { return *title->tools; }

    // Playing one-shot or looping sources on a node that play the named sound.
    int playing(const eng::Node& n, const std::string& sound) {
        int count = 0;
        const auto& clip = tools().audioLoad.at(sound);
        for (const auto& c : n.components())
            if (auto* a = dynamic_cast<eng::AudioSource*>(c.get()))
                if (a->clip() == clip && a->isPlaying()) ++count;
        return count;
    }

private:
    bool ownsFolder_ = true;

    static std::filesystem::path freshFolder() {
        static int counter = 0;
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto p =
            std::filesystem::temp_directory_path() / ("danmu-run-" + std::to_string(::getpid()) + "-" +
                                                      (info ? info->name() : "x") + "-" + std::to_string(counter++));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }

    void open(eng::PlatformProfile profile, uint64_t seed, int tutorial) {
        GameSession::Config c;
        c.assets = std::filesystem::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        c.profile = profile;
        c.seed = seed;
        session = std::make_unique<GameSession>(c);
        // A fresh profile that has this much of the tutorial behind it (the rest takes the first
        // start's values).
        if (tutorial != kNewPlayer && !session->save().exists("guideStep"))
            session->save().set("guideStep", eng::SaveValue(tutorial));
        title = session->buildTitle();
        session->scene().step();
        EXPECT_TRUE(title->startError().empty()) << title->startError();
    }
};

// Tests inside a run: a fresh session, its run controller and the creator.
class InRun : public ::testing::Test {
protected:
    std::unique_ptr<RunSession> run;
    fightControl* fc = nullptr;
    player* p = nullptr;

    // A fresh session on the profile and screen, with a run of this mode started.
    void startRun(int mode, eng::PlatformProfile profile = eng::PlatformProfile::Desktop,
                  eng::Vec2 screen = {1280, 720}, int tutorial = RunSession::kTutorialDone) {
        run = std::make_unique<RunSession>(profile, 0x5eed, std::filesystem::path{}, tutorial);
        run->session->platform().setHeadlessScreenSize(screen);
        run->scene().setScreenSize(screen);
        fc = run->startRun(mode);
        // A phone's new run offers the advertised start buff first: these tests go on without it.
        if (fc->adsBuffPanel) fc->adsBuffNext();
        p = fc->playerNow.get();
    }
    // Past the banner into the first room, until the creator is released; the room's enemies
    // are taken out unless the test wants them (the creator alone, for its own rules).
    void enterFirstRoom(bool withEnemies = false) {
        run->scene().advance(eng::Scene::stepsFor(3.0));
        ASSERT_TRUE(p->moveState);
        if (!withEnemies) emptyTheRoom();
    }
    // Take the room's enemies and their projectiles away without a death (nothing pays, the room
    // is not cleared).
    void emptyTheRoom() {
        for (auto& foe : fc->enemyGroupNow)
            if (foe) foe->node()->destroy();
        fc->enemyGroupNow.clear();
        for (size_t i = 0; i < fc->bulletNode->childCount(); ++i)
            if (fc->bulletNode->child(i)->getComponent<combat::enemyBullet>()) fc->bulletNode->child(i)->destroy();
        step();
    }
    void step(int n = 1) { run->scene().advance(n); }
    // A combatant of the enemy side made from the shared template: a boss or an ordinary hater
    // with 100 self-esteem.
    player* enemyCombatant(bool boss) {
        eng::Node* n = run->tools().setAObject(run->tools().loadTemplate("player"), fc->playersNode.get(), {0, 0});
        auto* c = n->addComponent<player>();
        c->initPlayer(fc, {0, 0, 0});
        n->setTag("enemy");
        c->pe = 1;
        c->type = boss ? 1 : 0;
        c->attr.bloodMax = c->attr.bloodNow = 100;
        return c;
    }
};

}  // namespace danmu::test
