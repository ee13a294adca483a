#pragma once

// The program's fixed settings, kept in one place.

namespace quillon::settings {

// The product's home page: shown in the about box and named in the HTTP user agent. Empty while the
// project has none: nothing made-up is shown or sent.
inline constexpr const char* kHomePage = "";
// The contact address opened as "mailto:" from the about box; empty while there is none.
inline constexpr const char* kContactMail = "";
// The store, configuration and help files, all bare names in the current working directory.
inline constexpr const char* kStoreFile = "quillon.s3db";
inline constexpr const char* kConfigFile = "quillon.cfg";
inline constexpr const char* kHelpFileFr = "Quillon-help-fr.html";
inline constexpr const char* kHelpFileEn = "Quillon-help-en.html";

} // namespace quillon::settings
