#include "app/GameSession.h"

#include <SDL.h>

#include <stdexcept>

#include "arena/bomb.h"
#include "arena/build.h"
#include "combat/bullet.h"
#include "combat/enemy.h"
#include "combat/enemyBullet.h"
#include "combat/npc.h"
#include "combat/player.h"
#include "combat/word.h"
#include "engine/ads/RewardedAds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/demo/DemoScene.h"
#include "engine/resource/EngineComponents.h"
#include "engine/resource/SpriteSource.h"
#include "run/buff.h"
#include "run/fightControl.h"
#include "title/startControl.h"
#include "ui/Tools.h"

namespace danmu {

namespace {

// The main font must draw the game's name and the commonest characters of its tables and templates.
eng::FontLibrary::Settings fontSettings() {
    eng::FontLibrary::Settings s;
    s.mustCover = U"弹幕突围一的粉黑了个心自会你";
    return s;
}

}  // namespace

GameSession::GameSession(const Config& config)
    : platform_(config.profile), windowSize_(config.windowSize), fonts_(fontSettings()) {
    if (!fonts_.problem().empty())
        throw std::runtime_error(
            "fonts: " + fonts_.problem() +
            "; the game needs a Chinese font that fontconfig sees, such as Debian's fonts-wqy-microhei");
    platform_.setHeadlessScreenSize(config.screen);
    registerComponents(registry_);
    std::error_code ec;
    if (!std::filesystem::is_directory(config.assets / "config", ec))
        throw std::runtime_error("no game assets " +
                                 (config.assets.empty() ? "beside the program" : "in " + config.assets.string()) +
                                 " (a folder with config/ inside); name them with --assets DIR");
    store_ = std::make_unique<eng::ResourceStore>(config.assets, &registry_);
    settings_ = Settings::load(*store_, config.dataFolder);
    save_ = std::make_unique<eng::SaveStore>(config.dataFolder, kGameName, settings_->savePassword());
    if (config.clock) clock_.hold(config.clock);

    scene_ = std::make_unique<eng::Scene>(platform_.screenSize(), config.seed);
    eng::Scene& s = *scene_;
    s.addService(eng::AudioBackend::open(config.headless));
    s.setService<eng::Platform>(&platform_);
    s.setService<eng::ResourceStore>(store_.get());
    s.setService<eng::SpriteSource>(store_.get());
    s.setService<eng::SaveStore>(save_.get());
    s.setService<Settings>(&*settings_);
    s.setService<eng::LocalClock>(&clock_);
    s.setService<eng::FontLibrary>(&fonts_);
    eng::RewardedAds::install(s, platform_);
}

void GameSession::registerComponents(eng::ComponentRegistry& registry) {
    eng::registerEngineComponents(registry);
    registry.add<Tools>();
    registry.add<startControl>();
    registry.add<fightControl>();
    registry.add<player>();
    registry.add<combat::bullet>();
    registry.add<combat::word>();
    registry.add<combat::enemy>();
    registry.add<combat::enemyBullet>();
    registry.add<combat::npc>();
    registry.add<run::buff>();
    registry.add<arena::build>();
    registry.add<arena::bomb>();
}

// The store's writes reach the disk and are told while the title can still hear of them; then
// the scene goes: its components still use the services while they wind down.
GameSession::~GameSession() {
    flushSaves();
    scene_.reset();
}

void GameSession::flushSaves() noexcept {
    auto flushOne = [](eng::SaveStore& save) {
        try {
            save.flush();
            // A change whose write failed waits in memory for the next write; the game may be
            // about to stop, so it is tried once more now.
            if (save.retryFailedWrite()) save.flush();
        } catch (const std::exception& e) {
            // What threw is the game's reaction to a report; every report was still delivered.
            eng::Log::error(std::string("save: telling the end of a write failed: ") + e.what());
        }
    };
    for (auto& save : retiredSaves_) flushOne(*save);
    if (save_) flushOne(*save_);
}

startControl* GameSession::buildTitle() {
    const eng::Node* tmpl = store_->templateNode("titleScreen");
    if (!tmpl) throw std::runtime_error("the title scene template is missing from " + store_->root().string());
    eng::Node* node = scene_->instantiate(*tmpl, nullptr);
    title_ = node->getComponent<startControl>();
    if (!title_) throw std::runtime_error("the title scene has no startControl");
    title_->startWindowSize = windowSize_;
    return title_;
}

void GameSession::buildDemo() { eng::DemoScene::build(*scene_); }

void GameSession::moveDataFolder(const std::filesystem::path& folder) {
    // What the old title handed over goes to the old folder first, and the title hears of it,
    // before a store opens the new folder (which may be the same one: opening it clears a
    // write's temporary file and reads the save a write still in flight would replace).
    flushSaves();
    Settings settings = Settings::load(*store_, folder);
    auto save = std::make_unique<eng::SaveStore>(folder, kGameName, settings.savePassword());
    // The old title leaves at the end of the next step: until then it is out of sight (unnamed,
    // so no path reaches it) and asleep (inactive). Its store lives until then too.
    const bool hadTitle = title_ != nullptr;
    if (title_) {
        eng::Node* old = title_->node();
        old->setName("");
        old->setActive(false);
        old->destroy();
        title_ = nullptr;
    }
    // Stores retired by an earlier move have nothing left that reads them.
    retiredSaves_.clear();
    retiredSaves_.push_back(std::move(save_));
    save_ = std::move(save);
    *settings_ = std::move(settings);
    scene_->setService<eng::SaveStore>(save_.get());
    // A title that cannot be made again leaves none (title() answers nothing), not a dangling one.
    if (hadTitle) buildTitle();
}

std::filesystem::path GameSession::findAssets(const char* argv0) {
    namespace fs = std::filesystem;
    // The program's own folder: SDL knows it however the program was started (from PATH too).
    fs::path exe;
    std::error_code ec;
    if (char* base = SDL_GetBasePath()) {
        exe = base;
        SDL_free(base);
    } else if (argv0 && fs::path(argv0).has_parent_path()) {
        exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    }
    // Not knowing where the program is, there is nowhere to look (the current folder is not it).
    if (exe.empty()) return {};
    return fs::weakly_canonical(exe / DANMU_ASSETS_FROM_BIN, ec);
}

}  // namespace danmu
