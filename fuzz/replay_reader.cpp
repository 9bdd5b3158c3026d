// A replay file's bytes through ReplayReader, as `--replay` reads them, and every event it
// accepts fed to an input, as a replayed run feeds them. Nothing may read or write outside the
// file or the input's arrays; a refusal says where; what is accepted keeps the command line's
// bounds, and its frames run forward within the longest run. Seeds: fuzz/seeds/replay_reader,
// short bot recordings of both profiles.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "bot/ReplayReader.h"
#include "bot/RunLimits.h"
#include "engine/input/Input.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using danmu::RunLimits;
    danmu::ReplayReader reader;
    std::string error;
    if (!reader.open(std::make_unique<std::istringstream>(std::string(fuzz::text(data, size))), "fuzz.rpl", error)) {
        fuzz::require(error.starts_with("fuzz.rpl:"), "a refused header names the file and says why");
        return 0;
    }
    const danmu::Replay::Header& h = reader.header();
    fuzz::require(h.stage >= 0 && h.stage <= RunLimits::kMaxStage, "an accepted stage keeps the command line's bounds");
    fuzz::require(h.width >= RunLimits::kMinScreen && h.width <= RunLimits::kMaxScreen &&
                      h.height >= RunLimits::kMinScreen && h.height <= RunLimits::kMaxScreen,
                  "an accepted screen keeps the command line's bounds");
    fuzz::require(!h.playFor || (*h.playFor > 0 && *h.playFor <= RunLimits::kMaxSeconds),
                  "an accepted budget keeps the command line's bounds");
    fuzz::require((h.profile == "desktop" || h.profile == "phone") && (h.mode == "stage" || h.mode == "endless"),
                  "an accepted profile and mode are known");
    eng::Input input;
    uint64_t frame = 0;
    while (auto record = reader.next()) {
        fuzz::require(record->frame >= frame && record->frame <= RunLimits::kMaxFrames,
                      "frames run forward within the longest run");
        if (record->frame > frame) {
            input.endStep();
            frame = record->frame;
        }
        if (record->kind == danmu::Replay::Record::Kind::Event) {
            fuzz::require(record->event.fault() == nullptr, "an accepted event is fit to feed");
            record->event.feed(input);
        }
    }
    const std::string& fault = reader.error();
    fuzz::require(fault.empty() || fault.starts_with("fuzz.rpl: damaged at byte "),
                  "a refused record says at which byte");
    return 0;
}
