#include "engine/store/PagePersistence.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace {

// (The bodies below are JavaScript: clang-format would take them for C++.)
// clang-format off

// Module.danmuStorage is set by the page: "idbfs" once the folder is mounted and read back.
EM_JS(int, pageStorageAvailable, (), { return Module.danmuStorage === "idbfs" ? 1 : 0; });

EM_JS(void, pagePersistStart, (), {
    Module.danmuPersist = "pending";
    FS.syncfs(false, function(error) { Module.danmuPersist = error ? "failed: " + error : "done"; });
});

EM_JS(int, pagePersistState, (), {
    var s = Module.danmuPersist;
    return s === undefined ? 0 : s === "pending" ? 1 : s === "done" ? 2 : 3;
});

EM_JS(char*, pagePersistFailure, (), {
    var s = String(Module.danmuPersist || "");
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// clang-format on

}  // namespace

namespace eng {

bool PagePersistence::available() { return pageStorageAvailable() != 0; }

void PagePersistence::persist() { pagePersistStart(); }

PagePersistence::State PagePersistence::state() { return static_cast<State>(pagePersistState()); }

std::string PagePersistence::failure() {
    const std::unique_ptr<char, decltype(&std::free)> text(pagePersistFailure(), &std::free);
    return text.get();
}

}  // namespace eng

#else

namespace eng {

bool PagePersistence::available() { return false; }

void PagePersistence::persist() {}

PagePersistence::State PagePersistence::state() { return State::Idle; }

std::string PagePersistence::failure() { return {}; }

}  // namespace eng

#endif
