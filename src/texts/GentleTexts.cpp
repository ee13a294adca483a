#include "texts/GentleTexts.h"

#include "texts/Textes.h"

namespace quillon {

namespace {

    // The set in force, read from one of its texts: the command line loads a set without naming it.
    bool french()
    {
        return txtarreter == "Arrêter";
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

std::string txtcontinuerparcours()
{
    return french() ? "Continuer" : "Continue";
}

} // namespace quillon
