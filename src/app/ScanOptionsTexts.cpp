/*
 * Holds the dialog's texts in two compile-time tables, one French and one English, and returns a
 * reference to one of them chosen by language name. Each table is an aggregate of ScanOptionsTexts
 * filled by position, so its entries must follow the member order of the struct exactly. The
 * tables have static storage in this file, so the references returned stay valid for the whole
 * run. Callers such as fieldProblem in ScanSettings.cpp fill the %1, %2 and %3 markers with
 * QString::arg.
 */
#include "ScanOptionsTexts.h"

#include "texts/Textes.h"

namespace quillon::app {

namespace {

    // Filled by position: menuItem, then title, then the five tab names, then the five
    // explanations of the menu's choices, then the sixteen braced caption-and-explanation pairs
    // from cacert to testUrl, then the single strings from kept to writing. Every member is a
    // const char* or a pair of them, so a string moved one place still compiles and simply shows
    // under the wrong caption. The ranges quoted in the explanations, such as 1 to 32 connections
    // or 0 to 10 retries, are literal text and do not follow kMinConnections, kMaxConnections or
    // kMaxRetries.
    constexpr ScanOptionsTexts kFrench {
        "Options du parcours…",
        "Options du parcours",
        "Site",
        "Requêtes",
        "Adresses",
        "Limites",
        "Plan du site",
        "Le parcours peut partir d'une adresse qui commence par https://.",
        "Respecte le robots.txt du site et les balises <meta name=\"robots\"> des pages (noindex, nofollow).",
        "Le site est retenu dans un projet : un nouveau parcours ne télécharge que les pages changées et peut "
        "reprendre un parcours interrompu.",
        "Seulement les dates que le site donne (la date de la page, un Last-Modified plausible) ; sinon, pas de "
        "<lastmod>.",
        "Les pages en échec, redirigées, non HTML, dont la version canonique est ailleurs ou marquées noindex sont "
        "laissées de côté ; leurs liens restent suivis.",
        { "Autorité de certification (fichier PEM) :",
            "Ses certificats sont acceptés en plus de ceux du système, pour un site https au certificat interne. "
            "Vide : ceux du système seulement." },
        { "Exclusions (un motif par ligne) :",
            "Les liens dont le chemin correspond à un motif ne sont ni visités ni listés. Un motif commence par / "
            "ou * ; * remplace une suite de caractères, ? un seul. Exemple : /prive/*" },
        { "Connexions simultanées :",
            "Le nombre maximal de requêtes en cours vers le site (1 à 32, 8 par défaut) ; 1 ménage un petit "
            "serveur." },
        { "Agent utilisateur :",
            "Le nom envoyé au site à la place de celui de Quillon. Vide : celui de Quillon. Le robots.txt reste lu "
            "pour quillon." },
        { "Requêtes par seconde au plus :",
            "Un nombre décimal (0.5, 2, 10), pour tout le parcours quelles que soient les connexions. Vide : pas de "
            "limite." },
        { "Nouveaux essais :",
            "Une réponse 429 ou 503, un délai dépassé ou une connexion coupée est retenté jusqu'à ce nombre de fois "
            "(0 à 10), après l'attente demandée par le site ou une attente qui double, et le débit est réduit. "
            "Quand plus de la moitié des 50 dernières requêtes échouent, le parcours se met en pause." },
        { "Paramètres retirés :",
            "Des noms de paramètres, ou des préfixes finissant par *, séparés par des virgules (utm_*,gclid) : "
            "retirés de chaque lien avant qu'il soit visité ou listé." },
        { "Retirer les paramètres de suivi",
            "utm_*, gclid, dclid, gbraid, wbraid, fbclid, msclkid, mc_cid, mc_eid, yclid et _ga." },
        { "Retirer les identifiants de session",
            "PHPSESSID, JSESSIONID, sid, ASPSESSIONID* et les ;jsessionid= des chemins." },
        { "Trier les paramètres",
            "Les paramètres restants sont rangés par nom : un même filtre écrit dans deux ordres ne fait qu'une "
            "adresse." },
        { "Pages visitées mais non listées (un motif par ligne) :",
            "Ces pages sont visitées pour leurs liens mais n'entrent dans aucun plan du site. Motifs comme pour les "
            "exclusions." },
        { "Répétitions d'un segment au plus :",
            "Un lien dont le chemin répète un segment plus de fois est refusé comme un piège (/a/b/a/b/a/b/). "
            "Vide : pas de limite." },
        { "Pages au plus :",
            "Le parcours s'arrête après ce nombre de pages traitées, la racine comprise ; le plan du site contient "
            "les pages traitées. Vide : pas de limite." },
        { "Profondeur au plus :",
            "Les liens à plus de ce nombre de clics de la racine ne sont ni visités ni listés (la racine est à 0). "
            "Vide : pas de limite." },
        { "Durée au plus :",
            "90s, 30m ou 2h : le parcours s'arrête au bout de cette durée, et le plan du site contient les pages "
            "traitées. Vide : pas de limite." },
        { "Tester une adresse :",
            "Tapez un lien (une adresse complète, ou un chemin depuis la racine du site) pour voir ce que les "
            "options du parcours en font." },
        "Conservée : %1",
        "Réécrite en %1",
        "Refusée, car elle correspond à un motif d'exclusion : %1",
        "Refusée, car son chemin répète un segment (un piège) : %1",
        "Refusée, car ce n'est pas une adresse http:// ou https:// : %1",
        " ; visitée mais non listée (motif)",
        "Valeurs par défaut",
        "Annuler",
        "%1 « %2 » ne convient pas ; %3.",
        "il faut un nombre de requêtes par seconde au-dessus de 0 et au plus 1000, comme 0.5 ou 2",
        "il faut un nombre entier de %1 à %2",
        "il faut une durée comme 90s, 30m ou 2h",
        "il faut des noms de paramètres, ou des préfixes finissant par *, séparés par des virgules",
        "un motif commence par / ou *",
        "il faut un texte d'une seule ligne",
        "ce fichier n'existe pas",
        "Le fichier de l'autorité de certification est refusé : ",
        "Ligne pour robots.txt :",
        "Copier",
        "Le robots.txt du site la contient déjà.",
        "Le robots.txt du site ne la contient pas encore : ajoutez-la.",
        "Le robots.txt du site n'a pas pu être lu.",
        "Écriture du plan du site : %1 adresses",
    };

    // Must keep the French table's count and order and the same markers in each string:
    // invalidField needs %1, %2 and %3, needWhole needs %1 and %2, and kept, rewritten, the three
    // refusals and writing need %1. A dropped marker leaves its argument unshown, and a spare one
    // stays in the text. unlisted starts with its own separator because it is appended after kept
    // or rewritten. Through fieldProblem, a maximum time of 5x gives: Time at most: "5x" will not
    // do; a duration such as 90s, 30m or 2h is needed.
    constexpr ScanOptionsTexts kEnglishTexts {
        "Scan options…",
        "Scan options",
        "Site",
        "Requests",
        "Addresses",
        "Limits",
        "Sitemap",
        "The scan may start from an address beginning with https://.",
        "Obeys the site's robots.txt and the pages' <meta name=\"robots\"> tags (noindex, nofollow).",
        "The site is kept in a project: a new scan downloads only the pages that changed, and can resume an "
        "interrupted scan.",
        "Only the dates the site states (the page's own date, a plausible Last-Modified); otherwise no <lastmod>.",
        "Failed, redirecting, non-HTML, canonicalised elsewhere or noindex pages are left out; their links are "
        "still followed.",
        { "Certificate authority (PEM file):",
            "Its certificates are trusted besides the system's, for an https site with an in-house certificate. "
            "Empty: the system's only." },
        { "Exclusions (one pattern a line):",
            "Links whose path matches a pattern are neither fetched nor listed. A pattern starts with / or *; * "
            "stands for any run of characters, ? for one. Example: /private/*" },
        { "Connections at once:",
            "The most requests in flight to the site (1 to 32, default 8); 1 spares a small server." },
        { "User agent:",
            "The name sent to the site instead of Quillon's. Empty: Quillon's. robots.txt is still read for "
            "quillon." },
        { "Requests a second at most:",
            "A decimal number (0.5, 2, 10), for the whole scan whatever the connections. Empty: no cap." },
        { "Retries:",
            "A 429 or 503 answer, a time-out or a reset connection is tried again up to this many times (0 to 10), "
            "after the wait the site asks for or a doubling wait, and the rate is lowered. When more than half of "
            "the last 50 requests fail, the scan pauses." },
        { "Parameters removed:",
            "Parameter names, or prefixes ending in *, separated by commas (utm_*,gclid): removed from every link "
            "before it is fetched or listed." },
        { "Remove tracking parameters",
            "utm_*, gclid, dclid, gbraid, wbraid, fbclid, msclkid, mc_cid, mc_eid, yclid and _ga." },
        { "Remove session ids", "PHPSESSID, JSESSIONID, sid, ASPSESSIONID* and ;jsessionid= in paths." },
        { "Sort the parameters",
            "The parameters left are ordered by name: one filter written in two orders makes one address." },
        { "Pages crawled but not listed (one pattern a line):",
            "These pages are fetched for their links but listed in no sitemap. Patterns as for the exclusions." },
        { "Repeats of a segment at most:",
            "A link whose path holds one segment more times is refused as a trap (/a/b/a/b/a/b/). Empty: no "
            "limit." },
        { "Pages at most:",
            "The scan stops after this many pages handled, the root included; the sitemap holds the pages "
            "handled. Empty: no limit." },
        { "Depth at most:",
            "Links more than this many clicks from the root are neither fetched nor listed (the root is at 0). "
            "Empty: no limit." },
        { "Time at most:",
            "90s, 30m or 2h: the scan stops after this time, and the sitemap holds the pages handled. Empty: no "
            "limit." },
        { "Test a URL:",
            "Type a link (a whole address, or a path from the site's root) to see what the scan options make of "
            "it." },
        "Kept: %1",
        "Rewritten to %1",
        "Refused because it matches an exclusion pattern: %1",
        "Refused because its path repeats a segment (a trap): %1",
        "Refused because it is not an http:// or https:// address: %1",
        "; crawled but not listed (pattern)",
        "Reset",
        "Cancel",
        "%1 \"%2\" will not do; %3.",
        "a number of requests a second above 0 and at most 1000 is needed, such as 0.5 or 2",
        "a whole number from %1 to %2 is needed",
        "a duration such as 90s, 30m or 2h is needed",
        "parameter names, or prefixes ending in *, separated by commas are needed",
        "a pattern starts with / or *",
        "a text of one line is needed",
        "this file does not exist",
        "The certificate authority file is refused: ",
        "Line for robots.txt:",
        "Copy",
        "The site's robots.txt already names it.",
        "The site's robots.txt does not name it yet: add it.",
        "The site's robots.txt could not be read.",
        "Writing the sitemap: %1 addresses",
    };

} // namespace

// Picks a table by comparing the whole name with kEnglish. The comparison is exact and
// case-sensitive, so any other value falls to the French table. The reference points into static
// storage, so callers may keep it, though a kept reference does not follow a later change of
// language.
const ScanOptionsTexts& scanOptionsTexts(const std::string& langue)
{
    // Both branches are const lvalues of the same type, so the conditional yields a reference to
    // the table, not a copy of it.
    return langue == kEnglish ? kEnglishTexts : kFrench;
}

// For code with no language in hand; it defers to the named overload, so both overloads pick
// tables the same way.
const ScanOptionsTexts& scanOptionsTexts()
{
    // Reads langue afresh on each call, so code that asks each time, as fieldProblem does, follows
    // a language switch.
    return scanOptionsTexts(langue);
}

} // namespace quillon::app
