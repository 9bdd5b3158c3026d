// A draw, a purchase and a run end each change the profile in one write: a game killed at any
// step of any write opens again with all of the change or none of it. A kill leaves on the disk
// what the store had flushed at that moment (each step is flushed before the next begins), so the
// data folder copied at each step, and before the change, is what the next start finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "tests/run/RunSession.h"
#include "title/Keycaps.h"

using namespace danmu;
using danmu::test::RunSession;
namespace fs = std::filesystem;

namespace {

class KillAtEveryWrite : public ::testing::Test {
protected:
    std::unique_ptr<RunSession> game;
    std::vector<fs::path> moments;

    void TearDown() override {
        game.reset();
        for (const fs::path& m : moments) fs::remove_all(m);
    }
    void open(eng::PlatformProfile profile = eng::PlatformProfile::Desktop) {
        game = std::make_unique<RunSession>(profile);
        game->title->setTutorialStep(3);
    }
    // From now on, copy the data folder before the change and after every step of every write
    // (the hook runs on the store's writer thread, which waits for the copy).
    void killEverywhere() {
        game->session->save().flush();
        const fs::path data = game->data;
        snapshot(data);
        game->session->save().setWriteHook([this, data](eng::SaveStore::WriteStep) { snapshot(data); });
    }
    void snapshot(const fs::path& data) {
        fs::path to = data.string() + "-killed-" + std::to_string(moments.size());
        fs::remove_all(to);
        fs::copy(data, to, fs::copy_options::recursive);
        moments.push_back(to);
    }
    // Start the game again from each moment and hand its title to the check.
    void everyRestart(const std::function<void(const startControl&, const eng::SaveStore&)>& check) {
        // The game quits: its writes reach the disk, and every moment is taken.
        game.reset();
        ASSERT_GE(moments.size(), 2u);
        for (size_t i = 0; i < moments.size(); ++i) {
            SCOPED_TRACE("killed at moment " + std::to_string(i));
            RunSession again(eng::PlatformProfile::Desktop, 0x5eed, moments[i]);
            again.keepFolder();
            check(*again.title, again.session->save());
        }
    }
    static int owned(const startControl& t) {
        int n = 0;
        for (const key& k : t.keyList) n += k.quality >= 0;
        return n;
    }
    void press(const std::string& path) {
        eng::Node* n = game->title->node()->find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->getComponent<eng::Button>()->press()) << path;
    }
};

TEST_F(KillAtEveryWrite, ADrawSpendsItsBeansOnlyWithItsKeycap) {
    open();
    startControl* t = game->title;
    t->setEveryKeycapQuality(-1);
    t->setBeans(100);
    t->saveTogether({"diamond", "keyList"});
    press("menu/upButton");
    killEverywhere();
    press("upNode/chou");
    ASSERT_EQ(owned(*t), 1);
    everyRestart([](const startControl& again, const eng::SaveStore&) {
        const bool before = again.diamondNum == 100 && owned(again) == 0;
        const bool after = again.diamondNum == 0 && owned(again) == 1;
        EXPECT_TRUE(before || after) << again.diamondNum << " beans, " << owned(again) << " owned";
    });
}

TEST_F(KillAtEveryWrite, APurchaseSpendsItsBeansOnlyWithItsKeycap) {
    open();
    startControl* t = game->title;
    t->setKeycapQuality(4, -1);
    t->setBeans(1600);
    t->saveTogether({"diamond", "keyList"});
    killEverywhere();
    ASSERT_TRUE(Keycaps(*t).buyKey(4, 2));
    everyRestart([](const startControl& again, const eng::SaveStore&) {
        const bool before = again.diamondNum == 1600 && again.keyList[4].quality == -1;
        const bool after = again.diamondNum == 100 && again.keyList[4].quality == 2;
        EXPECT_TRUE(before || after) << again.diamondNum << " beans, quality " << again.keyList[4].quality;
    });
}

TEST_F(KillAtEveryWrite, ARunEndPaysOnlyARunThatCanNoLongerBeContinued) {
    open();
    startControl* t = game->title;
    fightControl* fc = game->startRun(0, 0);
    game->scene().advance(eng::Scene::stepsFor(3.0));
    fc->placeAt(4, 5);
    fc->saveFightData();  // a saved run, as after a buff choice
    t->setBeans(7);
    t->save("diamond");
    killEverywhere();
    fc->endAMission();
    game->scene().advance(eng::Scene::stepsFor(2.2));
    ASSERT_EQ(t->stepNum, 1);
    everyRestart([](const startControl& again, const eng::SaveStore& store) {
        const bool open = store.getBool("haveSave");
        if (open) {
            EXPECT_EQ(again.diamondNum, 7);
            EXPECT_EQ(again.stepNum, 0);
        } else {
            EXPECT_EQ(again.diamondNum, 7 + 220);
            EXPECT_EQ(again.stepNum, 1);
        }
    });
}

}  // namespace
