#pragma once

// The texts of IndexNow submissions, in the language in force (see `langue`).

#include <string>

namespace quillon {

enum class IndexNowText {
    // The Options menu's item that opens the key's input, the input's label, and the action after a scan.
    KeyItem,
    KeyLabel,
    SubmitAction,
    // A key not made of 8 to 128 characters of a-z, A-Z, 0-9 and "-".
    InvalidKey,
    // The project holds no completed scan to take the changes from.
    NoScan,
    // Nothing new, changed or gone since the last submission.
    NothingToSubmit,
    // The window's line while a submission runs.
    Submitting,
};

std::string indexNowText(IndexNowText text);

// The key file at `location` could not be read, for `reason`: nothing was submitted.
std::string messageCleIllisible(const std::string& location, const std::string& reason);
// The key file at `location` does not hold exactly the key: nothing was submitted.
std::string messageCleDifferente(const std::string& location);
// Why a key file was not read: it redirects to `target`.
std::string raisonCleRedirigee(const std::string& target);
// `count` URLs submitted to `endpoint`.
std::string messageSoumises(long long count, const std::string& endpoint);
// A submission that failed for `reason`, after `submitted` URLs were accepted; `waiting` wait for the next one.
std::string messageSoumissionEchouee(const std::string& reason, long long submitted, long long waiting);
// The endpoint's refusal `status` in words ("403: key not valid"...).
std::string raisonRefusIndexNow(long status);

} // namespace quillon
