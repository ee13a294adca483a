/*
 * Builds the scan's status texts (failing site, limit reached, policy tallies, the continue label)
 * in French or English, choosing the language on each call from the text set then in force. Each
 * function only formats its arguments and keeps no state.
 */
#include "texts/GentleTexts.h"

#include "texts/Textes.h"

namespace quillon {

namespace {

    // The set in force (the command line loads one without naming it).
    bool french()
    {
        return textesFrancais();
    }

} // namespace

std::string messageSiteDefaillant(int failures)
{
    const std::string n = std::to_string(failures);
    return french() ? "Le site répond mal (" + n + " échecs sur 50) : parcours en pause."
                    : "The site is failing (" + n + " of the last 50 requests): scan paused.";
}

std::string messageLimiteAtteinte(const std::string& limit)
{
    return french() ? "Limite atteinte (" + limit + ") : le plan du site contient les pages traitées."
                    : "Limit reached (" + limit + "): the sitemap holds the pages handled.";
}

std::string limitePages(long long pages)
{
    return (french() ? "pages : " : "pages: ") + std::to_string(pages);
}

std::string limiteDuree(const std::string& duration)
{
    return (french() ? "durée : " : "time: ") + duration;
}

std::string messagePolitique(long long rewritten, long long traps, long long tooDeep, long long unlisted)
{
    // Read once, so the separators and the parts of one line come out in the same language.
    const bool fr = french();
    const struct {
        long long count;
        const char* french;
        const char* english;
    } parts[] = {
        { rewritten, "liens réécrits : ", "links rewritten: " },
        { traps, "pièges refusés (segments répétés) : ", "traps refused (repeated segments): " },
        { tooDeep, "liens au-delà de la profondeur : ", "links beyond the depth limit: " },
        { unlisted, "pages non listées par motif : ", "not listed by pattern: " },
    };
    std::string line;
    for (const auto& part : parts) {
        // A zero tally is left out; with all four at zero the result is the empty text.
        if (part.count == 0)
            continue;
        if (!line.empty())
            line += fr ? " ; " : "; ";
        // With rewritten 2 and tooDeep 5 in English, this gives "links rewritten: 2; links beyond
        // the depth limit: 5".
        line += (fr ? part.french : part.english) + std::to_string(part.count);
    }
    // Every part starts with a lowercase ASCII letter, so this shift upper-cases it: "Links
    // rewritten: 2; …".
    if (!line.empty())
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

std::string txtcontinuerparcours()
{
    return french() ? "Continuer" : "Continue";
}

} // namespace quillon
