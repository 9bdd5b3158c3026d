#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/BloodTipRecycler.h"
#include "combat/bullet.h"
#include "combat/CombatRun.h"
#include "combat/DanmuRecycler.h"
#include "combat/EffectCodes.h"
#include "combat/enemy.h"
#include "combat/EnemyBulletRecycler.h"
#include "combat/player.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "run/BuffChoiceView.h"
#include "run/BuffFlight.h"
#include "run/EnemyBuffView.h"
#include "run/RunHost.h"
#include "run/RunHud.h"
#include "run/RunMode.h"
#include "ui/Tools.h"

namespace danmu {

// The run controller: one run from its start to its end. It holds the run state (station and
// room, likes, both buff packs, the stage order), the arena's nodes, the battle screen's HUD (its
// RunHud), the player and the live enemies and neutral characters, and the entry points the
// title, the combatants (CombatRun) and the bot call. The work of each concern lives in a class
// of its own that is handed the run: the stations and rooms (RoomFlow), the buff choice
// (BuffChoice), granting buffs (BuffGrant), the enemy side's buffs (EnemyBuffs), enemy placement
// (EnemyPlacement), random events (RandomEvent), likes and fly-ins (LikesLedger), the pause menu
// (PauseMenu), the revive offer (ReviveOffer), the rewarded advert (RunAdvert), the advertised
// start buff (AdvertisedBuff), the run's end (RunEnd), the arena's objects (ArenaObjects) and the
// run save (RunSave); the entry points here hand over to them.
class fightControl final : public eng::ComponentOf<fightControl>, public CombatRun {
public:
    static constexpr std::string_view kTypeName = "fightControl";

    // What the station banner calls once it starts to fade.
    using DelegateDone = std::function<void()>;
    // What an enemy-buff announcement calls once confirmed.
    using DelegateDone2 = std::function<void()>;
    // What the advertised start buff calls when it is skipped or granted.
    using adsBuffCall = std::function<void()>;

    // The number of danmu pools, the longest pooled danmu length.
    static constexpr int maxWordNum = combat::bullet::kMaxPooledLength;
    // Rooms in a station; the last one holds the boss.
    static constexpr int kRoomsPerStation = 5;
    static constexpr int kBossRoom = kRoomsPerStation;
    // The danmu pools of the room: slot k holds inactive danmu of length k + 1.
    std::vector<std::vector<eng::Ref<eng::Node>>> bulletPool =
        std::vector<std::vector<eng::Ref<eng::Node>>>(maxWordNum);
    // Fired danmu whose time is up, waiting to be fired again as fresh copies.
    combat::DanmuRecycler danmuRecycler;
    // Floating self-esteem tips whose second is up, waiting to float again.
    combat::BloodTipRecycler bloodTipRecycler;
    // Spent enemy projectiles and drop markers, waiting to be fired again as fresh copies.
    combat::EnemyBulletRecycler enemyBulletRecycler;
    // The exclamation-mark word, loaded at start.
    const eng::Node* tanhao = nullptr;
    // The floating self-esteem tip, loaded at start.
    const eng::Node* bloodTip = nullptr;
    // The shared service object, the title's own.
    eng::Ref<Tools> tools;
    // Every enemy made in this room, dead ones included.
    std::vector<eng::Ref<combat::enemy>> enemyGroupNow;
    // The neutral characters of this room.
    std::vector<eng::Ref<eng::Node>> npcGroupNow;
    // The battle screen's HUD and end screen, bound from the template.
    RunHud& hud() { return hud_; }
    const RunHud& hud() const { return hud_; }
    // The station, from 1; 0 before the first.
    int station = 0;
    // The room of the station, 1 to 5 while fought; 0 before a station's first room.
    int room = 0;
    // The player of this run.
    eng::Ref<player> playerNow;
    // Parent of every projectile, the danmu pools and the neutral characters.
    eng::Ref<eng::Node> bulletNode;
    // Parent of buildings and zones.
    eng::Ref<eng::Node> buildMother;
    // The likes balance.
    int like = 0;
    // The likes price of the second pick of a buff choice.
    int buffPrice = 100;
    // The player's kept buffs, each [buff id, count].
    std::vector<std::vector<int>> buffPack;
    // The enemy side's buffs, each [buff id, count].
    std::vector<std::vector<int>> enemyBuffPack;
    // The RunMode of a new run as the run save stores it: 0 stage mode, 1 endless mode.
    int gameMode = 0;
    // The stage number handed over by the title.
    int stepNum = 0;
    // The one revive of the run has been used.
    bool isReborn = false;
    // The title controller, which holds the profile.
    eng::Ref<RunHost> sc;
    // From the start of a room until its buff choice opens.
    bool isInBattle = false;
    // The player's object.
    eng::Ref<eng::Node> playerNode;
    // The two looping battle tracks, made at start.
    eng::Ref<eng::AudioSource> commonBattleBgm;
    eng::Ref<eng::AudioSource> bossBattleBgm;
    // The fly-in icon every flight copies, made at start.
    eng::Ref<eng::Node> flyNode;
    // Parent of the player and every enemy.
    eng::Ref<eng::Node> playersNode;
    // The arena background (its size bounds the aiming point).
    eng::Ref<eng::Node> battleBackNode;
    // The pause menu was opened with Esc and not yet closed.
    bool pauseState = false;
    // Stage mode: the boss of stations 1 to 4.
    std::vector<int> bossArray = std::vector<int>(4, 0);
    // Stage mode: the index into the station names of stations 1 to 4.
    std::vector<int> stationNameArray = std::vector<int>(4, 0);
    // The current station's name pair.
    std::vector<std::string> stationName;
    // The buff ids of the open or last buff choice.
    std::vector<int> chooseBuffList = std::vector<int>(3, 0);
    // The events hidden under those cards, -1 for none.
    std::vector<int> eventId = std::vector<int>(3, 0);
    // The open buff choice, if any.
    BuffChoiceView choiceView;
    // The open enemy-buff announcement, if any.
    EnemyBuffView enemyBuffView;
    // The open advertised start buff: its panel (template "adsBuff"), what it calls once, the buff.
    eng::Ref<eng::Node> adsBuffPanel;
    adsBuffCall adsBuffCallback;
    int adsBuffId = -1;
    // The open pause menu (template "buffPackNode"), if any.
    eng::Ref<eng::Node> pauseMenu;
    // The pause menu's button the keys press (0 give up, 1 continue, 2 save and quit).
    int pauseFocus = 1;

    // Start the run: continue the saved one, or a new one of stage or endless mode; sn is the
    // profile's stage number and baseNum the keycap bonuses [attack, self-esteem, likes].
    void init(RunHost* s, RunMode mode, int sn, std::vector<int> baseNum);
    // Make the player from the template "player" under playersNode, hidden.
    void setPlayer(const std::vector<int>& baseNum);
    // Write every run-save key in one write (RunSave).
    void saveFightData();
    // Change the likes balance: spend (false and a tip when short), gain, or lose down to 0
    // (LikesLedger).
    bool changeLike(LikeChange changeType, int num) override;
    // The enemy buffs a stage-mode run starts with at stage s (EnemyBuffs).
    std::vector<int> stageBuffList(int s);
    // The banner's text: "第s站 " and the station's name.
    static std::string stationTitle(int s, const std::vector<std::string>& name);
    // The corner title of a station and room: "第s站 name  第r/5counter".
    static std::string cornerTitle(int s, const std::vector<std::string>& name, int r);
    // Show the corner title for the current station and room (the template starts it hidden).
    void showCornerTitle();

    // Start the next station: counter, name, banner, then its first room (RoomFlow).
    void setMission();
    // Hold the banner for 1.5 s, start its 1 s fade-out and call back at once.
    eng::Routine fadeBigTitle(DelegateDone callback);
    // Start the next room of the station.
    void setRoom();
    // Build the danmu pool for one length: slot min(maxWordNum, bulletNum) - 1, once per room.
    void setBullet(int bulletNum);
    // A building group and type for an ordinary room: group 0 to 9, type 0 to 4, never a
    // group 8 or 9 of type 0.
    std::pair<int, int> drawBuildGroup();
    // Lay building group group out under buildMother with every building of kind type; the
    // group made, or nothing for a group outside 0 to 9.
    eng::Node* setBuildGroup(int group, int type);

    // The run's place and numbers as a continued run restores them (tests set a run up through
    // these): the station and room; the likes balance (its display follows at its next
    // change); both buff packs; the buff choice to show again, its cards' buffs and the events
    // under them; whether a room is being fought.
    void placeAt(int s, int r) {
        station = s;
        room = r;
    }
    void setLikes(int n) { like = n; }
    void setPacks(std::vector<std::vector<int>> mine, std::vector<std::vector<int>> theirs) {
        buffPack = std::move(mine);
        enemyBuffPack = std::move(theirs);
    }
    void setChoice(std::vector<int> buffs, std::vector<int> events) {
        chooseBuffList = std::move(buffs);
        eventId = std::move(events);
    }
    void setInBattle(bool fighting) { isInBattle = fighting; }

    // The run is in endless mode.
    bool isEndless() const { return gameMode == static_cast<int>(RunMode::Endless); }
    // The room being fought is the boss room (room counts from 1 once a room has started).
    bool isBossRoom() const { return room == kBossRoom; }
    // The room about to be set up (room is still the last one's number) is the boss room.
    bool nextRoomIsBoss() const { return room + 1 == kBossRoom; }

    // What the combatants ask of their run.
    Tools& services() override;
    float effectVolume() const override;
    eng::Node* soundNode() override { return node(); }
    bool inBattle() const override { return isInBattle; }
    bool inBossRoom() const override { return isBossRoom(); }
    player* creator() override { return playerNow.get(); }
    void showDisplays() override;
    void showSelfEsteem(int now, int max) override;
    BattleControls controls() override;
    eng::Node* projectileParent() override { return bulletNode.get(); }
    const std::vector<std::vector<eng::Ref<eng::Node>>>& danmuPools() const override { return bulletPool; }
    combat::DanmuRecycler& spareDanmu() override { return danmuRecycler; }
    combat::BloodTipRecycler& spareTips() override { return bloodTipRecycler; }
    combat::EnemyBulletRecycler& spareEnemyBullets() override { return enemyBulletRecycler; }
    const eng::Node* markTemplate() const override { return tanhao; }
    const eng::Node* selfEsteemTipTemplate() const override { return bloodTip; }

    eng::Node* parkingParent() override { return hud_.mask.get(); }
    size_t enemiesMade() const override { return enemyGroupNow.size(); }
    bool anyEnemyAlive() const override;
    void splitEnemy(combat::enemy& source) override;
    void addNpc(eng::Node* npc) override { npcGroupNow.emplace_back(npc); }

    // Place the room's enemies: the station's boss in the boss room, or kinds, count and layout
    // drawn for an ordinary one (room is the index of the room about to start, 0 to 4)
    // (EnemyPlacement).
    void placeEnemies();
    // Make one enemy from the record e with this attack type at the anchored position pos under
    // playersNode, add it to the room's enemies and give it the enemy side's buffs.
    combat::enemy* setAEnemy(const danmu::enemy& e, int attackType, eng::Vec2 pos);
    // Launch a fly-in pickup from a world position: likes or self-esteem, paid 0.5 s later
    // (LikesLedger).
    void startFly(eng::Vec2 startPos, FlyPay pay, int num) override;
    // The room was cleared: the won end after the fourth stage boss, or the buff choice.
    void endAMission() override;
    // Grant buff b to the creator's side or the enemy side: a card flies from the world position
    // startPos into the pause button as flight says, and the buff goes into its side's pack; the
    // creator's takes its effect at once and keeps only buffs of type 0. Returns the flying card
    // (BuffGrant).
    eng::Node* addBuff(EffectSide target, const danmu::buff& b, eng::Vec2 startPos, BuffFlight flight);
    // Open the buff choice after a room: type 0 draws three cards and their events, 1 shows the
    // stored ones (a continued run), at the free price. The run is saved once it is open
    // (BuffChoice).
    void chooseAbuff(int type);
    // Announce the enemy side's new buffs in a row of cards; "好吧" grants them and calls callback
    // (EnemyBuffs). allRand leaves the frame hidden.
    void showEnemyNewBuff(std::vector<int> array, DelegateDone2 callback, bool allRand);
    // Open random event id as a dialog of its one or two answers (RandomEvent).
    void showEvent(int id);
    // An event's story with its placeholders filled from its first answer for base self-esteem b.
    static std::string eventText(const danmu::events& e, int b);
    // Apply one answer of an event: its price, then, unless the price killed, its reward.
    void applyEventChoice(const std::vector<std::vector<int>>& choice);
    // A boss's fire zone: the single building under buildMother, circular, scale 2, for 15 s.
    void setFireZone(eng::Vec2 pos) override;
    // A boss's bomb under bulletNode.
    void dropBomb(eng::Vec2 pos, int health, float fuse) override;
    // Tear the arena down: every enemy, projectile, building and neutral character, the player
    // and the touch sticks.
    void destroyAll();

    // The creator's self-esteem ran out: on phones the one revive offer of the run (isReborn is
    // saved at once, the game freezes, a dialog asks), otherwise the lost end (ReviveOffer).
    void goDie();
    void creatorDied() override { goDie(); }
    // The revive: self-esteem up by its maximum, the creator free to move, the next advert loaded.
    void actionForSdkRewardDidGiven();
    // An advert closed (normally or with an error): the game runs and is heard again, the next
    // advert loads.
    void loadAd(const std::string& placement, const std::string& reward);
    // Play the rewarded advert, the game frozen and silent until loadAd hears it close; false
    // (nothing done) when none is ready (RunAdvert).
    bool playRewardAdvert();
    // Silence both battle tracks while an advert plays, or let them be heard again.
    void muteBattleMusic(bool mute);
    // Offer a new run's start buff for an advert (phones): one buff of the common pool on a
    // panel over the battle. callback is called once, when the player goes on without it or when
    // the advert starts (the buff is granted right after it) (AdvertisedBuff).
    void adsBuff(adsBuffCall callback);
    // The offer's buttons: watch the advert (the tip "当前没有广告" and the offer stays when none
    // is ready), or go on without the buff.
    void adsBuffWatch();
    void adsBuffNext();
    // The run is lost: nothing frozen any more, the arena torn down, the end screen 0.5 s later
    // (RunEnd).
    void toEndFalse();
    // The end screen: the reward paid, the records and the cleared run save stored in one write,
    // then the screen revealed part by part. Runs once per run; a failure leaves it as it got.
    void toEnd(bool playerWin);
    // The run's base reward in beans (single precision, truncated toward zero).
    int giveReward() const;
    // Back to the title behind the curtain; the battle scene goes.
    void endBack();
    // The run plays on the desktop profile (no adverts, no revive offer, Esc pauses).
    bool onDesktop() const;
    // The run's end has begun (lost or won); nothing of the run goes on after it.
    bool ending() const { return ending_; }
    // Begin the run's end; false when it had begun already.
    bool beginEnding() { return !std::exchange(ending_, true); }
    // Take the run's one showing of the end screen (the end begins with it); false once taken.
    bool claimEndScreen() {
        ending_ = true;
        return !std::exchange(endShown_, true);
    }

    // The run's frame: Esc (or a pad's Start, a pad pulled out) and, during a fight, the window
    // losing the focus open the pause menu; the open menu answers the keys (PauseMenu).
    void update(float dt) override;
    // Open the pause menu (also the phone's pause button): the pointer freed, the menu built over
    // five physics steps, the game frozen with the last. False when it does not open: before the
    // tutorial's battle chain is done, while a menu is open, once the run is ending, while a
    // tutorial step is shown, or while something else (a revive offer, an advert) holds the game.
    bool pauseButton();
    // The pointer for a menu (open: shown and free) or for the fight (hidden and confined to the
    // window on the desktop, the aiming marker in its place).
    void changeCursorState(bool open);

    // The scene references, the run state and the save, for templates and inspection.
    void fields(eng::FieldVisitor& v) override;

private:
    void newRun(RunMode mode, std::vector<int> baseNum);
    void newRunContinuation(RunMode mode);
    void continueSavedRun(std::vector<int> baseNum);
    RunHud hud_;
    bool ending_ = false;
    bool endShown_ = false;
};

}  // namespace danmu
