#pragma once

// One undo or redo record of an edit in a group table (driver tags, generators, dictionary
// rows). The table models keep copies of these on their undo stacks; the command text tells the
// model what undoing or redoing the step does. A dictionary row appended by its settings is
// recorded with the command kDeleteRow: its undo removes the table's last row and its redo
// appends a row built from the record's row fields.
//
// Ownership: a plain value, copied by whoever keeps it.
// Thread: GUI thread (the editors').
// Errors: none.

#include <string>

struct ZMDriverUndo
{
    // Marks a step whose undo removes the last row and whose redo appends the recorded row.
    static constexpr char kDeleteRow[] = "Delete Row";

    std::string command; // what the step does, such as kDeleteRow
    int row = 0;         // the position of the row the step concerns
    // The recorded dictionary row; texts as UTF-8.
    int value = 0;
    std::string category;
    std::string message;
    bool tempDisable = false;
    std::string sound;
    int playback = 0;
};
