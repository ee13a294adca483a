// Loads a large store into the advanced editor offscreen and times the opening, scrolling, sorting
// and filtering the grid, a bulk edit of half the rows, its undoing and the writing of the sitemap;
// prints the peak resident memory. The store is filled by a child process, so that the peak is the
// editor's own. Run by hand: quillon-editor-bench [ROWS [FOLDER [project]]]; prints its figures.
// With "project", a site's project holds every URL (one in ten with an owner's choice, two rules,
// each row with validators and 400 bytes of links as a scan leaves them) and the editor opens with
// it, as when the window remembers the site. An edit's two times are the grid painted and the edit kept.

#include "base/Settings.h"
#include "editor/ProjectKeeper.h"
#include "editor/SitemapGridModel.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "sitemap/SitemapFiles.h"
#include "store/Project.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <SQLiteCpp/Database.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double peakMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Scrolls from the top by `step` at most `limit` times, painting after each move; answers the moves.
int scrollThrough(QTableView* grid, int step, int limit)
{
    QScrollBar* bar = grid->verticalScrollBar();
    int moves = 0;
    for (int value = 0; value <= bar->maximum() && moves < limit; value += step) {
        bar->setValue(value);
        grid->viewport()->repaint();
        ++moves;
    }
    return moves;
}

// The store of `rows` URLs in 97 folders, each with a date, in the current folder.
void fillStore(int rows)
{
    std::vector<std::string> links;
    links.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        links.push_back(
            "http://www.example.test/section" + std::to_string(i % 97) + "/page" + std::to_string(i) + ".html");
    {
        quillon::UrlStore store(quillon::settings::kStoreFile);
        store.creetable();
        store.insertPending(links);
    }
    SQLite::Database database(quillon::settings::kStoreFile, SQLite::OPEN_READWRITE);
    database.exec(
        "UPDATE Urls SET linklastmodified = printf('20%02d-%02d-%02d', 10 + Id % 15, 1 + Id % 12, 1 + Id % 28)");
}

// The project of the store's site: every URL seen in one scan, one in ten chosen by the owner.
void fillProject(const std::string& file)
{
    {
        quillon::Project project(file);
        project.setRules({ "/section1*=weekly,0.7", "/section2*=exclude" });
    }
    SQLite::Database database(file, SQLite::OPEN_READWRITE);
    database.exec("ATTACH DATABASE '" + std::string(quillon::settings::kStoreFile) + "' AS store");
    database.exec("BEGIN");
    database.exec("INSERT INTO scans (id, root, state) VALUES (1, 'http://www.example.test/', 'completed')");
    database.exec("INSERT INTO urls (url, first_scan, last_scan, date) VALUES ('http://www.example.test/', 1, 1, "
                  "'2024-01-01')");
    database.exec("INSERT INTO urls (url, first_scan, last_scan, date, owner_set, include, frequency, priority,"
                  " status, etag, fingerprint, links)"
                  " SELECT Url, 1, 1, linklastmodified, Id % 10 = 0, Id % 3 <> 0, 'daily', '0.9', 200,"
                  " printf('\"%x\"', Id * 2654435761), Id * 2654435761, randomblob(400) FROM store.Urls");
    database.exec("COMMIT");
}

template <typename Step> void timed(const char* what, Step&& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    std::printf("%-36s %9.1f ms\n", what, elapsedMs(timer));
}

// Notes when the grid's rows are first painted after the model's choices changed.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* viewport, SitemapGridModel* model)
    {
        viewport->installEventFilter(this);
        QObject::connect(model, &SitemapGridModel::choicesChanged, this, [this] { m_changed = true; });
    }
    void arm(const QElapsedTimer& since)
    {
        m_since = &since;
        m_changed = false;
        m_paintedMs = -1;
    }
    double paintedMs() const { return m_paintedMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_since && m_changed && m_paintedMs < 0)
            m_paintedMs = elapsedMs(*m_since);
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer* m_since = nullptr;
    bool m_changed = false;
    double m_paintedMs = -1;
};

// An edit timed twice: until the grid shows it (its rows painted), and until it is kept as well.
template <typename Step> void timedEdit(PaintWatch& watch, const char* what, Step&& step)
{
    QElapsedTimer timer;
    timer.start();
    watch.arm(timer);
    step();
    QCoreApplication::processEvents();
    const double total = elapsedMs(timer);
    std::printf("%-36s %9.1f ms, painted at %.1f ms\n", what, total, watch.paintedMs() < 0 ? total : watch.paintedMs());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const bool withProject = argc > 3 && std::string(argv[3]) == "project";
    const std::string projectFile = "bench-site.quillon";

    // A folder given second keeps the store for the next run, which then skips the filling.
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
        std::fprintf(stderr, "cannot use the folder\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const bool filled = argc > 2 && QFile::exists(QString::fromUtf8(quillon::settings::kStoreFile))
        && quillon::UrlStore(quillon::settings::kStoreFile).countAll() == rows;
    if (filled)
        std::printf("store of %d rows kept from an earlier run\n", rows);
    // The project is made afresh at every run: the edits of an earlier run would leave this run's
    // edits nothing to change.
    const pid_t child = fork();
    if (child == 0) {
        if (!filled)
            fillStore(rows);
        for (const char* end : { "", "-wal", "-shm" })
            std::remove((projectFile + end).c_str());
        fillProject(projectFile);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cannot fill the store\n");
        return 1;
    }
    std::printf("fill store and project, %d rows (child): %9.1f ms\n", rows, elapsedMs(timer));

    QApplication app(argc, argv);
    quillon::chargefrancais();
    TFormChoixFrequence frequence;
    TFormChoixPriorite priorite;
    TFormSitemapEvolue editor(&frequence, &priorite);
    QTableView* grid = editor.StringGrid1;
    std::unique_ptr<quillon::editor::ProjectKeeper> project;
    if (withProject) {
        project = std::make_unique<quillon::editor::ProjectKeeper>(projectFile, "http://www.example.test/");
        editor.setProject(project.get());
        std::printf("with the site's project\n");
    }

    timer.restart();
    editor.show();
    QCoreApplication::processEvents();
    std::printf("first opening (load + paint):        %9.1f ms, %d grid rows, peak %.1f MB\n", elapsedMs(timer),
        editor.rowCount(), peakMb());

    editor.hide();
    timer.restart();
    editor.show();
    QCoreApplication::processEvents();
    std::printf("second opening:                      %9.1f ms\n", elapsedMs(timer));

    timer.restart();
    int moves = scrollThrough(grid, grid->verticalScrollBar()->pageStep(), 2000);
    double ms = elapsedMs(timer);
    std::printf("scroll by pages from the top:        %9.1f ms, %d pages, %.3f ms per page\n", ms, moves, ms / moves);
    grid->verticalScrollBar()->setValue(0);
    timer.restart();
    moves = scrollThrough(grid, std::max(1, grid->verticalScrollBar()->maximum() / 2000), 2001);
    ms = elapsedMs(timer);
    std::printf("scroll whole grid, 2000 moves:       %9.1f ms, %.3f ms per move\n", ms, ms / moves);

    timed("texts of 10,000 scattered rows", [&] {
        std::size_t bytes = 0;
        const int shown = editor.rowCount() - 1;
        for (int i = 0; i < 10000; ++i)
            bytes += editor.cellBytes(1, 1 + static_cast<int>((static_cast<long long>(i) * 7919) % shown)).size();
        if (bytes == 0)
            std::printf("  no text read\n");
    });

    const char* const titles[] = { "include", "URL", "date", "frequency", "priority" };
    for (int column : { 1, 2, 0, 3, 4 }) {
        const std::string what = std::string("sort by ") + titles[column] + ", descending";
        timed(what.c_str(), [&] { editor.sortByColumn(column, Qt::DescendingOrder); });
    }
    timed("sort by URL, ascending", [&] { editor.sortByColumn(1, Qt::AscendingOrder); });

    timed("filter by a text (section1)", [&] {
        editor.EditRecherche->setText(QStringLiteral("section1"));
        editor.applyFilter();
    });
    std::printf("  %d rows shown\n", editor.rowCount() - 1);
    timed("filter by a pattern (*/page*5.html)", [&] {
        editor.EditRecherche->setText(QStringLiteral("*/page*5.html"));
        editor.applyFilter();
    });
    std::printf("  %d rows shown\n", editor.rowCount() - 1);
    timed("filter off", [&] {
        editor.EditRecherche->clear();
        editor.applyFilter();
    });

    const int half = (editor.rowCount() - 1) / 2;
    timed("select half the rows", [&] {
        grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(half - 1, 4)),
            QItemSelectionModel::ClearAndSelect);
    });
    std::printf("  %zu rows selected\n", editor.selectedRows().size());
    // With a project the grid answers first and the project keeps the edit right after: both times.
    PaintWatch watch(grid->viewport(), editor.gridModel());
    timedEdit(watch, "bulk edit: priority on the selection",
        [&] { editor.setOnSelection(quillon::editor::ChoiceField::Priority, 8); });
    timedEdit(watch, "bulk edit: leave out the selection",
        [&] { editor.setOnSelection(quillon::editor::ChoiceField::Include, 0); });
    timedEdit(watch, "undo", [&] { editor.undoStack().undo(); });
    timedEdit(watch, "redo", [&] { editor.undoStack().redo(); });
    timed("show the left-out rows", [&] { editor.ComboBoxLignes->setCurrentIndex(2); });
    std::printf("  %d rows shown\n", editor.rowCount() - 1);
    editor.ComboBoxLignes->setCurrentIndex(0);

    timed("write the sitemap (streamed)", [&] {
        const std::set<std::string> none;
        const auto source = project ? project->rowSource(quillon::settings::kStoreFile, none, nullptr)
                                    : editor.gridModel()->rowSource();
        const quillon::SitemapWriteResult written = quillon::writeSitemapEvolue("bench-sitemap.xml", *source, "");
        std::printf("  %zu files\n", written.files);
    });
    std::printf("peak resident memory:                %9.1f MB\n", peakMb());
    return 0;
}
