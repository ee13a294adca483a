/*
 * Fills IndexNowChoices from the command line, lets a stop signal end the submission's pacing, and
 * turns a thrown exception or an unsuccessful result into kIndexNowStatus.
 */
#include "CliIndexNow.h"

#include "CliOutput.h"
#include "StopSignals.h"

#include "crawl/IndexNowSubmit.h"

#include <cstdio>
#include <exception>

namespace quillon::cli {

int submitToIndexNow(const CliOptions& options, CliProject& project, const std::string& root)
{
    IndexNowChoices choices;
    choices.key = options.indexNowKey;
    choices.endpoint = options.indexNowEndpoint;
    choices.https = options.scan.https;
    choices.pacing.stop = [] { return StopSignals::received() != 0; };
    IndexNowResult result;
    try {
        result = submitChanges(project.project(), root, choices);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillon-cli: %s\n", e.what());
        return kIndexNowStatus;
    }
    // A failure is always reported, even under --quiet.
    if (!result.succeeded() || !options.quiet)
        std::fprintf(stderr, "%s\n", printableLine(indexNowMessage(result, choices.endpoint)).c_str());
    return result.succeeded() ? 0 : kIndexNowStatus;
}

} // namespace quillon::cli
