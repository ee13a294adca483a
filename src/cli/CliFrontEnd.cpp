#include "CliFrontEnd.h"

#include "StopSignals.h"

#include <algorithm>

namespace quillon::cli {

namespace {

    // `text` with its control bytes shown as "?", so that a page's links cannot drive the terminal.
    std::string printable(const std::string& text)
    {
        std::string shown = text;
        for (char& c : shown) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f)
                c = '?';
        }
        return shown;
    }

    // The table's counts with the root page, handled first, added to both: the pages the summary counts.
    std::string counts(long long done, long long total)
    {
        return std::to_string(done + 1) + " / " + std::to_string(total + 1);
    }

    bool continuationByte(char c)
    {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }

} // namespace

CliFrontEnd::CliFrontEnd(bool recordErrors, bool quiet, bool terminal, int width, std::FILE* out)
    : m_recordErrors(recordErrors)
    , m_quiet(quiet)
    , m_terminal(terminal)
    , m_width(width)
    , m_out(out)
{
}

void CliFrontEnd::showCurrentUrl(const std::string& text)
{
    m_current = text;
    redraw();
}

void CliFrontEnd::showTotals(long long done, long long total)
{
    m_totals = counts(done, total);
    redraw();
}

void CliFrontEnd::showPageProgress(int percent)
{
    m_percent = std::to_string(percent) + "%";
    redraw();
}

void CliFrontEnd::showMessage(const std::string& text)
{
    finish();
    // The interface texts break their lines with a lone carriage return.
    std::string message = text;
    for (char& c : message) {
        if (c == '\r')
            c = '\n';
    }
    write(message + "\n");
}

void CliFrontEnd::showSummary(const std::string& line)
{
    // Not progress: a quiet run still says it.
    finish();
    write(line + "\n");
}

void CliFrontEnd::showNotice(const std::string& text)
{
    if (m_quiet)
        return;
    finish();
    write(text + "\n");
}

void CliFrontEnd::pageDone(long long done, long long total)
{
    // Without a terminal, one line per page, with its counts (the totals are shown only after this).
    if (m_quiet || m_terminal)
        return;
    std::string line = printable(m_current);
    if (total > 0)
        line += "  " + counts(done, total);
    write(line + "  " + m_percent + "\n");
}

bool CliFrontEnd::stopRequested()
{
    return StopSignals::received() != 0;
}

void CliFrontEnd::finish()
{
    if (m_lineOpen) {
        write("\n");
        m_lineOpen = false;
    }
}

void CliFrontEnd::redraw()
{
    if (m_quiet || !m_terminal)
        return;
    write("\r\x1b[K" + progressLine());
    m_lineOpen = true;
}

std::string CliFrontEnd::progressLine() const
{
    std::string counts;
    if (!m_totals.empty())
        counts += "  " + m_totals;
    if (!m_percent.empty())
        counts += "  " + m_percent;
    const std::string current = printable(m_current);
    // Bytes are at least as many as columns, so a line cut to the width in bytes never wraps.
    const std::size_t room = static_cast<std::size_t>(std::max(m_width - 1, 0));
    if (m_width <= 0 || current.size() + counts.size() <= room)
        return current + counts;
    // The end of a long address (its page) is the part worth keeping.
    const std::size_t keep = room > counts.size() + 3 ? room - counts.size() - 3 : 0;
    std::size_t start = current.size() - std::min(keep, current.size());
    while (start < current.size() && continuationByte(current[start]))
        ++start;
    std::string line = "..." + current.substr(start) + counts;
    // A terminal too narrow for the counts gets them cut; the line is plain ASCII then.
    if (line.size() > room)
        line.resize(room);
    return line;
}

void CliFrontEnd::write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fflush(m_out);
}

} // namespace quillon::cli
