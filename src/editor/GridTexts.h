#pragma once

// The texts of the grid's search, status line, context menu and undo buttons, in the language in
// force. Kept beside the editor: only its window shows them.

#include <string>

namespace quillon::editor {

struct GridTexts {
    const char* search; // the label of the search field, with its mnemonic
    const char* searchHint; // the field's placeholder and description
    const char* shown; // the label of the choice of rows, with its mnemonic
    const char* allRows;
    const char* includedRows;
    const char* leftOutRows;
    const char* changedRows; // with a project: changed since the last scan
    const char* status; // %1 rows shown, %2 selected, %3 included
    const char* statusName; // the status line's accessible name
    const char* gridName; // the grid's accessible name
    const char* gridDescription;
    const char* include; // the context menu
    const char* leaveOut;
    const char* frequency;
    const char* priority;
    const char* undo; // buttons, with their mnemonics
    const char* redo;
    const char* loading; // %1 rows read
    const char* writing; // %1 rows written
    const char* stop;
    const char* rules; // the editor's button (with a project)
    const char* rulesTitle; // the rules dialog
    const char* rulesLabel;
    const char* rulesName; // the rules field's accessible name
    const char* rulesErrorName;
    const char* rulesOk;
    const char* rulesCancel;
    const char* dateSource; // the date cell's tooltip: %1 the source
    const char* sourcePage;
    const char* sourceServer;
    const char* sourceContent;
    const char* sourceNone;
};

// The texts for `langue` ("english" gives English, anything else French).
const GridTexts& gridTexts(const std::string& langue);
// The texts of the language in force.
const GridTexts& gridTexts();

} // namespace quillon::editor
