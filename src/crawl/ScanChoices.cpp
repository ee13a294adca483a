#include "crawl/ScanChoices.h"

#include "texts/Textes.h"

namespace quillon {

const std::array<ScanChoice, 3> kScanChoices = { {
    { "MenuItemHttps", "scan/https", "--https", &txtacceptehttps, &ScanOptions::https },
    { "MenuItemRobots", "scan/robots", "--robots", &txtrespecterobots, &ScanOptions::robots },
    // The command line's --dates takes a value.
    { "MenuItemHonestDates", "scan/honestDates", "", &txtdatesfiables, &ScanOptions::honestDates },
} };

const ScanChoice* scanChoiceForOption(std::string_view option)
{
    for (const ScanChoice& choice : kScanChoices) {
        if (*choice.option != '\0' && option == choice.option)
            return &choice;
    }
    return nullptr;
}

} // namespace quillon
