#pragma once

// The state one scan shares with its callers (the window, the command line, the sitemap writers).

#include "base/LinkList.h"
#include "crawl/LeftOutReason.h"
#include "crawl/UrlPolicy.h"
#include "web/HonestDate.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillon {

struct ScanState {
    // The site prefix, then every admitted URL of the last scan; sorted when the scan ends. With
    // addressesInStore, only the site prefix: the admitted URLs are the store's rows.
    LinkList listeurls;
    // Set by a caller before the scan so that the scan's memory does not grow with the site: the
    // admitted URLs are then read back from the store (see caseVariants) instead of kept here.
    bool addressesInStore = false;
    // With addressesInStore, the admitted URLs equal but for ASCII letter case whose order on their
    // page was not their byte order (the store's within a page), keyed by their lower-case form, in
    // page order: sorted without case, they keep that order as listeurls would. Rare, and only these.
    std::map<std::string, std::vector<std::string>> caseVariants;
    // One line per failed request of the current scan.
    std::vector<std::string> listeerreurs;
    // The page in hand.
    std::string urlencours;
    // The site prefix: the typed root address less one trailing "/".
    std::string racinesite;
    // The accepted extensions, lower case.
    std::vector<std::string> listeextensions;
    // Links without an extension are accepted too (the "no extension" type).
    bool acceptsNoExtension = false;
    // The URLs of the scan left out of both sitemaps and the grid: a noindex page, a page without
    // extension whose response is not HTML (both stay in the store as done rows), and after the stop
    // button, every page not handled yet (pending rows).
    std::set<std::string> leftOut;
    // With honest dates (engaged when the scan used them), each handled page's date as the advanced
    // sitemap writes it and its source; the store keeps the date of old beside it.
    std::optional<std::map<std::string, HonestDate>> honestDates;
    // Why each URL in leftOut (and each page --indexable left out) is not in the documents.
    std::map<std::string, LeftOut> leftOutReasons;
    // The distinct links robots.txt refused, when its rules are obeyed.
    std::set<std::string> refusedByRobots;
    // What the URL policy and the depth limit refused or changed, and the limit that ended the scan
    // ("pages : 500"), if one did.
    PolicyCounts policyCounts;
    std::string limitReached;
    // Without --indexable, the listed pages whose answer failed or redirected.
    long long unindexable = 0;
    // True while a row is pending.
    bool resteafaire = false;
    // Counts after the last handled page.
    long long nbretotal = 0;
    long long nbrefaits = 0;
    long long nbreafaire = 0;
};

} // namespace quillon
