#include "run/RunSave.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "combat/AttrRecord.h"
#include "data/StoredValue.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "run/fightControl.h"
#include "run/SaveReport.h"

namespace danmu {

namespace {

// The table: each stored key with the field it holds, visited in order. haveSave stands for
// itself; playerAttr is the creator's attribute record.
template <typename Run, typename AttrRef, typename F>
void eachKey(Run& fc, AttrRef& attr, bool& haveSave, F&& f) {
    f("haveSave", haveSave);
    f("playerAttr", attr);
    f("buffPack", fc.buffPack);
    f("enemyBuffPack", fc.enemyBuffPack);
    f("like", fc.like);
    f("station", fc.station);
    f("room", fc.room);
    f("isReborn", fc.isReborn);
    f("chooseBuffList", fc.chooseBuffList);
    f("eventId", fc.eventId);
    f("stationName", fc.stationName);
    f("stationNameArray", fc.stationNameArray);
    f("bossArray", fc.bossArray);
    f("gameMode", fc.gameMode);
}

// Overload resolution in the lambdas below picks this for the attribute record and the stored
// versions for the other fields.
eng::SaveValue toValue(const Attr& attr) { return eng::SaveValue(AttrRecord::toStore(attr)); }
using stored::toValue;

void fromValue(const eng::SaveValue& v, Attr& attr) { attr = AttrRecord::fromStore(v.asRecord()); }
using stored::fromValue;

}  // namespace

std::vector<std::string_view> RunSave::keys() {
    // Only the names are read from this empty run.
    std::vector<std::string_view> out;
    fightControl probe;
    Attr attr;
    bool have = true;
    eachKey(probe, attr, have, [&out](const char* key, const auto&) { out.emplace_back(key); });
    return out;
}

void RunSave::write(eng::SaveStore& store, const fightControl& fc, const Attr& playerAttr,
                    eng::SaveStore::WriteDone done) {
    std::vector<std::pair<std::string, eng::SaveValue>> entries;
    bool have = true;
    eachKey(fc, playerAttr, have,
            [&entries](const char* key, const auto& value) { entries.emplace_back(key, toValue(value)); });
    store.setMany(std::move(entries), std::move(done));
}

void RunSave::save(fightControl& run) {
    eng::Ref<RunHost>& host = run.sc;
    if (!host) throw std::runtime_error("saveFightData: no save store");
    if (!run.playerNow) throw std::runtime_error("saveFightData: no player");
    try {
        // The host hears of it once the store reports the write on the disk (or failed).
        write(host->saveStore(), run, run.playerNow->attr, SaveReport::runSave(host));
    } catch (const eng::StoreError& e) {
        host->saveFailed(e.what());
    }
}

void RunSave::read(const eng::SaveStore& store, fightControl& fc, Attr& playerAttr) {
    // The flag must be stored with the right type, but its value is not looked at. Fields are
    // assigned one by one, so a key that throws leaves those before it already replaced.
    bool have = false;
    eachKey(fc, playerAttr, have, [&store](const char* key, auto& value) { fromValue(store.get(key), value); });
}

}  // namespace danmu
