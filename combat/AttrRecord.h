#pragma once
#include "data/Attr.h"
#include "engine/store/Record.h"

namespace danmu {

// A combatant's attributes as the save store keeps them: one record with every field under
// its own name and type ("playerAttr").
class AttrRecord {
public:
    // Every field of the attributes, in declaration order.
    static eng::Record toStore(const Attr& attr);
    // Throws eng::StoreError when the record lacks a field or has one of another type.
    static Attr fromStore(const eng::Record& record);
};

}  // namespace danmu
