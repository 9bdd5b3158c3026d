#pragma once
// A room at the peak, the same in every benchmark that fills one with danmu: an endless run of
// the game on the shipped content, and the strongest creator the buffs make with its volleys: 7-piece danmu with three
// exclamation marks, three parallel main danmu every volley, three combo chances, all four side streams, three volleys
// a second, three rebounds. The volleys are the shooter's own (player::fireVolley with three parallel danmu, its sound,
// side streams 0.1 s later as routines, copies made by the run's recycler); this only times them and draws the combos.
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/GameSession.h"
#include "combat/player.h"
#include "data/GuideEffect.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "run/fightControl.h"
#include "title/startControl.h"
#include "ui/Tools.h"

namespace bench {

// Make p the strongest creator; set before the first room builds its danmu pools.
inline void makeStrongestCreator(danmu::player& p) {
    danmu::Attr& a = p.attr;
    a.wordNum = 10;
    a.word0 = a.word45 = a.word90 = a.word135 = 7;
    a.plusNum = 2;
    a.comboNum = 3;
    a.shotSpeed = 3.0f;
    a.fantanNum = 3;
    a.damage = 10;
}

// An endless run started as the title menu starts one, its data in the folder given, with the
// strongest creator, advanced into its first room; the creator's own volleys are held back for
// the benchmark's (PeakVolleys).
struct PeakRoom {
    explicit PeakRoom(const std::filesystem::path& data) : session(config(data)) {
        // A profile past the tutorial (the title's and the first room's chains done), whose steps
        // would hold the room still.
        session.save().set("guideStep", eng::SaveValue(danmu::GuideProgress::kFinished));
        danmu::startControl* title = session.buildTitle();
        session.scene().step();
        tools = title->tools.get();
        eng::Node* battle = tools->setAObject(tools->loadTemplate("mainGame"), title->node(), {0.0f, 0.0f});
        fc = battle->getComponent<danmu::fightControl>();
        fc->init(title, danmu::RunMode::Endless, 0, {0, 0, 0});
        creator = fc->playerNow.get();
        makeStrongestCreator(*creator);                      // before the first room builds its pools
        session.scene().advance(eng::Scene::stepsFor(2.6));  // banner, room start, release
        creator->moveState = false;
    }
    eng::Scene& scene() { return session.scene(); }

    danmu::GameSession session;
    danmu::Tools* tools = nullptr;
    danmu::fightControl* fc = nullptr;
    danmu::player* creator = nullptr;

private:
    static danmu::GameSession::Config config(const std::filesystem::path& data) {
        danmu::GameSession::Config c;
        c.assets = std::filesystem::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        return c;
    }
};

// The creator's volleys at the peak, fired frame by frame.
class PeakVolleys {
public:
    explicit PeakVolleys(danmu::player& p) : p_(p), period_(1.0 / static_cast<double>(p.attr.shotSpeed)) {
        pending_.reserve(64);
        sides_.reserve(64);
    }

    // Fire what is due in the frame at game time t (the main volley every period, turned 37°
    // from the last, and its combo volleys 0.1 s apart). True when the frame fires: a volley,
    // or side streams leaving.
    bool fire(double t, double dt) {
        if (t >= nextVolley_) {
            nextVolley_ += period_;
            aim_ = std::fmod(aim_ + 37.0f, 360.0f);
            p_.weaponNode->setRotation(aim_);
            pending_.push_back(t);
            for (int i = 1; i <= p_.attr.comboNum; ++i)
                if (p_.scene()->random().rangeInt(0, 99) < 15) pending_.push_back(t + 0.1 * i);
        }
        bool fired = false;
        for (size_t i = 0; i < pending_.size();) {
            if (pending_[i] <= t + 1e-9) {
                p_.fireVolley(3);
                sides_.push_back(pending_[i] + 0.1);
                pending_[i] = pending_.back();
                pending_.pop_back();
                fired = true;
            } else {
                ++i;
            }
        }
        for (size_t i = 0; i < sides_.size();) {
            if (sides_[i] <= t + dt + 1e-9) {
                sides_[i] = sides_.back();
                sides_.pop_back();
                fired = true;
            } else {
                ++i;
            }
        }
        return fired;
    }

private:
    danmu::player& p_;
    const double period_;
    // Volleys due: the main volley and its combo volleys.
    std::vector<double> pending_;
    // When the side streams of the volleys fired so far leave.
    std::vector<double> sides_;
    double nextVolley_ = 0.0;
    float aim_ = 20.0f;
};

}  // namespace bench
