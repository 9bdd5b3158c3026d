#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/SaveStore.h"
#include "engine/store/SaveValue.h"

namespace danmu {

class startControl;

// The profile as the save store keeps it: one table of its sixteen keys, each with the title
// controller's field it holds, read by loading and written by every change and by a first start.
class ProfileSave {
public:
    // Every key, in the order a first start writes it.
    static std::vector<std::string_view> keys();
    // Whether this is one of the profile's keys.
    static bool isKey(std::string_view key);
    // Write one key from its field; throws the store's StoreError when the write fails and
    // std::invalid_argument for a name that is not a profile key.
    static void write(eng::SaveStore& store, const startControl& sc, std::string_view key);
    // Write these keys from their fields in one write.
    static void write(eng::SaveStore& store, const startControl& sc, std::initializer_list<std::string_view> keys);
    // Write these keys from their fields and the other entries (keys of the run save) in one
    // write: a change that spans the profile and the run is stored whole or not at all.
    static void write(eng::SaveStore& store, const startControl& sc, std::initializer_list<std::string_view> keys,
                      std::vector<std::pair<std::string, eng::SaveValue>> others);
    // Write every key, and the other entries (keys of the run save), in one write; `done` hears
    // its outcome when the store reports it.
    static void writeWhole(eng::SaveStore& store, const startControl& sc,
                           const std::vector<std::pair<std::string, eng::SaveValue>>& others,
                           eng::SaveStore::WriteDone done = {});
    // A store's values by key: the value, or null when there is none.
    using Lookup = std::function<const eng::SaveValue*(std::string_view)>;
    // Read every key the store holds into its field; a key it lacks (a profile from before the key
    // existed) keeps the field's default. Returns the keys that were missing. Throws the store's
    // StoreError, changing no field, when a key holds a value of another type; "haveSave", which
    // the title reads from the store when the start button is pressed, counts among them.
    static std::vector<std::string> read(const eng::SaveStore& store, startControl& sc);
    static std::vector<std::string> read(const Lookup& find, startControl& sc);
};

}  // namespace danmu
