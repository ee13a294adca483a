#pragma once

// quillon-cli's side of a site's project: the file opened before the scan, the rules given, the
// summary's words and the changes file.

#include "CliOptions.h"

#include "crawl/ProjectScan.h"
#include "sitemap/ProjectRows.h"
#include "store/Project.h"

#include <memory>
#include <string>

namespace quillon::cli {

class CliProject {
public:
    // The project the options name, opened (created when missing, its folder too for --remember)
    // with their rules stored; null without one. Throws ProjectRefusedError, StoreError, RuleError.
    static std::unique_ptr<CliProject> open(const CliOptions& options);

    explicit CliProject(const std::string& file);

    ProjectScan& scan() { return m_scan; }
    ProjectChoices& choices() { return m_choices; }
    Project& project() { return m_project; }
    const std::string& file() const { return m_project.fileName(); }

    // The summary's end: the changes and the project file.
    std::string summary() const;
    // The scan's changes as CSV, "change,url" first, replacing `file` whole. Throws FileWriteError.
    void writeChanges(const std::string& file);

private:
    Project m_project;
    ProjectScan m_scan;
    ProjectChoices m_choices;
};

} // namespace quillon::cli
