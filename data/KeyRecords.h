#pragma once
#include <vector>

#include "data/key.h"
#include "engine/store/SaveValue.h"

namespace danmu {

// Keycaps as the save store keeps them: one record of all four fields per keycap.
class KeyRecords {
public:
    static eng::SaveValue::RecordList toStore(const std::vector<key>& keys);
    // Throws eng::StoreError when a record lacks a field or has one of another type.
    static std::vector<key> fromStore(const eng::SaveValue::RecordList& records);
};

}  // namespace danmu
