#pragma once

// The texts of the scan options dialog, of the sitemap's robots.txt line and of the main window's
// own sitemap writes, in the language in force. Only the windows show them.

#include <string>

namespace quillon::app {

// A field of the dialog: its caption and the short explanation under it.
struct FieldText {
    const char* caption;
    const char* explanation;
};

struct ScanOptionsTexts {
    const char* menuItem; // the Options menu's item, which opens the dialog
    const char* title;
    // The tabs.
    const char* tabSite;
    const char* tabRequests;
    const char* tabAddresses;
    const char* tabLimits;
    const char* tabSitemap;
    // The explanations of the checkable choices of the Options menu (their captions are theirs).
    const char* httpsExplained;
    const char* robotsExplained;
    const char* rememberExplained;
    const char* honestDatesExplained;
    const char* indexableExplained;
    FieldText cacert;
    FieldText exclusions;
    FieldText connections;
    FieldText userAgent;
    FieldText maxRate;
    FieldText retries;
    FieldText stripParams;
    FieldText stripTracking;
    FieldText stripSessions;
    FieldText sortParams;
    FieldText noList;
    FieldText maxRepeats;
    FieldText maxPages;
    FieldText maxDepth;
    FieldText maxTime;
    FieldText testUrl;
    // What the policy makes of the link tested: %1 the link.
    const char* kept;
    const char* rewritten;
    const char* refusedExcluded;
    const char* refusedTrap;
    const char* refusedNotWeb;
    const char* unlisted; // added after kept or rewritten
    const char* reset;
    const char* cancel;
    // A field that will not do: %1 its caption, %2 the text typed, %3 what is needed.
    const char* invalidField;
    const char* needRate;
    const char* needWhole; // %1 the least, %2 the most
    const char* needDuration;
    const char* needParams;
    const char* needPattern;
    const char* needOneLine;
    const char* needFile;
    // The certificate file refused when the scan starts: followed by why.
    const char* certificateRefused;
    // After a sitemap is written: its robots.txt line, the button that copies it, and what the site's
    // robots.txt says of it.
    const char* robotsLine;
    const char* copy;
    const char* robotsHasIt;
    const char* robotsLacksIt;
    const char* robotsUnread;
    // The main window's sitemap being written: %1 the addresses written so far; Stop is txtarreter.
    const char* writing;
};

// The texts for `langue` ("english" gives English, anything else French).
const ScanOptionsTexts& scanOptionsTexts(const std::string& langue);
// The texts of the language in force.
const ScanOptionsTexts& scanOptionsTexts();

} // namespace quillon::app
