// Lines of the control protocol, one a line, on the engine's demo scene: every line answers
// nothing (a comment) or one JSON object with "ok", and nothing crashes. The lines of
// docs/automation.md and tests/e2e are the seeds. Each input gets a fresh scene, and lines
// that would run more than a few seconds of game time are left out so that an input stays fast.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/automation/CommandTokens.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"
#include "fuzz/FuzzCheck.h"

using eng::Automation;

namespace {

// Game steps one input may run at most.
constexpr double kStepBudget = 240;
// Lines one input may run at most.
constexpr int kMaxLines = 32;

// The number a word stands for, read as the protocol reads it.
std::optional<double> numberOf(const std::vector<std::string>& w, size_t i) {
    if (i >= w.size()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(w[i].data(), w[i].data() + w[i].size(), v);
    if (ec != std::errc() || p != w[i].data() + w[i].size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// How many steps a line may run, at the most (words the protocol refuses run none).
double stepsOf(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    const std::string& verb = w[0];
    if (verb == "step" || verb == "frames") return w.size() > 1 ? numberOf(w, 1).value_or(0) : 1;
    if (verb == "seconds") return numberOf(w, 1).value_or(0) * 60;
    if (verb == "until") return w.size() > 3 ? numberOf(w, 3).value_or(0) * 60 : Automation::kDefaultUntilSeconds * 60;
    return 2;  // a key press or a click runs two
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    eng::Scene scene;
    eng::DemoScene::build(scene);
    eng::LocalClock clock;
    Automation automation(scene, clock);
    double budget = kStepBudget;
    int lines = 0;
    for (size_t start = 0; start <= text.size() && lines < kMaxLines && !automation.quitRequested(); ++lines) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::string error;
        const auto words = eng::CommandTokens::split(line, error);
        const double steps = words ? stepsOf(*words) : 0;
        if (steps > budget) continue;
        budget -= steps;
        const std::string answer = automation.execute(line);
        if (answer.empty()) continue;
        const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        fuzz::require(parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean(),
                      "every answer is a JSON object with ok");
    }
    return 0;
}
