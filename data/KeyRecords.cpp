/*
 * Turns keycaps into save-store records and back through RecordFields, one record per keycap and
 * in the same order, so an empty list gives an empty list either way.
 */
#include "data/KeyRecords.h"

#include "data/RecordFields.h"

namespace danmu {

eng::SaveValue::RecordList KeyRecords::toStore(const std::vector<key>& keys) {
    eng::SaveValue::RecordList list;
    list.reserve(keys.size());
    for (const key& k : keys) list.push_back(RecordFields::write(k));
    return list;
}

std::vector<key> KeyRecords::fromStore(const eng::SaveValue::RecordList& records) {
    std::vector<key> keys;
    keys.reserve(records.size());
    for (const eng::Record& r : records) keys.push_back(RecordFields::read<key>(r));
    return keys;
}

}  // namespace danmu
