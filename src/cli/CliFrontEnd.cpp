#include "CliFrontEnd.h"

#include <algorithm>

namespace quillon::cli {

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

CliFrontEnd::CliFrontEnd(
    const ScanState& state, bool recordErrors, bool quiet, bool terminal, int width, std::FILE* out)
    : m_state(state)
    , m_recordErrors(recordErrors)
    , m_quiet(quiet)
    , m_terminal(terminal)
    , m_width(width)
    , m_out(out)
{
}

void CliFrontEnd::setLabelFichierencours(const std::string& text)
{
    m_current = text;
    redraw();
}

void CliFrontEnd::setLabelTraites(const std::string& text)
{
    m_traites = text;
    redraw();
}

void CliFrontEnd::setLabelPourcent(const std::string& text)
{
    m_pourcent = text;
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

void CliFrontEnd::processEvents()
{
    // A page is done: without a terminal, one line for it.
    if (m_quiet || m_terminal)
        return;
    std::string line = printable(m_current);
    if (m_state.nbretotal > 0)
        line += "  " + std::to_string(m_state.nbrefaits) + " / " + std::to_string(m_state.nbretotal);
    write(line + "  " + m_pourcent + "\n");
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
    std::string counts;
    if (!m_traites.empty())
        counts += "  " + m_traites;
    if (!m_pourcent.empty())
        counts += "  " + m_pourcent;
    std::string current = printable(m_current);
    // Bytes are at least as many as columns, so a line cut to the width in bytes never wraps;
    // the end of a long address (its page) is the part worth keeping.
    const std::size_t room = m_width > 0 ? static_cast<std::size_t>(m_width) - 1 : 0;
    if (room > 0 && current.size() + counts.size() > room) {
        const std::size_t keep = room > counts.size() + 3 ? room - counts.size() - 3 : 0;
        std::size_t start = current.size() - std::min(keep, current.size());
        // Never start inside a UTF-8 sequence.
        while (start < current.size() && (static_cast<unsigned char>(current[start]) & 0xC0) == 0x80)
            ++start;
        current = "..." + current.substr(start);
    }
    write("\r\x1b[K" + current + counts);
    m_lineOpen = true;
}

void CliFrontEnd::write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fflush(m_out);
}

} // namespace quillon::cli
