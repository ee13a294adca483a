// Loads a large store into the advanced editor offscreen and times the load, scrolling through the
// grid, a whole-column change and building the document. Run by hand; prints its figures.

#include "base/Settings.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "sitemap/SitemapDocument.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Scrolls from top to bottom by `step`, painting after each move; answers the number of moves.
int scrollThrough(QTableView* grid, int step)
{
    QScrollBar* bar = grid->verticalScrollBar();
    int moves = 0;
    for (int value = 0; value <= bar->maximum(); value += step) {
        bar->setValue(value);
        grid->viewport()->repaint();
        ++moves;
    }
    return moves;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "cannot use a temporary folder\n");
        return 1;
    }
    quillon::chargefrancais();

    QElapsedTimer timer;
    timer.start();
    {
        std::vector<std::string> links;
        links.reserve(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            links.push_back(
                "http://www.example.test/section" + std::to_string(i % 97) + "/page" + std::to_string(i) + ".html");
        quillon::UrlStore store(quillon::settings::kStoreFile);
        store.creetable();
        store.insertPending(links);
    }
    std::printf("fill store, %d rows:           %9.1f ms\n", rows, elapsedMs(timer));

    TFormChoixFrequence frequence;
    TFormChoixPriorite priorite;
    TFormSitemapEvolue editor(&frequence, &priorite);

    timer.restart();
    editor.show();
    QCoreApplication::processEvents();
    std::printf("first opening (load + paint):   %9.1f ms, %d grid rows\n", elapsedMs(timer), editor.rowCount());

    editor.hide();
    timer.restart();
    editor.show();
    QCoreApplication::processEvents();
    std::printf("second opening:                 %9.1f ms\n", elapsedMs(timer));

    QTableView* grid = editor.StringGrid1;
    timer.restart();
    int moves = scrollThrough(grid, grid->verticalScrollBar()->pageStep());
    double ms = elapsedMs(timer);
    std::printf("scroll whole grid by pages:     %9.1f ms, %d pages, %.3f ms per page\n", ms, moves, ms / moves);

    grid->verticalScrollBar()->setValue(0);
    timer.restart();
    moves = scrollThrough(grid, std::max(1, grid->verticalScrollBar()->maximum() / 2000));
    ms = elapsedMs(timer);
    std::printf("scroll whole grid, 2000 moves:  %9.1f ms, %.3f ms per move\n", ms, ms / moves);

    timer.restart();
    const quillon::SitemapEntries entries = quillon::evolueEntries(editor.gridRows());
    const std::string document = quillon::urlsetDocument(entries.blocks, 0, entries.blocks.size());
    std::printf("build the document:             %9.1f ms, %zu bytes\n", elapsedMs(timer), document.size());

    timer.restart();
    editor.StringGrid1DblClick(0, 0);
    grid->viewport()->repaint();
    std::printf("untick the whole column:        %9.1f ms\n", elapsedMs(timer));
    return 0;
}
