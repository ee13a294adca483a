#include "StartLanguage.h"

#include "base/Settings.h"
#include "texts/LanguageFile.h"
#include "texts/Textes.h"

#include <exception>
#include <filesystem>
#include <string>

namespace quillon::app {

void loadStartLanguage(bool fromDesktop)
{
    std::string word = kFrancais;
    std::error_code ignored;
    if (std::filesystem::exists(settings::kConfigFile, ignored)) {
        try {
            word = lireLangue(settings::kConfigFile);
        } catch (const std::exception&) {
            // The first activation reads it again and says why it cannot.
        }
    } else if (fromDesktop) {
        word = localeLanguage();
        try {
            ecrireLangue(settings::kConfigFile, word);
        } catch (const std::exception&) {
            // A folder that cannot be written to: the locale's language for this run, said by the store's message.
        }
    }
    langue = chargeLangue(word) ? word : std::string(kFrancais);
}

} // namespace quillon::app
