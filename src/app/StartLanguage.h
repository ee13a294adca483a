#pragma once

// The language the windows are built in, before the first activation reads quillon.cfg.

namespace quillon::app {

// Loads the language quillon.cfg names when it exists. At a first start (no quillon.cfg) from the
// desktop entry, the locale's language (English for every locale but French) is loaded and written
// to quillon.cfg as a choice made in the language dialog is; from a terminal, French, which the
// first activation writes there.
void loadStartLanguage(bool fromDesktop);

} // namespace quillon::app
