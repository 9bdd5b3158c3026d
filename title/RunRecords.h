#pragma once

namespace danmu {

class startControl;
struct RunResult;

// What a finished run leaves in the title's profile: its beans, the stage won, the endless
// record. The beans, both records and the closed run save go in one write: a game killed at any
// moment has either paid a run that can no longer be continued, or paid nothing and can
// continue it.
class RunRecords {
public:
    static void record(startControl& title, const RunResult& result);
};

}  // namespace danmu
