/*
 * Holds the accessible names as two constant tables, one per language, and picks one by the
 * language word. The initialisers follow the struct's field order, from journal down to
 * nombreErreurs.
 */
#include "AccessibleNames.h"

#include "texts/Textes.h"

namespace quillon::gui {

namespace {
    constexpr AccessibleNames kFrench {
        "Journal du scan",
        "Progression du scan",
        "Progression du fichier en cours",
        "Activité en cours",
        "Fichiers en erreur",
        "Nombre de fichiers en erreur",
    };
    constexpr AccessibleNames kEnglishNames {
        "Scan log",
        "Scan progress",
        "Current file progress",
        "Current activity",
        "Files in error",
        "Number of files failed",
    };
} // namespace

const AccessibleNames& accessibleNames(const std::string& langue)
{
    // Only an exact match with kEnglish gives English, so an empty or unknown word gets French.
    // The reference points at static storage and stays valid for the whole run.
    return langue == kEnglish ? kEnglishNames : kFrench;
}

} // namespace quillon::gui
