#pragma once

// The file-save dialog of the two sitemap writers, with the properties they set, and the shared
// save step: title, starting folder, the ".xml" rule, and a whole-or-nothing write.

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

// Asks for a file name with `dialog` and writes `document` there (the ".xml" rule applied and
// kept in the dialog's FileName). Returns false when the user cancels. Throws FileWriteError.
bool saveSitemapDocument(SaveDialog& dialog, const std::string& document, QWidget* parent);
