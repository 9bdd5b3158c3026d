#include "data/KeyRecords.h"

#include "engine/store/Record.h"

namespace danmu {

eng::SaveValue::RecordList KeyRecords::toStore(const std::vector<key>& keys) {
    eng::SaveValue::RecordList list;
    list.reserve(keys.size());
    for (const key& k : keys) {
        eng::Record r;
        r.set("id", eng::SaveValue(k.id));
        r.set("k", eng::SaveValue(k.k));
        r.set("quality", eng::SaveValue(k.quality));
        r.set("sEffect", eng::SaveValue(k.sEffect));
        list.push_back(std::move(r));
    }
    return list;
}

std::vector<key> KeyRecords::fromStore(const eng::SaveValue::RecordList& records) {
    std::vector<key> keys;
    keys.reserve(records.size());
    for (const eng::Record& r : records) {
        key k;
        k.id = r.getInt("id");
        k.k = r.getString("k");
        k.quality = r.getInt("quality");
        k.sEffect = r.getIntArray("sEffect");
        keys.push_back(std::move(k));
    }
    return keys;
}

}  // namespace danmu
