#include "bot/RunDriver.h"

#include <cstdio>
#include <stdexcept>

#include "combat/player.h"
#include "data/GuideEffect.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// Accepts null, so callers can pass a node the screen may not have.
bool visible(const eng::Node* n) { return n && n->activeInHierarchy() && !n->isDestroying(); }

std::string frameText(uint64_t f) { return std::to_string(f); }

}  // namespace

Replay::Header RunDriver::headerFor(const Game& game, const Options& o) {
    Replay::Header h;
    h.build = Replay::buildId();
    // Read from the scene, so the seed has to be set there before a recording driver is built.
    h.seed = game.scene->random().currentSeed();
    h.profile = game.phone ? "phone" : "desktop";
    const eng::Vec2 screen = game.scene->screenSize();
    h.width = static_cast<int>(screen.x);
    h.height = static_cast<int>(screen.y);
    h.mode = o.endless ? "endless" : "stage";
    h.stage = o.stage;
    h.clock = kClock;
    h.autoplay = o.autoplay;
    h.playFor = o.playFor;
    return h;
}

void RunDriver::prepare(eng::SaveStore& save, eng::LocalClock& clock, int stage, bool endless) {
    eng::DateTime held;
    std::sscanf(kClock, "%d-%d-%d %d:%d:%d", &held.year, &held.month, &held.day, &held.hour, &held.minute,
                &held.second);
    clock.hold(held);
    // A stage of zero or less leaves the saved stepNum as it is.
    if (stage > 0) save.set("stepNum", eng::SaveValue(stage));
    // The last tutorial step: the title's and the first room's chains are done.
    if (endless) save.set("guideStep", eng::SaveValue(GuideProgress::kFinished));
}

RunDriver::RunDriver(Game game, Options options) : game_(std::move(game)), options_(std::move(options)) {
    eng::Scene& scene = *game_.scene;
    if (options_.autoplay && !options_.replay) bot_.emplace(options_.endless, game_.phone, game_.hit);
    if (options_.replay) {
        std::string error;
        if (!reader_.open(*options_.replay, error)) throw std::runtime_error(error);
        readAhead();
    }
    if (options_.record) {
        std::string error;
        if (!writer_.open(*options_.record, headerFor(game_, options_), error)) throw std::runtime_error(error);
        scene.input().setTap([this, &scene](const eng::InputEvent& e) {
            Replay::Record r;
            r.frame = scene.clock().frame();
            r.event = e;
            writer_.add(r);
        });
    }
}

// The tap holds this driver and its writer, so it has to go before they do. Closing the writer
// sends the records still in its buffer to the file.
RunDriver::~RunDriver() {
    (*game_.scene).input().setTap({});
    if (writer_.isOpen()) writer_.close();
}

void RunDriver::beforeStep() {
    if (done_) return;
    eng::Scene& scene = (*game_.scene);
    const uint64_t frame = scene.clock().frame();
    // A replay notes the resignation at the step its recording's bot resigned.
    if (options_.playFor && !resignedAt_ && static_cast<double>(frame) >= *options_.playFor * 60) {
        resignedAt_ = frame;
        if (bot_) bot_->resign();
        eng::Log::info("the bot resigns at frame " + frameText(frame));
    }
    if (options_.replay) {
        while (!done_ && ahead_ && ahead_->frame <= frame && ahead_->kind == Replay::Record::Kind::Event) {
            ahead_->event.feed(scene.input());
            readAhead();
        }
        return;
    }
    if (bot_) bot_->act(scene, game_.title());
}

void RunDriver::checkpoint(Replay::Record::Kind kind) {
    eng::Scene& scene = (*game_.scene);
    const StateHash hash = StateHash::of(scene, game_.title());
    const uint64_t frame = scene.clock().frame();
    if (kind == Replay::Record::Kind::RoomStart) {
        fightControl* fc = StateHash::runOf(game_.title());
        eng::Log::info("room " + std::to_string(fc ? fc->station : 0) + "-" + std::to_string(fc ? fc->room : 0) +
                       " starts at frame " + frameText(frame) + ", state " + hash.text());
    }
    Replay::Record r;
    r.kind = kind;
    r.frame = frame;
    r.parts = Replay::cut(hash);
    if (writer_.isOpen()) writer_.add(r);
    if (!options_.replay) return;
    // The recording's checkpoint of this step.
    while (!done_ && ahead_ && ahead_->frame < frame) readAhead();
    if (done_) return;
    if (!ahead_ || ahead_->frame != frame || ahead_->kind != kind) {
        divergence_ = "the replay parts from its recording at frame " + frameText(frame) +
                      ": the recording has no matching checkpoint here (the run took another course)";
        done_ = true;
        return;
    }
    const Replay::Record want = *ahead_;
    readAhead();
    for (int p = 0; p < StateHash::PartCount; ++p)
        if (want.parts[static_cast<size_t>(p)] != r.parts[static_cast<size_t>(p)]) {
            divergence_ = "the replay parts from its recording at frame " + frameText(frame) + " (checked every " +
                          std::to_string(Replay::kCheckEvery) +
                          " frames and at room starts): " + std::string(StateHash::partName(p)) + " differ first";
            done_ = true;
            return;
        }
}

// Keeps the uncut hash for the report, while the checkpoint stores the cut one. The outcome is set
// first and stays even if the end checkpoint finds a divergence.
void RunDriver::finish(std::string outcome) {
    eng::Scene& scene = (*game_.scene);
    outcome_ = std::move(outcome);
    const StateHash hash = StateHash::of(scene, game_.title());
    endHash_ = hash.hex();
    endFrame_ = scene.clock().frame();
    checkpoint(Replay::Record::Kind::End);
    done_ = true;
}

void RunDriver::afterStep() {
    if (done_) return;
    eng::Scene& scene = (*game_.scene);
    const uint64_t frame = scene.clock().frame();
    fightControl* fc = StateHash::runOf(game_.title());
    using Kind = Replay::Record::Kind;
    if (fc) {
        likes_ = fc->like;
        if (fc->playerNow) selfEsteem_ = fc->playerNow->attr.bloodNow;
        if (fc->station > stationsReached_) stationsReached_ = fc->station;
        if (fc->room > 0 && fc->isInBattle && (fc->station != lastStation_ || fc->room != lastRoom_)) {
            lastStation_ = fc->station;
            lastRoom_ = fc->room;
            ++roomsReached_;
            checkpoint(Kind::RoomStart);
            if (done_) return;
        }
        buffs_ = nlohmann::json::array();
        for (const auto& entry : fc->buffPack)
            if (entry.size() >= 2) buffs_.push_back({entry[0], entry[1]});
        // The end screen says how the run went; the run is over once its button has taken the
        // player back to the title.
        if (visible(fc->hud().endNode.get())) {
            if (fc->hud().endRewardNum) std::sscanf(fc->hud().endRewardNum->text().c_str(), "+%d", &beans_);
            if (visible(fc->hud().endButtonNode.get()) && !ended_)
                ended_ = visible(fc->hud().endPlayerWinNode.get()) ? "won" : "lost";
        }
    } else if (ended_) {
        if (const startControl* title = game_.title()) endLessHigh_ = title->endLessHigh;
        finish(*ended_);
        return;
    }
    if (frame % Replay::kCheckEvery == 0) {
        checkpoint(Kind::Check);
        if (done_) return;
    }
    if (static_cast<double>(frame) >= options_.timeLimit * 60) finish("timeout");
}

void RunDriver::readAhead() {
    ahead_ = reader_.next();
    if (ahead_ || reader_.error().empty()) return;
    divergence_ = "the replay stops at frame " + frameText((*game_.scene).clock().frame()) + ": " + reader_.error();
    done_ = true;
}

// Also works on an unfinished run: while endFrame_ is zero and endHash_ is empty, the current
// frame and a fresh hash of the scene are used. 1800 frames are reported as 30 seconds.
nlohmann::json RunDriver::report() const {
    eng::Scene& scene = *game_.scene;
    nlohmann::json j;
    j["seed"] = scene.random().currentSeed();
    j["mode"] = options_.endless ? "endless" : "stage";
    j["stage"] = options_.stage;
    j["profile"] = game_.phone ? "phone" : "desktop";
    j["outcome"] = outcome_;
    j["stations"] = stationsReached_;
    j["rooms"] = roomsReached_;
    j["seconds"] = static_cast<double>(endFrame_ ? endFrame_ : scene.clock().frame()) / 60.0;
    j["likes"] = likes_;
    j["selfEsteem"] = selfEsteem_;
    j["buffs"] = buffs_;
    // The bot does the counting, so a replay or a run without autoplay reports 0.
    j["events"] = bot_ ? bot_->eventsOpened() : 0;
    j["beans"] = beans_;
    j["frames"] = endFrame_ ? endFrame_ : scene.clock().frame();
    j["resigned"] = resignedAt_.has_value();
    if (resignedAt_) j["resignedAt"] = static_cast<double>(*resignedAt_) / 60.0;
    if (options_.endless) j["endLessHigh"] = endLessHigh_;
    j["hash"] = endHash_.empty() ? StateHash::of(scene, game_.title()).hex() : endHash_;
    // Says "agrees" as long as no divergence has been found, even if the replay is still under
    // way.
    if (options_.replay) j["replay"] = divergence_.empty() ? "agrees" : divergence_;
    return j;
}

}  // namespace danmu
