#pragma once

// How and where a tag editor is used; decides which values of a multi-value field it loads.
enum class TagEditorType : int {
    InPlace = 0,     // inside a table cell: the first value
    FirstValue = 1,  // single-value fields of the dock and the dialogs: the first value
    AppendValue = 2, // new values after the existing ones
    AllValues = 3,   // multi-value fields of the dock and the dialogs: every value
    Dock = 4,        // the album cover dock: every value
};
