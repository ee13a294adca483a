/*
 * Opens the project a command line names and reports on its scan. open takes --project's file or,
 * with --remember, a file derived from the root under XDG_DATA_HOME or HOME, and checks the rules
 * before making the project, then stores them. summary and writeChanges read the current scan
 * number; 0 gives no change counts and no rows.
 */
#include "CliProject.h"

#include "base/AtomicFile.h"
#include "base/Csv.h"
#include "texts/ProjectTexts.h"

#include <cstdlib>
#include <filesystem>

namespace quillon::cli {

std::unique_ptr<CliProject> CliProject::open(const CliOptions& options)
{
    std::string file = options.project;
    if (options.scan.remember) {
        const std::filesystem::path path
            = rememberedProjectFile(takeUserInfo(options.root).root, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        file = path.string();
    }
    if (file.empty())
        return nullptr;
    // Checked before the file is touched: a rule typed wrong changes nothing.
    parseRules(options.rules);
    auto project = std::make_unique<CliProject>(file);
    if (!options.rules.empty())
        project->m_choices.setRules(options.rules);
    return project;
}

// The members are built in their declaration order, so m_project exists before the scan and the
// choices are given it.
CliProject::CliProject(const std::string& file)
    : m_project(file)
    , m_scan(m_project)
    , m_choices(m_project)
{
}

std::string CliProject::summary() const
{
    const ChangeCounts& c = m_scan.counts();
    std::string text;
    if (m_scan.scan() != 0)
        text = messageChangements(c.added, c.gone, c.changed, c.unchanged, c.failed);
    return text + txtprojet + file();
}

void CliProject::writeChanges(const std::string& file)
{
    std::string csv = "change,url\r\n";
    if (m_scan.scan() != 0) {
        for (const auto& [change, url] : m_project.changes(m_scan.scan())) {
            if (change != PageChange::None)
                appendCsvRecord(csv, { changeWord(change), url });
        }
    }
    writeFileAtomically(file, csv);
}

} // namespace quillon::cli
