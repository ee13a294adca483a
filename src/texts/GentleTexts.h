#pragma once

// The texts of the scan's politeness and limits, in the language in force (see `langue`).

#include <string>

namespace quillon {

// The safeguard's pause, with the failures among the last 50 requests.
std::string messageSiteDefaillant(int failures);
// The end of a scan at one of its limits; `limit` names it ("pages : 500").
std::string messageLimiteAtteinte(const std::string& limit);
// The names of the limits, as messageLimiteAtteinte shows them.
std::string limitePages(long long pages);
std::string limiteDuree(const std::string& duration);
// The closing line of the URL policy's work: the counts that are not 0, by reason.
std::string messagePolitique(long long rewritten, long long traps, long long tooDeep, long long unlisted);
// The safeguard's button that goes on (txtarreter stops).
std::string txtcontinuerparcours();

} // namespace quillon
