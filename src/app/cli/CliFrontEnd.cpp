/*
 * Terminal front end for the command-line scan. The label setters store their texts and, on a
 * terminal, redraw one status line in place; without a terminal, processEvents writes one line per
 * page instead. m_lineOpen tracks a status line left without a newline, so finish, and showMessage
 * through it, end that line before other output. quiet suppresses both forms of progress but not
 * messages.
 */
#include "CliFrontEnd.h"

namespace quillon::cli {

std::string printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL become '?', so control characters in a URL show as '?' instead of
        // acting on the terminal; bytes 0x80 and above pass unchanged, which keeps UTF-8 intact.
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return shown;
}

CliFrontEnd::CliFrontEnd(const ScanState& state, bool recordErrors, bool quiet, bool terminal, std::FILE* out)
    : m_state(state)
    , m_recordErrors(recordErrors)
    , m_quiet(quiet)
    , m_terminal(terminal)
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
    // The count appears only once a total is known, for example "  5 / 20".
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
    // \r returns to column 0 and ESC [K clears the rest of the line, so a shorter text leaves
    // nothing of the previous one behind.
    std::string line = "\r\x1b[K" + printable(m_current);
    if (!m_traites.empty())
        line += "  " + m_traites;
    if (!m_pourcent.empty())
        line += "  " + m_pourcent;
    write(line);
    m_lineOpen = true;
}

void CliFrontEnd::write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), m_out);
    // Flushed on every write, so a status line without a newline shows at once.
    std::fflush(m_out);
}

} // namespace quillon::cli
