#pragma once

// Whether the window may use the store of its working folder now. Asked at start-up and again
// before a scan while refused, so that a folder it cannot write to, or a store another window of
// the folder holds, gives one clear message instead of the engine's errors, and no reset touches it.

#include <optional>
#include <string>

namespace quillon {
class Crawler;
}

namespace quillon::app {

// Makes the store's table ready with `crawler.creetable()` and returns nullopt; when the store cannot
// be used, touches nothing and returns the message that says why, in the language in force. Takes
// the folder for this window (see SingleInstance) when no other window holds it. A store another
// scan holds, or one with foreign tables, still throws as creetable does.
std::optional<std::string> prepareStore(Crawler& crawler);

} // namespace quillon::app
