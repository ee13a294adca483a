#pragma once

// The file-save dialog of the two sitemap writers, with the properties they set, and the shared
// save step: title, starting folder, the ".xml" rule, a whole-or-nothing write of every file, and
// the count of the addresses left out.

#include "sitemap/SitemapFiles.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

class SaveDialog {
public:
    QString Title;
    QString InitialDir;
    QString FileName; // kept between uses
    QString Filter; // "label|pattern", empty for none

    // Shows the dialog modally; true when a name was confirmed (FileName then holds it).
    bool Execute(QWidget* parent);

    // Tests answer in place of the dialog: the chosen name, or nullopt for a cancel.
    using Answer = std::function<std::optional<QString>(const SaveDialog&)>;
    static void setAnswerForTesting(Answer answer);
};

// Writes a sitemap's files under a chosen name (ending in ".xml") and says what it wrote.
using SitemapWriter = std::function<quillon::SitemapWriteResult(const std::string& fileName)>;

// Asks for a file name with `dialog` and has `write` write the sitemap under it (the ".xml" rule
// applied and kept in the dialog's FileName); then, when addresses were left out for their length,
// says how many in a message. The dialog starts in the folder last saved to in this run, else the
// working folder, and proposes "sitemap.xml"; an existing file is replaced only once the user says
// so. A sitemap without an entry is not written: a message says so. Returns false when the user
// cancels or nothing was written. Throws FileWriteError.
bool saveSitemap(SaveDialog& dialog, const SitemapWriter& write, QWidget* parent);
