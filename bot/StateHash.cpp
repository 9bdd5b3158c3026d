#include "bot/StateHash.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "combat/bullet.h"
#include "combat/enemyBullet.h"
#include "combat/player.h"
#include "combat/word.h"
#include "engine/core/BitCast.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// FNV-1a over 64 bits, fed value by value.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
    }
    // Takes the bytes as they lie in memory, so the hash depends on the machine's byte order.
    void u64(uint64_t v) { bytes(&v, sizeof v); }
    // Sign-extends first, so -1 goes in as eight 0xff bytes.
    void i(int v) { u64(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    // Goes by the bit pattern: 0.0 and -0.0 compare equal as floats but are fed as different
    // values.
    void f(float v) { u64(std::bit_cast<uint32_t>(v)); }
    void b(bool v) { u64(v ? 1 : 0); }
    void vec(eng::Vec2 v) {
        f(v.x);
        f(v.y);
    }
    // Every number of an Attr, in its order.
    void attr(Attr a) {
        auto visit = [this](const char*, auto& field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, float>) f(field);
            else i(field);
        };
        a.visit(visit);
    }
    void pack(const std::vector<std::vector<int>>& p) {
        // Sizes go in ahead of the contents so that the grouping counts: {{1},{2}} feeds 2,1,1,1,2
        // while {{1,2}} feeds 1,2,1,2.
        u64(p.size());
        for (const auto& entry : p) {
            u64(entry.size());
            for (int v : entry) i(v);
        }
    }
};

void combatant(Fnv& h, const player& c) {
    h.vec(c.node()->worldPosition());
    h.attr(c.attr);
    h.b(c.moveState);
    h.vec(c.shotPos);
}

}  // namespace

// Searches only the title node's direct children and returns the first run found. A child being
// destroyed is passed over, so a run on its way out is not taken for the current one.
fightControl* StateHash::runOf(const startControl* title) {
    if (!title) return nullptr;
    eng::Node* root = title->node();
    for (size_t i = 0; i < root->childCount(); ++i) {
        eng::Node* child = root->child(i);
        if (child->isDestroying()) continue;
        if (auto* fc = child->getComponent<fightControl>()) return fc;
    }
    return nullptr;
}

StateHash StateHash::of(eng::Scene& scene, const startControl* title) {
    StateHash out;
    Fnv random;
    // The generator's state, read through a copy so that the game's own draws are untouched.
    eng::Random copy = scene.random();
    random.u64(copy.next());
    random.u64(copy.next());
    out.parts[Random] = random.h;

    Fnv run;
    run.u64(scene.clock().frame());
    fightControl* fc = runOf(title);
    // Without a run the four parts between Random and Run keep their initial 0. That differs from
    // a part that was hashed but fed nothing, such as Enemies in an empty room, which holds the
    // Fnv starting value.
    if (!fc) {
        out.parts[Run] = run.h;
        return out;
    }
    run.i(fc->station);
    run.i(fc->room);
    run.i(fc->like);
    run.i(fc->buffPrice);
    run.pack(fc->buffPack);
    run.pack(fc->enemyBuffPack);
    run.b(fc->isReborn);
    run.b(fc->isInBattle);
    out.parts[Run] = run.h;

    Fnv me;
    if (fc->playerNow) combatant(me, *fc->playerNow);
    out.parts[Player] = me.h;

    Fnv foes;
    // Fed in list order, so the same enemies in another order give another hash.
    for (const auto& e : fc->enemyGroupNow)
        if (e && !e->node()->isDestroying() && e->node()->activeInHierarchy()) combatant(foes, *e);
    out.parts[Enemies] = foes.h;

    Fnv shots;
    if (fc->bulletNode) {
        std::vector<combat::enemyBullet*> theirs;
        std::vector<combat::word*> words;
        fc->bulletNode->getComponentsInChildren(theirs);
        fc->bulletNode->getComponentsInChildren(words);
        for (auto* p : theirs)
            if (p->node()->activeInHierarchy() && !p->node()->isDestroying()) shots.vec(p->node()->worldPosition());
        // Marks where the enemy bullets end and the words begin; without it one bullet and no
        // words would hash like no bullets and one word at the same spot.
        shots.u64(0);
        for (auto* p : words)
            if (p->node()->activeInHierarchy() && !p->node()->isDestroying()) shots.vec(p->node()->worldPosition());
    }
    out.parts[Projectiles] = shots.h;

    Fnv pickups;
    if (fc->flyNode) {
        // Pickups are recognised by name alone, among the direct children of the run's node. If
        // copies were named otherwise, this part would be fed nothing and no error would show.
        const std::string name = fc->flyNode->name() + "(Clone)";
        eng::Node* n = fc->node();
        for (size_t i = 0; i < n->childCount(); ++i)
            if (n->child(i)->name() == name && !n->child(i)->isDestroying()) pickups.vec(n->child(i)->worldPosition());
    }
    out.parts[Pickups] = pickups.h;
    return out;
}

uint64_t StateHash::combined() const {
    Fnv h;
    for (uint64_t p : parts) h.u64(p);
    return h.h;
}

// Out of range gives "nothing", so the PartCount that firstDifference returns for equal hashes can
// be passed straight in.
std::string_view StateHash::partName(int part) {
    static constexpr std::string_view kNames[PartCount] = {"random draws", "player",  "enemies",
                                                           "projectiles",  "pickups", "the run's numbers"};
    return part >= 0 && part < PartCount ? kNames[part] : "nothing";
}

int StateHash::firstDifference(const StateHash& other) const {
    for (int p = 0; p < PartCount; ++p)
        if (parts[static_cast<size_t>(p)] != other.parts[static_cast<size_t>(p)]) return p;
    return PartCount;
}

std::string_view StateHash::partKey(int part) {
    static constexpr std::string_view kKeys[PartCount] = {"random",      "player",  "enemies",
                                                          "projectiles", "pickups", "run"};
    return part >= 0 && part < PartCount ? kKeys[part] : "nothing";
}

namespace {

std::string hex64(uint64_t v) {
    // Sixteen digits and the closing zero; small values are padded, so 0x1f becomes
    // 000000000000001f.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

std::string StateHash::hex() const { return hex64(combined()); }

// An index out of range gives an empty string, where partKey gives "nothing".
std::string StateHash::partHex(int part) const {
    return part >= 0 && part < PartCount ? hex64(parts[static_cast<size_t>(part)]) : std::string();
}

std::string StateHash::text() const {
    std::string out = hex() + " (";
    for (int p = 0; p < PartCount; ++p) {
        if (p) out += ", ";
        out += partKey(p);
        out += ' ';
        out += partHex(p);
    }
    return out + ")";
}

}  // namespace danmu
