// The command line's option parser over any arguments: it either refuses them with a UsageError or
// gives options that the same choices, written out again, give back unchanged.

#include "FuzzCheck.h"

#include "CliOptions.h"
#include "crawl/ScanChoices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace quillon;
using quillon::fuzz::check;

// `options` as a command line in one canonical form: values joined with "=", the root after "--".
std::vector<std::string> written(const cli::CliOptions& options, bool rootGiven)
{
    std::string types;
    for (int i = 0; i < kFileTypeCount; ++i) {
        if (options.types[i])
            types += std::string(types.empty() ? "" : ",") + kFileTypeTable[static_cast<std::size_t>(i)].name;
    }
    std::vector<std::string> args = { "--types=" + types, "--store=" + options.store };
    if (options.errors)
        args.push_back("--errors");
    if (options.simple)
        args.push_back("--simple=" + *options.simple);
    if (options.advanced)
        args.push_back("--advanced=" + *options.advanced);
    for (const ScanChoice& choice : kScanChoices) {
        if (options.scan.*(choice.flag))
            args.push_back(choice.option);
    }
    for (const std::string& pattern : options.scan.exclusions)
        args.push_back("--exclude=" + pattern);
    if (!options.cacert.empty())
        args.push_back("--cacert=" + options.cacert);
    args.push_back("--connections=" + std::to_string(options.connections));
    if (options.quiet)
        args.push_back("--quiet");
    if (options.help)
        args.push_back("--help");
    if (options.version)
        args.push_back("--version");
    if (rootGiven)
        args.insert(args.end(), { "--", options.root });
    return args;
}

bool same(const cli::CliOptions& a, const cli::CliOptions& b)
{
    return a.types == b.types && a.errors == b.errors && a.simple == b.simple && a.advanced == b.advanced
        && a.store == b.store && a.scan.https == b.scan.https && a.scan.robots == b.scan.robots
        && a.scan.exclusions == b.scan.exclusions && a.cacert == b.cacert && a.connections == b.connections
        && a.quiet == b.quiet && a.help == b.help && a.version == b.version && a.root == b.root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The arguments are the input's NUL-separated pieces, as they would reach main().
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    cli::CliOptions options;
    try {
        options = cli::parseCliOptions(args);
    } catch (const cli::UsageError& e) {
        check(!std::string(e.what()).empty(), "a refusal without a message");
        return 0;
    }
    check(!options.store.empty(), "options without a store");
    check(!options.simple || !options.simple->empty(), "a simple sitemap without a name");
    check(!options.advanced || !options.advanced->empty(), "an advanced sitemap without a name");
    check(options.connections >= kMinConnections && options.connections <= kMaxConnections,
        "a connection budget out of its range");

    // Without --help or --version a root is required; with them, an empty root reads as none.
    const bool rootGiven = !(options.help || options.version) || !options.root.empty();

    cli::CliOptions again;
    try {
        again = cli::parseCliOptions(written(options, rootGiven));
    } catch (const cli::UsageError&) {
        check(false, "options written out again are refused");
    }
    check(same(options, again), "options written out again read differently");
    return 0;
}
