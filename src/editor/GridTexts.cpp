/*
 * Holds the grid's texts in French and English as two constant tables and picks one by language
 * name. Both initializers are positional and follow the field order of GridTexts. A field added to
 * or moved in GridTexts must go in the same place in both tables, or every later text shifts onto
 * the wrong field.
 */
#include "GridTexts.h"

#include "texts/Textes.h"

namespace quillon::editor {

namespace {
    // Each translation must keep its %1, %2 and %3 placeholders, with the same meaning in each
    // text, for the numbers to land in place.
    constexpr GridTexts kFrench {
        "&Rechercher :",
        "Texte ou motif (* et ?) cherché dans les adresses",
        "&Lignes :",
        "Toutes les lignes",
        "Incluses",
        "Exclues",
        "Modifiées depuis la dernière analyse",
        "%1 lignes affichées, %2 sélectionnées, %3 incluses",
        "Ligne d'état",
        "Grille des adresses",
        "Espace inclut ou exclut les lignes sélectionnées ; Entrée ou F2 ouvre le choix de la cellule ; "
        "Ctrl+A sélectionne tout ; Ctrl+Z annule",
        "Inclure",
        "Exclure",
        "Fréquence…",
        "Priorité…",
        "Ann&uler la modification",
        "Ré&tablir",
        "Lecture des adresses : %1",
        "Écriture du plan du site : %1 lignes",
        "Arrêter",
        "Règles…",
        "Règles",
        "Une règle par ligne, MOTIF=VALEURS, pour les pages sans choix de votre part : le motif porte sur le "
        "chemin (comme --exclude), les valeurs sont include ou exclude, une fréquence (always, hourly, daily, "
        "weekly, monthly, yearly, never) et une priorité de 0.0 à 1.0. Par exemple : /blog/*=weekly,0.6",
        "Règles, une par ligne",
        "Erreur dans les règles",
        "OK",
        "Annuler",
        "Source de la date : %1",
        "la page elle-même",
        "le serveur (Last-Modified)",
        "un changement du contenu",
        "aucune",
    };
    // Both tables give the rule values in the same untranslated words (include, exclude, weekly,
    // 0.6).
    constexpr GridTexts kEnglishTexts {
        "&Search:",
        "Text or pattern (* and ?) searched in the addresses",
        "&Rows:",
        "All rows",
        "Included",
        "Left out",
        "Changed since the last scan",
        "%1 rows shown, %2 selected, %3 included",
        "Status line",
        "Address grid",
        "Space includes or leaves out the selected rows; Enter or F2 opens the cell's choice; Ctrl+A selects "
        "all; Ctrl+Z undoes",
        "Include",
        "Leave out",
        "Frequency…",
        "Priority…",
        "&Undo change",
        "Re&do",
        "Reading the addresses: %1",
        "Writing the sitemap: %1 rows",
        "Stop",
        "Rules…",
        "Rules",
        "One rule a line, GLOB=VALUES, for the pages you have not chosen for: the glob is on the path (as "
        "--exclude), the values are include or exclude, a frequency (always, hourly, daily, weekly, monthly, "
        "yearly, never) and a priority from 0.0 to 1.0. For example: /blog/*=weekly,0.6",
        "Rules, one a line",
        "Error in the rules",
        "OK",
        "Cancel",
        "Date source: %1",
        "the page itself",
        "the server (Last-Modified)",
        "a content change",
        "none",
    };
} // namespace

const GridTexts& gridTexts(const std::string& langue)
{
    // Only an exact match with kEnglish gives English. Any other value, the empty string included,
    // gives French.
    return langue == kEnglish ? kEnglishTexts : kFrench;
}

const GridTexts& gridTexts()
{
    // The global langue is read at each call, so a change of language shows at the next call. The
    // reference is always to one of the two constant tables.
    return gridTexts(langue);
}

} // namespace quillon::editor
