#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include "app/GameSession.h"
#include "data/KeyRecords.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/audio/AudioSource.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/store/SaveValue.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/LogCapture.h"
#include "title/Keycaps.h"
#include "title/ProfileCheck.h"
#include "title/ProfileSave.h"
#include "title/startControl.h"
#include "ui/Tools.h"

using namespace danmu;
namespace fs = std::filesystem;

namespace {

// A fresh data folder per test, and sessions that start the title scene in it.
class Startup : public ::testing::Test {
protected:
    fs::path data;
    fs::path assets = fs::path(DANMU_SOURCE_DIR) / "assets";

    void SetUp() override {
        data = fs::temp_directory_path() / ("danmu-startup-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        eng::Log::setQuiet(false);
        fs::remove_all(data);
    }

    std::unique_ptr<GameSession> start(std::optional<eng::DateTime> now = std::nullopt,
                                       eng::PlatformProfile profile = eng::PlatformProfile::Desktop) {
        GameSession::Config c;
        c.assets = assets;
        c.dataFolder = data;
        c.profile = profile;
        c.clock = now;
        auto s = std::make_unique<GameSession>(c);
        s->buildTitle();
        s->scene().step();  // start-up runs before the first update
        return s;
    }
    static eng::DateTime at(int y, int m, int d, int hh = 12) { return {y, m, d, hh, 0, 0}; }
    static void flipByte(const fs::path& file, std::streamoff at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        const char c = static_cast<char>(f.get());
        f.seekp(at);
        f.put(static_cast<char>(c ^ 0x5a));
    }
    // A session whose save store fails its first write at this step, once.
    std::unique_ptr<GameSession> startFailingAt(eng::SaveStore::WriteStep failing) {
        GameSession::Config c;
        c.assets = assets;
        c.dataFolder = data;
        auto s = std::make_unique<GameSession>(c);
        auto armed = std::make_shared<bool>(true);
        s->save().setFaultHook([armed, failing](eng::SaveStore::WriteStep step) {
            if (step != failing || !*armed) return;
            *armed = false;
            throw eng::StoreError("no space left on device (injected)");
        });
        s->buildTitle();
        s->scene().step();
        return s;
    }
    // Step the game until the store has reported every write it was handed (the title polls it
    // each frame).
    static void stepUntilWritten(GameSession& s) {
        for (int i = 0; i < 5000 && s.save().writing(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s.scene().step();
        }
        ASSERT_FALSE(s.save().writing());
    }
    // The save as a later start would read it from the disk.
    std::unique_ptr<eng::SaveStore> onDisk(GameSession& s) const {
        s.save().flush();
        return std::make_unique<eng::SaveStore>(data, GameSession::kGameName, s.settings().savePassword());
    }
    // A session's settings on this data folder, for one that writes its store without a title.
    GameSession::Config rawConfig() const {
        GameSession::Config c;
        c.assets = assets;
        c.dataFolder = data;
        return c;
    }
    // A first start's profile on the disk, then these keys written over it as a later write.
    void profileWith(std::vector<std::pair<std::string, eng::SaveValue>> entries) {
        fs::remove_all(data);
        { auto first = start(); }
        GameSession raw(rawConfig());
        raw.save().setMany(std::move(entries));
    }
    // The run starts from the title as the mode chooser starts it, and the title's clicks answer.
    static void playable(GameSession& s) {
        startControl* t = s.title();
        ASSERT_TRUE(t->started()) << t->startError();
        EXPECT_NO_THROW(t->node()->find("startButton")->getComponent<eng::Button>()->press());
        EXPECT_NO_THROW(Keycaps(*t).openBonusSummary());
        EXPECT_NO_THROW(t->loadFight(RunMode::Stage));
        EXPECT_TRUE(t->fightState);
    }
    // Every profile key the store holds, by the profile's own table.
    static bool wholeProfile(const eng::SaveStore& store) {
        for (std::string_view k : ProfileSave::keys())
            if (!store.exists(k)) return false;
        return store.exists("haveSave");
    }
};

}  // namespace

TEST_F(Startup, FirstStartWritesEveryDefault) {
    auto s = start(at(2026, 12, 23, 9));
    startControl* t = s->title();
    ASSERT_TRUE(t->startError().empty()) << t->startError();
    eng::SaveStore& store = s->save();
    struct Key {
        const char* name;
        eng::SaveValue value;
    };
    const Key keys[] = {
        {"startState", eng::SaveValue(0)},
        {"diamond", eng::SaveValue(0)},
        {"stepNum", eng::SaveValue(0)},
        {"endLessHigh", eng::SaveValue(0)},
        {"bgmVolume", eng::SaveValue(1.0f)},
        {"sfxVolume", eng::SaveValue(1.0f)},
        {"isFullScreen", eng::SaveValue(false)},
        {"adsDiamondTimes", eng::SaveValue(0)},
        {"guideStep", eng::SaveValue(0)},
        {"haveSave", eng::SaveValue(false)},
        {"lastDate", eng::SaveValue(at(2026, 12, 23, 9))},
        {"pauseOnFocusLoss", eng::SaveValue(true)},
    };
    for (const Key& k : keys) {
        ASSERT_TRUE(store.exists(k.name)) << k.name;
        EXPECT_TRUE(store.get(k.name) == k.value) << k.name;
    }
    // One keycap per pool entry, sorted by id, all four fields kept.
    const auto& list = store.getRecordList("keyList");
    const auto& pool = t->tools->constRow().keyPool;
    ASSERT_EQ(list.size(), pool.size());
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].getInt("id"), list[i].getInt("id"));
    const key& first = t->tools->keyConfig.at(list[0].getInt("id"));
    EXPECT_EQ(list[0].getString("k"), first.k);
    EXPECT_EQ(list[0].getInt("quality"), first.quality);
    EXPECT_EQ(list[0].getIntArray("sEffect"), first.sEffect);
    // The title music loops at the music volume.
    ASSERT_TRUE(t->startBgm);
    EXPECT_TRUE(t->startBgm->loop());
    EXPECT_TRUE(t->startBgm->isPlaying());
}

TEST_F(Startup, DailyResetByCalendarDay) {
    { auto s = start(at(2026, 12, 23, 9)); }
    // Three adverts watched that day.
    {
        auto s = start(at(2026, 12, 23, 23));
        startControl* t = s->title();
        uint64_t generation = s->save().generation();
        t->adsDiamondTimes = 3;
        t->save("adsDiamondTimes");
        EXPECT_GT(s->save().generation(), generation);
    }
    struct Case {
        eng::DateTime now;
        int ads;
        eng::DateTime last;
        bool movedBack;
        bool writes;
    };
    const Case cases[] = {
        {at(2026, 12, 23, 23), 3, at(2026, 12, 23, 9), false, false},  // same day: nothing
        {at(2026, 12, 20, 10), 3, at(2026, 12, 23, 9), true, false},   // clock set back: flag only
        {at(2026, 12, 24, 0), 0, at(2026, 12, 24, 0), false, true},    // next day: reset and new date
    };
    for (const Case& c : cases) {
        uint64_t before = 0;
        {
            GameSession::Config cfg;
            cfg.assets = assets;
            cfg.dataFolder = data;
            GameSession peek(cfg);
            before = peek.save().generation();
        }
        auto s = start(c.now);
        startControl* t = s->title();
        EXPECT_EQ(t->adsDiamondTimes, c.ads) << c.now.toString();
        EXPECT_EQ(s->save().getInt("adsDiamondTimes"), c.ads) << c.now.toString();
        EXPECT_TRUE(s->save().getDateTime("lastDate") == c.last) << c.now.toString();
        EXPECT_EQ(t->clockMovedBack, c.movedBack) << c.now.toString();
        EXPECT_EQ(s->save().generation() > before, c.writes) << c.now.toString();
    }
}

TEST_F(Startup, TitleImagePulsesAndTheTvLogoShowsOnce) {
    auto s = start();
    startControl* t = s->title();
    auto alphaAt = [&](eng::Image* image, double seconds) {
        s->scene().advance(eng::Scene::stepsFor(seconds) - static_cast<int>(s->scene().clock().frame()));
        return image->color().a;
    };
    EXPECT_NEAR(alphaAt(t->tvLogo.get(), 1.0), 0.0f, 0.02f);
    EXPECT_NEAR(alphaAt(t->tvLogo.get(), 1.5), 1.0f, 0.02f);
    EXPECT_NEAR(t->yan->color().a, 0.25f, 0.03f);  // 1.5 s into its 2 s fade out
    EXPECT_NEAR(alphaAt(t->tvLogo.get(), 3.5), 1.0f, 0.02f);
    EXPECT_NEAR(alphaAt(t->tvLogo.get(), 4.0), 0.0f, 0.02f);
    EXPECT_NEAR(t->yan->color().a, 1.0f, 0.03f);  // back up after 4 s
}

TEST_F(Startup, DesktopSizesTheWindowPhoneStartsTheAdverts) {
    {
        auto s = start(std::nullopt, eng::PlatformProfile::Desktop);
        EXPECT_FALSE(s->platform().fullScreen());
        auto* ads = dynamic_cast<eng::SimulatedAds*>(s->scene().service<eng::RewardedAds>());
        EXPECT_EQ(ads, nullptr);
    }
    auto s = start(std::nullopt, eng::PlatformProfile::Phone);
    auto* ads = dynamic_cast<eng::SimulatedAds*>(s->scene().service<eng::RewardedAds>());
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->ageRestricted());
    EXPECT_TRUE(ads->initialised());
    s->scene().advance(eng::Scene::stepsFor(1.2));
    EXPECT_TRUE(ads->isReady(s->settings().adPlacement()));
}

TEST_F(Startup, ADamagedSaveIsMovedAsideAndThePlayerIsTold) {
    {
        auto s = start();
        s->save().flush();  // the first start's profile on the disk, to become the backup
        s->title()->diamondNum = 77;
        s->title()->save("diamond");
    }
    // Break both copies (flip a byte: writing a fixed one may leave it as it was).
    for (const char* name : {"profile.sav", "profile.sav.bak"}) flipByte(data / name, 100);
    auto s = start();
    startControl* t = s->title();
    EXPECT_TRUE(t->startError().empty()) << t->startError();
    EXPECT_NE(s->scene().find("titleScreen(Clone)/dialog(Clone)"), nullptr);
    int movedAside = 0;
    for (const auto& e : fs::directory_iterator(data))
        movedAside += e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(movedAside, 2);
    EXPECT_EQ(t->diamondNum, 0);  // a fresh profile; the old files are kept for recovery
}

// Copies that do not open with the password (a changed setting, or a damaged salt in both) are
// touched only at the player's word: quitting leaves them as they were, a new profile keeps them
// moved aside.
TEST_F(Startup, AnUnopenedSaveIsSetAsideOnlyAtThePlayersWord) {
    {
        auto s = start();
        s->save().flush();
        s->title()->diamondNum = 5;
        s->title()->save("diamond");
    }
    std::ofstream(data / "settings.json") << R"({"savePassword": "qwerty"})";
    std::map<std::string, fs::file_time_type> before;
    for (const auto& e : fs::directory_iterator(data)) before[e.path().filename().string()] = e.last_write_time();
    ASSERT_TRUE(before.count("profile.sav") && before.count("profile.sav.bak"));
    const auto dialogOf = [](GameSession& s) { return s.scene().find("titleScreen(Clone)/dialog(Clone)"); };
    struct Case {
        const char* answer;
        const char* button;
        bool newProfile;
    };
    const Case cases[] = {{"quit", "buttonR", false}, {"set aside and start anew", "buttonL", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto s = start();
        startControl* t = s->title();
        EXPECT_TRUE(t->startError().empty()) << t->startError();
        EXPECT_FALSE(t->started());
        eng::Node* dialog = dialogOf(*s);
        ASSERT_NE(dialog, nullptr);
        const std::string text = dialog->find("des")->getComponent<eng::Text>()->text();
        EXPECT_NE(text.find("不删除"), std::string::npos) << text;
        EXPECT_EQ(text.find("password"), std::string::npos) << text;
        // Nothing is touched while the player reads.
        for (const auto& [name, time] : before) EXPECT_EQ(fs::last_write_time(data / name), time) << name;

        dialog->find(c.button)->getComponent<eng::Button>()->press();
        s->scene().step();
        EXPECT_EQ(t->quitRequested, !c.newProfile);
        EXPECT_EQ(t->started(), c.newProfile);
        if (!c.newProfile) {
            for (const auto& [name, time] : before) EXPECT_EQ(fs::last_write_time(data / name), time) << name;
            continue;
        }
        EXPECT_TRUE(t->startError().empty()) << t->startError();
        EXPECT_EQ(t->diamondNum, 0);
        EXPECT_EQ(dialogOf(*s), nullptr);  // told once, in the dialog answered
        // Both copies kept under new names, unchanged; the new profile is the save.
        int kept = 0;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            for (const char* copy : {"profile.sav.damaged-", "profile.sav.bak.damaged-"})
                if (name.rfind(copy, 0) == 0) {
                    ++kept;
                    const std::string original = name.substr(0, std::string(copy).size() - 9);
                    EXPECT_EQ(e.last_write_time(), before.at(original)) << name;
                }
        }
        EXPECT_EQ(kept, 2);
        EXPECT_TRUE(wholeProfile(*onDisk(*s)));
    }
}

TEST_F(Startup, ABrokenTableStopsWithItsMessageOnScreen) {
    fs::path copy = data / "assets";
    fs::copy(assets, copy, fs::copy_options::recursive);
    std::ofstream(copy / "config" / "enemy.json") << R"({"105": {"attr": {"damage": "lots"}}})";
    assets = copy;
    fs::create_directories(data / "save");
    GameSession::Config c;
    c.assets = copy;
    c.dataFolder = data / "save";
    GameSession s(c);
    s.buildTitle();
    s.scene().step();
    EXPECT_NE(s.title()->startError().find("enemy.json: /105/attr/damage: expected integer, got string"),
              std::string::npos)
        << s.title()->startError();
    EXPECT_NE(s.scene().find("fatal/back/message"), nullptr);
    EXPECT_FALSE(s.save().exists("startState"));  // nothing written
}

TEST_F(Startup, TheAutomationSetsTheClockBeforeStartUp) {
    GameSession::Config c;
    c.assets = assets;
    c.dataFolder = data;
    GameSession s(c);
    s.buildTitle();
    eng::Automation a(s.scene(), s.clock());
    EXPECT_NE(a.execute("clock \"2030-05-06 07:08:09\"").find("\"ok\":true"), std::string::npos);
    a.execute("step");
    EXPECT_EQ(s.save().getDateTime("lastDate").toString(), "2030-05-06 07:08:09");
    EXPECT_EQ(s.title()->lastDate.year, 2030);
}

// A first start is one write: failing it at any step leaves either nothing or the whole profile,
// the game goes on and says why once, and the next start comes up whole.
TEST_F(Startup, AFirstStartThatFailsLeavesNoHalfProfile) {
    using W = eng::SaveStore::WriteStep;
    for (W step : {W::TempWritten, W::OldSaveMovedToBackup, W::NewSaveInPlace, W::FolderSynced}) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(data);
        fs::create_directories(data);
        {
            auto s = startFailingAt(step);
            startControl* t = s->title();
            EXPECT_TRUE(t->startError().empty()) << t->startError();
            EXPECT_TRUE(t->started());
            const eng::SaveStore& store = s->save();
            const bool any = store.exists("startState") || store.exists("diamond");
            EXPECT_EQ(any, wholeProfile(store));
        }
        auto again = start();
        EXPECT_TRUE(again->title()->startError().empty()) << again->title()->startError();
        EXPECT_TRUE(wholeProfile(again->save()));
    }
}

// A change whose write fails stays in memory, the player hears of it once (from the frame that
// polls the store), and the next change writes it.
TEST_F(Startup, AFailedSettingsWriteKeepsTheGameGoing) {
    auto s = start();
    startControl* t = s->title();
    s->save().flush();
    auto failing = std::make_shared<bool>(true);
    s->save().setFaultHook([failing](eng::SaveStore::WriteStep) {
        if (*failing) throw eng::StoreError("read-only folder (injected)");
    });
    t->sfxVolume = 0.25f;
    t->save("sfxVolume");
    t->bgmVolume = 0.5f;
    t->save("bgmVolume");
    stepUntilWritten(*s);
    int dialogs = 0;
    for (size_t i = 0; i < t->node()->childCount(); ++i) dialogs += t->node()->child(i)->name() == "dialog(Clone)";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(t->sfxVolume, 0.25f);
    EXPECT_EQ(onDisk(*s)->getFloat("sfxVolume"), 1.0f);
    *failing = false;
    t->sfxVolume = 0.3f;
    t->save("sfxVolume");
    s->save().flush();
    EXPECT_FALSE(s->save().lastWriteFailure());
    const auto disk = onDisk(*s);
    EXPECT_EQ(disk->getFloat("sfxVolume"), 0.3f);
    EXPECT_EQ(disk->getFloat("bgmVolume"), 0.5f);
}

// An older profile without some keys keeps what it has and takes the first start's values for
// the rest; a newest copy that opens but holds no profile falls back to the backup.
TEST_F(Startup, OlderAndUnusableProfiles) {
    {
        auto s = start();
        s->title()->diamondNum = 40;
        s->title()->save("diamond");
    }
    {
        // A newer copy whose "diamond" is of another type: it opens, but is no profile.
        GameSession::Config c;
        c.assets = assets;
        c.dataFolder = data;
        GameSession raw(c);
        raw.save().set("diamond", eng::SaveValue("lots"));
    }
    auto s = start();
    startControl* t = s->title();
    EXPECT_TRUE(t->startError().empty()) << t->startError();
    EXPECT_EQ(t->diamondNum, 40);
    EXPECT_EQ(s->save().openResult().status, eng::StoreOpenResult::Status::RestoredFromBackup);
    EXPECT_TRUE(wholeProfile(s->save()));
}

// A profile cut short by an older version's key-by-key first start keeps what it has.
TEST_F(Startup, AProfileMissingKeysTakesDefaultsForThem) {
    {
        GameSession::Config c;
        c.assets = assets;
        c.dataFolder = data;
        GameSession raw(c);
        raw.save().setMany({{"startState", eng::SaveValue(0)}, {"diamond", eng::SaveValue(12)}});
    }
    auto s = start();
    startControl* t = s->title();
    EXPECT_TRUE(t->startError().empty()) << t->startError();
    EXPECT_EQ(t->diamondNum, 12);
    EXPECT_EQ(t->sfxVolume, 1.0f);
    EXPECT_TRUE(t->pauseOnFocusLoss);
    EXPECT_FALSE(t->keyList.empty());
    EXPECT_TRUE(wholeProfile(s->save()));
}

// Only the backup is damaged: the save loads whole and the player is told just that.
TEST_F(Startup, ADamagedBackupBesideAGoodSaveSaysNothingWasLost) {
    {
        auto s = start();
        s->save().flush();  // the first start's profile on the disk, to become the backup
        s->title()->diamondNum = 9;
        s->title()->save("diamond");
    }
    flipByte(data / "profile.sav.bak", 100);
    auto s = start();
    EXPECT_EQ(s->title()->diamondNum, 9);
    eng::Node* des = s->scene().find("titleScreen(Clone)/dialog(Clone)/des");
    ASSERT_NE(des, nullptr);
    const std::string text = des->getComponent<eng::Text>()->text();
    EXPECT_NE(text.find("完好"), std::string::npos) << text;
    EXPECT_EQ(text.find("重新开始"), std::string::npos) << text;
}

// A write that failed is carried by the next one, run-save entries and all: beans paid for a
// finished run and its closed save never part, whatever is written next.
TEST_F(Startup, AFailedWriteIsCarriedByTheNext) {
    auto s = start();
    startControl* t = s->title();
    s->save().set("haveSave", eng::SaveValue(true));
    s->save().flush();
    auto failing = std::make_shared<bool>(true);
    s->save().setFaultHook([failing](eng::SaveStore::WriteStep) {
        if (*failing) throw eng::StoreError("disk full (injected)");
    });
    t->setBeans(500);
    t->saveTogether({"diamond"}, {{"haveSave", eng::SaveValue(false)}});
    s->save().flush();
    {
        const auto disk = onDisk(*s);
        EXPECT_EQ(disk->getInt("diamond"), 0);
        EXPECT_TRUE(disk->getBool("haveSave"));
    }
    *failing = false;
    t->sfxVolume = 0.5f;
    t->save("sfxVolume");
    s->save().flush();
    const auto disk = onDisk(*s);
    EXPECT_EQ(disk->getInt("diamond"), 500);
    EXPECT_FALSE(disk->getBool("haveSave"));
    EXPECT_EQ(disk->getFloat("sfxVolume"), 0.5f);
}

// A profile that decodes but holds values the game cannot use: out of range, it is mended with a
// log line and the player keeps the rest; of the wrong type, that copy is given up for its backup.
// Either way the title starts, and neither a run's start nor a click throws.
TEST_F(Startup, OutOfRangeNumbersAreTakenToTheNearestSoundValue) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* key;
        eng::SaveValue stored;
        std::function<bool(const startControl&)> mended;
        eng::SaveValue kept;
    };
    const Case cases[] = {
        {"stepNum", eng::SaveValue(1'000'000), [](auto& t) { return t.stepNum == ProfileCheck::kMaxStage; },
         eng::SaveValue(ProfileCheck::kMaxStage)},
        {"stepNum", eng::SaveValue(INT_MAX), [](auto& t) { return t.stepNum == ProfileCheck::kMaxStage; },
         eng::SaveValue(ProfileCheck::kMaxStage)},
        {"stepNum", eng::SaveValue(-3), [](auto& t) { return t.stepNum == 0; }, eng::SaveValue(0)},
        {"endLessHigh", eng::SaveValue(INT_MIN), [](auto& t) { return t.endLessHigh == 0; }, eng::SaveValue(0)},
        {"diamond", eng::SaveValue(INT_MAX), [](auto& t) { return t.diamondNum == ProfileCheck::kMaxBeans; },
         eng::SaveValue(ProfileCheck::kMaxBeans)},
        {"diamond", eng::SaveValue(-50), [](auto& t) { return t.diamondNum == 0; }, eng::SaveValue(0)},
        {"adsDiamondTimes", eng::SaveValue(-7), [](auto& t) { return t.adsDiamondTimes == 0; }, eng::SaveValue(0)},
        {"guideStep", eng::SaveValue(40), [](auto& t) { return t.guideStep == 4; }, eng::SaveValue(4)},
        {"bgmVolume", eng::SaveValue(3.5f), [](auto& t) { return t.bgmVolume == 1.0f; }, eng::SaveValue(1.0f)},
        {"sfxVolume", eng::SaveValue(-1.0f), [](auto& t) { return t.sfxVolume == 0.0f; }, eng::SaveValue(0.0f)},
        {"sfxVolume", eng::SaveValue(kNaN), [](auto& t) { return t.sfxVolume == 1.0f; }, eng::SaveValue(1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as " +
                     (c.stored.type() == eng::SaveValue::Type::Int ? std::to_string(c.stored.asInt())
                                                                   : std::to_string(c.stored.asFloat())));
        profileWith({{c.key, c.stored}, {"diamond", eng::SaveValue(c.key == std::string("diamond") ? c.stored : 77)}});
        enginetest::LogCapture warnings(eng::Log::Level::Warn);
        auto s = start();
        EXPECT_TRUE(c.mended(*s->title()));
        EXPECT_TRUE(s->save().openResult().movedAside.empty());
        bool told = false;
        for (const std::string& line : warnings.lines) told = told || line.find(c.key) != std::string::npos;
        EXPECT_TRUE(told);
        if (std::string(c.key) != "diamond") {
            EXPECT_EQ(s->title()->diamondNum, 77);  // the rest is kept
        }
        EXPECT_TRUE(onDisk(*s)->get(c.key) == c.kept);
        playable(*s);
    }
}

TEST_F(Startup, AKeycapListKeepsEveryRecordItCanMend) {
    const std::map<int, key> table = [this] {
        auto s = start();
        return s->title()->tools->keyConfig;
    }();
    ASSERT_GE(table.size(), 4u);
    auto it = table.begin();
    const key first = (it++)->second, second = (it++)->second, third = (it++)->second, fourth = (it++)->second;
    const auto with = [](key k, int quality, std::vector<int> sEffect) {
        k.quality = quality;
        if (!sEffect.empty()) k.sEffect = std::move(sEffect);
        return k;
    };
    const std::vector<key> stored = {
        with(first, 7, {}),                                              // quality above 2: taken as 2
        with(second, -4, {5, 1, 2, 3}),                                  // below -1, and a kind outside 0..2
        with(third, 1, {second.sEffect[0], INT_MAX, INT_MAX, INT_MAX}),  // bonuses that overflow a sum
        with(first, 0, {}),                                              // the same id again
        key{9999, "?", 2, {0, 1}},                                       // the wrong shape, and not in the table
        with(fourth, 2, {}),                                             // sound
    };
    profileWith({{"keyList", eng::SaveValue(KeyRecords::toStore(stored))}});
    enginetest::LogCapture warnings(eng::Log::Level::Warn);
    auto s = start();
    const std::vector<key> expected = {with(first, 2, {}), with(second, -1, {}), with(third, 1, {}),
                                       with(fourth, 2, {})};
    const std::vector<key>& got = s->title()->keyList;
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, expected[i].id) << i;
        EXPECT_EQ(got[i].quality, expected[i].quality) << i;
        EXPECT_EQ(got[i].sEffect, expected[i].sEffect) << i;
    }
    int told = 0;
    for (const std::string& line : warnings.lines) told += line.find("keyList") != std::string::npos;
    EXPECT_EQ(told, 6);  // one line a change
    EXPECT_EQ(KeyRecords::fromStore(onDisk(*s)->getRecordList("keyList")).size(), expected.size());
    playable(*s);
}

// "haveSave" of another type is no run flag: that copy goes for its backup, and the player is told.
TEST_F(Startup, ARunFlagOfAnotherTypeGivesTheCopyUpForItsBackup) {
    fs::remove_all(data);
    {
        auto first = start();
        first->title()->diamondNum = 30;
        first->title()->save("diamond");
    }
    {
        GameSession raw(rawConfig());
        raw.save().set("haveSave", eng::SaveValue(1));
    }
    auto s = start();
    EXPECT_EQ(s->save().openResult().status, eng::StoreOpenResult::Status::RestoredFromBackup);
    EXPECT_EQ(s->title()->diamondNum, 30);
    EXPECT_NE(s->scene().find("titleScreen(Clone)/dialog(Clone)"), nullptr);
    // Set behind the title's back, it still never throws at a click.
    s->save().set("haveSave", eng::SaveValue(1));
    playable(*s);
}
