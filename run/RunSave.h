#pragma once
#include <string_view>
#include <vector>

#include "data/Attr.h"
#include "engine/store/SaveStore.h"

namespace danmu {

class fightControl;

// The run save: one table of the keys a run writes when its buff choice opens and reads when it
// is continued ("haveSave" and thirteen keys of the run's state), so that saving, continuing and
// their tests cannot disagree on a key.
class RunSave {
public:
    // Every key, in the order it is written.
    static std::vector<std::string_view> keys();
    // Hand the whole run to the store in one write, with "haveSave" true; `done` hears whether
    // it reached the disk.
    static void write(eng::SaveStore& store, const fightControl& fc, const Attr& playerAttr,
                      eng::SaveStore::WriteDone done = {});
    // Write the run's save now, from its fields and its creator's attributes; the run's host
    // hears whether it reached the disk, and of a write the store refused at once. Throws when
    // the run has no host or no creator.
    static void save(fightControl& run);
    // Read the saved run into the run's fields and the creator's attributes into playerAttr;
    // throws the store's StoreError when a key is missing or of another type.
    static void read(const eng::SaveStore& store, fightControl& fc, Attr& playerAttr);
};

}  // namespace danmu
