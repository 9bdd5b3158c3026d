#include "title/ProfileSave.h"

#include <stdexcept>
#include <utility>

#include "data/KeyRecords.h"
#include "data/StoredValue.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// The table: each stored key with the field it holds, visited in order.
template <typename Title, typename F>
void eachKey(Title& sc, F&& f) {
    // A field joins the profile by a line here, and its type needs a toValue and a fromValue. The
    // string is the stored key: after a rename, read reports the key as missing in older profiles
    // and leaves the field as it was.
    f("startState", sc.startState);
    f("diamond", sc.diamondNum);
    f("keyList", sc.keyList);
    f("stepNum", sc.stepNum);
    f("endLessHigh", sc.endLessHigh);
    f("bgmVolume", sc.bgmVolume);
    f("sfxVolume", sc.sfxVolume);
    f("isFullScreen", sc.isFullScreen);
    f("lastDate", sc.lastDate);
    f("adsDiamondTimes", sc.adsDiamondTimes);
    f("guideStep", sc.guideStep);
    f("keyBindings", sc.keyBindings);
    f("vsync", sc.vsyncOn);
    f("borderless", sc.borderless);
    f("windowSize", sc.windowSize);
    f("pauseOnFocusLoss", sc.pauseOnFocusLoss);
}

eng::SaveValue toValue(const std::vector<key>& keys) { return eng::SaveValue(KeyRecords::toStore(keys)); }
eng::SaveValue toValue(const KeyBindings& b) { return eng::SaveValue(b.toStore()); }
using stored::toValue;

void fromValue(const eng::SaveValue& v, std::vector<key>& keys) { keys = KeyRecords::fromStore(v.asRecordList()); }
void fromValue(const eng::SaveValue& v, KeyBindings& b) { b = KeyBindings::fromStore(v.asStringArray()); }
using stored::fromValue;

}  // namespace

std::vector<std::string_view> ProfileSave::keys() {
    std::vector<std::string_view> out;
    // A default controller serves only to walk the table; its values are ignored. The views
    // outlive it, because they point at string literals.
    startControl probe;
    eachKey(probe, [&out](const char* k, const auto&) { out.emplace_back(k); });
    return out;
}

bool ProfileSave::isKey(std::string_view key) {
    for (std::string_view k : keys())
        if (k == key) return true;
    return false;
}

void ProfileSave::write(eng::SaveStore& store, const startControl& sc, std::string_view key) {
    write(store, sc, {key});
}

void ProfileSave::write(eng::SaveStore& store, const startControl& sc, std::initializer_list<std::string_view> keys) {
    write(store, sc, keys, {});
}

void ProfileSave::write(eng::SaveStore& store, const startControl& sc, std::initializer_list<std::string_view> keys,
                        std::vector<std::pair<std::string, eng::SaveValue>> others) {
    std::vector<std::pair<std::string, eng::SaveValue>> entries;
    for (std::string_view key : keys) {
        // A name that adds no entry matched no row of the table; comparing the size before and
        // after shows it.
        const size_t before = entries.size();
        eachKey(sc, [&](const char* k, const auto& value) {
            if (key == k) entries.emplace_back(k, toValue(value));
        });
        if (entries.size() == before) throw std::invalid_argument("not a profile key: " + std::string(key));
    }
    for (auto& other : others) {
        // Without this check a profile key could appear twice in one write, with two values.
        if (isKey(other.first)) throw std::invalid_argument("a profile key among the others: " + other.first);
        entries.push_back(std::move(other));
    }
    store.setMany(std::move(entries));
}

void ProfileSave::writeWhole(eng::SaveStore& store, const startControl& sc,
                             const std::vector<std::pair<std::string, eng::SaveValue>>& others,
                             eng::SaveStore::WriteDone done) {
    std::vector<std::pair<std::string, eng::SaveValue>> entries;
    eachKey(sc, [&entries](const char* k, const auto& value) { entries.emplace_back(k, toValue(value)); });
    for (const auto& entry : others) entries.push_back(entry);
    store.setMany(std::move(entries), std::move(done));
}

std::vector<std::string> ProfileSave::read(const eng::SaveStore& store, startControl& sc) {
    return read([&store](std::string_view k) { return store.find(k); }, sc);
}

std::vector<std::string> ProfileSave::read(const Lookup& find, startControl& sc) {
    if (const eng::SaveValue* run = find("haveSave"); run && run->type() != eng::SaveValue::Type::Bool)
        throw eng::StoreError(std::string("key \"haveSave\" holds a value of type ") +
                              eng::SaveValue::typeName(run->type()) + ", read as bool");
    // Every value is decoded once into a scratch profile first, so a key of the wrong type throws
    // before any field has changed.
    startControl scratch;
    eachKey(scratch, [&](const char* k, auto& value) {
        if (const eng::SaveValue* v = find(k)) fromValue(*v, value);
    });
    std::vector<std::string> missing;
    eachKey(sc, [&](const char* k, auto& value) {
        if (const eng::SaveValue* v = find(k)) fromValue(*v, value);
        else missing.emplace_back(k);
    });
    return missing;
}

}  // namespace danmu
