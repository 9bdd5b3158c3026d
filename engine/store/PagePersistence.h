#pragma once
#include <string>

namespace eng {

// The web page's save folder kept in the browser's storage: the page mounts it with emscripten's
// IDBFS over IndexedDB and reads it back before the game starts (tools/web/shell.html); files
// written there live in memory until persist() copies every change of the folder to IndexedDB
// in one transaction, which the browser either completes or drops whole (a tab closed in the
// middle of it keeps the copy before). One persist at a time; the save writer starts one after
// each durable write and acknowledges the write only once it is done.
//
// Off the web, and on a page whose storage was refused (private browsing, no IndexedDB), there
// is nothing to persist to: available() is false.
class PagePersistence {
public:
    enum class State { Idle, Pending, Done, Failed };

    // Whether the page has its save folder in the browser's storage.
    static bool available();
    // Start copying the folder's changes to the browser's storage.
    static void persist();
    // How the last persist went; Done and Failed stay until the next persist().
    static State state();
    // The browser's reason for the last failure.
    static std::string failure();
};

}  // namespace eng
