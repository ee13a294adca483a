/*
 * Resolves a typed link to an absolute http or https address, rewrites it by the scan's URL
 * policy, then checks the exclusions before the trap rule. It reports whether the link was kept,
 * rewritten or refused, and whether it would be unlisted. The policy is built afresh from the scan
 * options on each call.
 */
#include "crawl/UrlTrial.h"

#include "base/AsciiCase.h"
#include "crawl/LinkRules.h"
#include "crawl/UrlPolicy.h"
#include "web/UrlResolve.h"

namespace quillon {

namespace {

    bool absoluteWebAddress(std::string_view url)
    {
        const std::string lower = asciiLower(url.substr(0, 8));
        const std::size_t start = lower.starts_with("http://") ? 7 : lower.starts_with("https://") ? 8 : 0;
        return start != 0 && url.size() > start && url[start] != '/';
    }

} // namespace

UrlTrial tryUrl(std::string_view typed, std::string_view root, const ScanOptions& options)
{
    UrlTrial trial;
    std::string url;
    if (absoluteWebAddress(typed))
        url = resolveReference(typed, "");
    else if (isWebLink(typed) && absoluteWebAddress(root))
        url = resolveReference(root, typed);
    if (url.empty() || !absoluteWebAddress(url)) {
        trial.outcome = UrlTrial::Outcome::Refused;
        trial.refusal = UrlTrial::Refusal::NotWebAddress;
        trial.url = std::string(typed);
        return trial;
    }
    const UrlPolicy policy(options.policy);
    trial.url = policy.rewrite(url);
    if (LinkRules(options.exclusions, std::nullopt).check(trial.url) == LinkRules::Verdict::Excluded) {
        trial.refusal = UrlTrial::Refusal::Excluded;
    } else if (policy.trap(trial.url)) {
        trial.refusal = UrlTrial::Refusal::Trap;
    }
    if (trial.refusal != UrlTrial::Refusal::None)
        trial.outcome = UrlTrial::Outcome::Refused;
    else
        trial.outcome = trial.url == url ? UrlTrial::Outcome::Kept : UrlTrial::Outcome::Rewritten;
    // A refused link is never reported as unlisted.
    trial.unlisted = trial.outcome != UrlTrial::Outcome::Refused && policy.unlisted(trial.url);
    return trial;
}

} // namespace quillon
