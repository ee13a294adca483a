/*
 * Holds the table of the five on/off scan choices and looks up a command-line option in it; each
 * row ties a menu action, a settings key, an option text and a caption to one ScanOptions flag
 * through a member pointer.
 */
#include "crawl/ScanChoices.h"

#include "texts/ProjectTexts.h"
#include "texts/Textes.h"

namespace quillon {

const std::array<ScanChoice, 5> kScanChoices = { {
    { "MenuItemHttps", "scan/https", "--https", &txtacceptehttps, &ScanOptions::https },
    { "MenuItemRobots", "scan/robots", "--robots", &txtrespecterobots, &ScanOptions::robots },
    { "MenuItemRemember", "scan/remember", "--remember", &txtsesouvenir, &ScanOptions::remember },
    // The command line's --dates takes a value.
    { "MenuItemHonestDates", "scan/honestDates", "", &txtdatesfiables, &ScanOptions::honestDates },
    { "MenuItemIndexable", "scan/indexable", "--indexable", &txtpagesindexables, &ScanOptions::indexable },
} };

const ScanChoice* scanChoiceForOption(std::string_view option)
{
    for (const ScanChoice& choice : kScanChoices) {
        // Rows with an empty option are skipped, so an empty option text never matches the
        // honest-dates row.
        if (*choice.option != '\0' && option == choice.option)
            return &choice;
    }
    return nullptr;
}

} // namespace quillon
