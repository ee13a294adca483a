// The command line's progress output, written to a memory stream instead of standard error.

#include "CliFrontEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using cli::CliFrontEnd;

    // A FILE* that writes into memory; text() closes it and returns what was written.
    class MemoryStream {
    public:
        // open_memstream allocates the buffer itself and keeps m_data and m_size up to date as the
        // stream is flushed or closed. On failure m_file is null, which the test asserts before
        // using the stream.
        MemoryStream()
            : m_file(::open_memstream(&m_data, &m_size))
        {
        }
        ~MemoryStream()
        {
            if (m_file)
                std::fclose(m_file);
            // The buffer belongs to the caller of open_memstream and is freed only after the
            // stream is closed.
            std::free(m_data);
        }
        // A copy would close the same stream and free the same buffer a second time.
        MemoryStream(const MemoryStream&) = delete;
        MemoryStream& operator=(const MemoryStream&) = delete;

        std::FILE* file() const { return m_file; }
        std::string text()
        {
            // m_data and m_size are final only once the stream is closed. Nulling m_file keeps the
            // destructor from closing it again, so text() can be called only once.
            std::fclose(m_file);
            m_file = nullptr;
            return std::string(m_data, m_size);
        }

    private:
        char* m_data = nullptr;
        std::size_t m_size = 0;
        std::FILE* m_file;
    };

    // A carriage return followed by the erase-to-end-of-line escape: it comes before each redraw
    // of the terminal line.
    const std::string kRedraw = "\r\x1b[K";

    // quiet, terminal and width go to the constructor, calls drives the front end, and written is
    // the exact output expected.
    struct Case {
        const char* name;
        bool quiet;
        bool terminal;
        int width;
        std::function<void(CliFrontEnd&)> calls;
        std::string written;
    };

    TEST(CliFrontEnd, ProgressOutput)
    {
        const std::string eAcute = "\xC3\xA9";
        // Counts are shown one higher than given: showTotals(1, 4) and pageDone(1, 4) print "2 /
        // 5". A second finish() adds no second line end. With width 30 each line keeps its last 29
        // bytes behind "...". With width 12 the room is 11 bytes; after "..." that leaves 8, whose
        // first byte falls inside an "é", so the cut moves forward to "é.html". Without a
        // terminal, nothing is redrawn and one line is written when a page is done.
        const std::vector<Case> cases = {
            { "a terminal line is redrawn in place and ended once", false, true, 0,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test/a.html");
                    f.showPageProgress(30);
                    f.showTotals(1, 4);
                    f.showPageProgress(100);
                    f.pageDone(1, 4);
                    f.handleWaitingEvents();
                    f.finish();
                    f.finish();
                },
                // The root page counts among the pages, as in the summary.
                kRedraw + "http://s.test/a.html" + kRedraw + "http://s.test/a.html  30%" + kRedraw
                    + "http://s.test/a.html  2 / 5  30%" + kRedraw + "http://s.test/a.html  2 / 5  100%\n" },
            { "control bytes of an address are masked", false, true, 0,
                [](CliFrontEnd& f) { f.showCurrentUrl("http://s.test/\x1b]0;x\x07p\tq\x7f\r.html"); },
                kRedraw + "http://s.test/?]0;x?p?q??.html" },
            { "a long address keeps its end and the counts", false, true, 30,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test/abcdefghijklmnopqrstuvwxyz.html");
                    f.showPageProgress(50);
                },
                kRedraw + "...fghijklmnopqrstuvwxyz.html" + kRedraw + "...klmnopqrstuvwxyz.html  50%" },
            { "a line is cut only once it would not fit", false, true, 30,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test/abcdefg.html");
                    f.showPageProgress(50);
                },
                kRedraw + "http://s.test/abcdefg.html" + kRedraw + "...//s.test/abcdefg.html  50%" },
            { "the cut never starts inside a character", false, true, 12,
                [&](CliFrontEnd& f) {
                    std::string url = "http://s.test/";
                    for (int i = 0; i < 10; ++i)
                        url += eAcute;
                    f.showCurrentUrl(url + ".html");
                },
                kRedraw + "..." + eAcute + ".html" },
            { "a terminal too narrow for the counts gets them cut", false, true, 12,
                [](CliFrontEnd& f) {
                    f.showPageProgress(100);
                    f.showTotals(12, 40);
                    f.showCurrentUrl("http://s.test/a.html");
                },
                kRedraw + "  100%" + kRedraw + "...  13 / 4" + kRedraw + "...  13 / 4" },
            { "without a terminal, one line per page when the page is done", false, false, 0,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test");
                    f.showPageProgress(0);
                    f.showPageProgress(100);
                    f.handleWaitingEvents();
                    f.pageDone(0, 0);
                    f.showCurrentUrl("http://s.test/a\x1b[2J.html");
                    f.showPageProgress(100);
                    f.pageDone(1, 4);
                    f.showTotals(1, 4);
                    f.finish();
                },
                "http://s.test  100%\nhttp://s.test/a?[2J.html  2 / 5  100%\n" },
            { "a message ends an open line; its carriage returns become line ends", false, true, 0,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test/a.html");
                    f.showMessage("Votre adresse\rn'est pas valide");
                    f.finish();
                },
                kRedraw + "http://s.test/a.html\nVotre adresse\nn'est pas valide\n" },
            { "quiet shows no progress, but the messages", true, true, 20,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test/a.html");
                    f.showPageProgress(100);
                    f.pageDone(1, 4);
                    f.showMessage("Selectionnez");
                    f.finish();
                },
                "Selectionnez\n" },
            { "quiet without a terminal writes no page line", true, false, 0,
                [](CliFrontEnd& f) {
                    f.showCurrentUrl("http://s.test/a.html");
                    f.showPageProgress(100);
                    f.pageDone(0, 1);
                },
                "" },
        };
        for (const Case& c : cases) {
            MemoryStream out;
            ASSERT_NE(out.file(), nullptr);
            // The first argument is whether failures are recorded (see RecordsFailures); the
            // stream replaces standard error.
            CliFrontEnd frontEnd(false, c.quiet, c.terminal, c.width, out.file());
            c.calls(frontEnd);
            EXPECT_EQ(out.text(), c.written) << c.name;
        }
    }

    TEST(CliFrontEnd, RecordsFailuresAsAsked)
    {
        for (const bool errors : { true, false }) {
            // Only the first three arguments are given; width and stream keep their defaults.
            CliFrontEnd frontEnd(errors, true, false);
            EXPECT_EQ(frontEnd.recordsFailures(), errors);
        }
    }

} // namespace
} // namespace quillon
