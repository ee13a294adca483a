#pragma once

// The window's side of "Remember this site": the root's own project (the file quillon-cli
// --remember uses too), the resume question, and the log's lines about it.

#include "crawl/FileTypes.h"
#include "crawl/ProjectScan.h"
#include "crawl/ScanOptions.h"
#include "store/Project.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace quillon::app {

// What the owner answered the resume question with.
enum class ResumeAnswer { Resume, StartOver, Cancel };

// Asks "Resume the interrupted scan (N pages done)?" with Resume, Start over and Cancel; Escape cancels.
ResumeAnswer askResume(QWidget* parent, long long pagesDone);

class WindowProject {
public:
    // The project of the typed root, opened (created when missing, with its folder). Throws
    // ProjectRefusedError or StoreError.
    explicit WindowProject(const std::string& typedRoot);

    ProjectScan& scan() { return m_scan; }
    const std::string& file() const { return m_project.fileName(); }
    // The interrupted scan that a launch with these choices could continue, and its pages done.
    std::optional<long long> resumable(const FileTypes& ticked, const ScanOptions& options);
    // The log's lines after a scan: the changes, and the project file.
    std::vector<std::string> logLines() const;

private:
    std::string m_root;
    Project m_project;
    ProjectScan m_scan;
};

} // namespace quillon::app
