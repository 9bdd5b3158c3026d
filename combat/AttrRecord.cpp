/*
 * Converts a combatant's attributes to and from a store record, leaving the field work to
 * RecordFields.
 */
#include "combat/AttrRecord.h"

#include "data/RecordFields.h"

namespace danmu {

eng::Record AttrRecord::toStore(const Attr& attr) { return RecordFields::write(attr); }

Attr AttrRecord::fromStore(const eng::Record& record) { return RecordFields::read<Attr>(record); }

}  // namespace danmu
