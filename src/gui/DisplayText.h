#pragma once

// Interface texts are UTF-8 bytes with single CR line breaks; widgets want QString with "\n".

#include <QString>

#include <string>

namespace quillon::gui {

// `text` for display: every line break (CR, or CR LF) becomes one "\n".
inline QString displayText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace quillon::gui
