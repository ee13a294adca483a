/*
 * Checks the folder for --report and writes the crawl report's CSV files in it. Each view's CSV is
 * streamed into its own staged file in pieces of at least 64 KiB, and commit comes only after
 * every view's file is finished.
 */
#include "ReportFiles.h"

#include "base/StagedWrite.h"
#include "texts/ReportTexts.h"

#include <filesystem>
#include <unistd.h>

namespace quillon::cli {

std::string reportFolderProblem(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        // One level is made, as a user who names a new folder for a scheduled check expects.
        if (!fs::create_directory(folder, error) || error)
            return reportText(ReportText::ReportFolder) + folder;
    }
    // A folder that exists is still refused when the process cannot create files in it (W_OK) or
    // enter it (X_OK).
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return reportText(ReportText::ReportFolder) + folder;
    return {};
}

void writeReportFiles(CrawlReport& report, const std::string& folder)
{
    StagedWrite staged;
    for (const ReportView view : kReportViews) {
        const std::size_t file = staged.open((std::filesystem::path(folder) / reportFileName(view)).string());
        std::string piece;
        writeReportCsv(report, view, [&](std::string_view bytes) {
            piece += bytes;
            if (piece.size() >= (1u << 16)) {
                staged.append(file, piece);
                piece.clear();
            }
        });
        // The remainder under 64 KiB, possibly empty, is appended before the file is finished.
        staged.append(file, piece);
        staged.finish(file);
    }
    staged.commit();
}

} // namespace quillon::cli
