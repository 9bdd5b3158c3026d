#pragma once
#include "engine/core/Ref.h"
#include "engine/store/SaveStore.h"
#include "run/RunHost.h"

namespace danmu {

// How a run hears of its writes to the save store: the store reports each one a frame or so
// after it was handed over, and the report goes to the run's host (which outlives the run), if
// it is still there: a failure to saveFailed, and a written run save to runSaveWritten.
class SaveReport {
public:
    // For a write of the whole run save: a success is runSaveWritten, a failure saveFailed.
    static eng::SaveStore::WriteDone runSave(eng::Ref<RunHost> host);
    // For any other write of the run: a failure is saveFailed.
    static eng::SaveStore::WriteDone failures(eng::Ref<RunHost> host);
};

}  // namespace danmu
