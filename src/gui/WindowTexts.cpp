/*
 * Holds the window's texts as two constant tables, French and English, and picks one by language
 * name. The initialisers are positional, filling the WindowTexts fields in declaration order. A
 * new field must be added at the same place in the struct and in both tables, or texts land in the
 * wrong fields. The %1 and %2 markers stay in the texts for the caller to fill.
 */
#include "WindowTexts.h"

#include "texts/Textes.h"

namespace quillon::gui {

namespace {
    // The table every language other than English falls back to.
    constexpr WindowTexts kFrench {
        "Plan du site enregistré : ",
        "Ouvrir le dossier",
        "Aucun programme n'a pu ouvrir le dossier : ",
        "Échec de l'analyse - La page de départ n'a pas pu être analysée, aucun fichier Sitemap n'est proposé",
        "Quillon ne peut pas ouvrir sa base d'adresses dans le dossier %1 : %2.\n"
        "Les analyses sont refusées tant que ce dossier n'est pas accessible en écriture.",
        "le dossier n'est pas accessible en écriture",
        "Une autre fenêtre de Quillon utilise la base d'adresses du dossier %1.\n"
        "Les analyses sont refusées ici tant que cette fenêtre reste ouverte.",
        "Aucun programme n'a pu ouvrir la page d'aide : installez xdg-utils (xdg-open), ou ouvrez-la dans "
        "votre navigateur. Page : ",
        "Utilisation : quillon [--desktop]\n"
        "Générateur de fichiers Sitemap : la fenêtre de Quillon.\n"
        "\n"
        "  --desktop   démarrage depuis le menu : une seule fenêtre, qui travaille dans le dossier de données\n"
        "              de l'utilisateur ; sinon, Quillon travaille dans le dossier courant\n"
        "  --help      affiche cette aide et termine\n"
        "  --version   affiche la version et termine\n"
        "\n"
        "Le scanner en ligne de commande est quillon-cli (voir quillon-cli --help).\n",
    };
    // Same field order as kFrench, text for text.
    constexpr WindowTexts kEnglishTexts {
        "Sitemap saved: ",
        "Open the folder",
        "No program could open the folder: ",
        "Scan failed - The start page could not be scanned, no Sitemap is offered",
        "Quillon cannot open its address store in the folder %1: %2.\n"
        "Scans are refused until this folder is writable.",
        "the folder is not writable",
        "Another Quillon window uses the address store of the folder %1.\n"
        "Scans are refused here while that window stays open.",
        "No program could open the help page: install xdg-utils (xdg-open), or open it in your browser. Page: ",
        "Usage: quillon [--desktop]\n"
        "Sitemap generator: the Quillon window.\n"
        "\n"
        "  --desktop   started from the menu: a single window, working in the user's data folder;\n"
        "              otherwise Quillon works in the current folder\n"
        "  --help      print this help and exit\n"
        "  --version   print the version and exit\n"
        "\n"
        "The command-line scanner is quillon-cli (see quillon-cli --help).\n",
    };
} // namespace

// Only an exact match with kEnglish gives English; any other value, the empty string included,
// gives French.
const WindowTexts& windowTexts(const std::string& langue)
{
    return langue == kEnglish ? kEnglishTexts : kFrench;
}

const WindowTexts& windowTexts()
{
    // Reads langue at each call, so a change of language shows at the next lookup; the reference
    // points into a static table and stays valid.
    return windowTexts(langue);
}

} // namespace quillon::gui
