/*
 * Builds the callbacks that pass a finished store write on to the run's host. Both factories share
 * one lambda and differ only in whether a success is reported too.
 */
#include "run/SaveReport.h"

namespace danmu {

namespace {

eng::SaveStore::WriteDone toHost(eng::Ref<RunHost> host, bool runSaved) {
    return [host, runSaved](const eng::SaveStore::WriteReport& report) {
        if (!host) return;
        if (report.failure) host->saveFailed(report.failure->message);
        else if (runSaved) host->runSaveWritten();
    };
}

}  // namespace

eng::SaveStore::WriteDone SaveReport::runSave(eng::Ref<RunHost> host) { return toHost(host, true); }

eng::SaveStore::WriteDone SaveReport::failures(eng::Ref<RunHost> host) { return toHost(host, false); }

}  // namespace danmu
