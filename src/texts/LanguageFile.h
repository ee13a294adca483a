#pragma once

// The one-line configuration file that remembers the interface language.

#include "base/CoreError.h"

#include <string>

namespace quillon {

// An input/output failure on the configuration file; the message names the file, code() the errno.
class LanguageFileError : public CoreError {
public:
    using CoreError::CoreError;
};

// Reads the language word of the configuration file at `path`: the characters of its first line
// (up to the first CR or LF, or the end), untrimmed. When the file does not exist it is created
// holding "francais" CR LF and "francais" is returned. Throws LanguageFileError on any failure.
std::string lireLangue(const std::string& path);

// Replaces `path` whole with `langue` followed by CR LF; a failed write leaves the previous file
// untouched. Throws LanguageFileError.
void ecrireLangue(const std::string& path, const std::string& langue);

// Loads the text set that `word` names ("francais" or "english") and returns true; for any
// other word loads the French set, so that the interface is never a mix, and returns false.
bool chargeLangue(const std::string& word);

// The language of the locale's messages (LC_ALL, LC_MESSAGES, then LANG): "francais" when it begins
// with "fr", "english" otherwise. For messages given before quillon.cfg can be read.
std::string localeLanguage();

} // namespace quillon
