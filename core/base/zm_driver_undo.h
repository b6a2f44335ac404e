#pragma once

// One state of one undo step of a group table (driver registers, tags and generators, dictionary
// rows). A step is a pair of these: the state its redo applies and the state its undo applies;
// the table model's undo history keeps copies of both. Each kind of step fills only the fields it
// needs; a new record has empty texts, lists and vectors, zero numbers, false flags and no
// selection model.
//
// Kinds of step and their fields:
// - one cell (dictionaries) or one row (driver tables: the row's snapshot text): m_sValue, m_iRow
//   and, for a dictionary cell, m_iColumn;
// - several cells: m_lstCells with one text per cell in m_vCellValues (driver tables: one row
//   snapshot per row that is not hidden), m_iColumn for dictionaries;
// - a row move: m_lstRows (before), m_lstMovedRows (after), m_pSelectionModel;
// - a removal of dictionary rows: m_lstRows and the six parallel removal vectors;
// - an appended dictionary row: m_sAction is kDeleteRow (its undo removes the table's last row,
//   its redo appends a row built from the m_iNew... fields), m_iAddedRow;
// - a paste: m_sTable (cell texts joined by ","), m_lstTableCells, m_iTableRows, m_iTableColumns.
//
// Ownership: a plain value, copied member by member; the selection model is referred to by every
// copy and never owned, so destroying a record leaves it alone.
// Thread: GUI thread (the editors').
// Errors: none.

#include <QList>
#include <QModelIndex>

#include <string>
#include <vector>

class QItemSelectionModel;

struct ZMDriverUndo
{
    // Marks a step whose undo removes the last row and whose redo appends the recorded row.
    static constexpr char kDeleteRow[] = "Delete Row";

    std::string m_sValue;                             // one cell's text or one row's snapshot
    int m_iRow = 0;                                   // the row of m_sValue
    int m_iAddedRow = 0;                              // the index an appended row was given
    int m_iColumn = 0;                                // the column of one or several cells
    QList<QModelIndex> m_lstRows;                     // moved rows before the move; removed rows
    QList<QModelIndex> m_lstMovedRows;                // moved rows after the move
    QItemSelectionModel* m_pSelectionModel = nullptr; // the selection a move restores; not owned
    QList<QModelIndex> m_lstCells;                    // the cells (rows) of a several-cells step
    std::vector<std::string> m_vCellValues;           // their texts (row snapshots), same order
    std::vector<std::string> m_vValues;               // removed rows: value as decimal text
    std::vector<std::string> m_vCategories;           // removed rows: category id
    std::vector<std::string> m_vMessages;             // removed rows: message
    std::vector<bool> m_vDisabled;                    // removed rows: switched-off flag
    std::vector<std::string> m_vSounds;               // removed rows: sound file
    std::vector<int> m_vPlaybacks;                    // removed rows: playback mode
    int m_iNewValue = 0;                              // appended row: value
    std::string m_sNewCategory;                       // appended row: category id
    std::string m_sNewMessage;                        // appended row: message
    std::string m_sAction;                            // kDeleteRow for an appended row, else empty
    bool m_bNewDisabled = false;                      // appended row: switched-off flag
    std::string m_sNewSound;                          // appended row: sound file
    int m_iNewPlayback = 0;                           // appended row: playback mode
    std::string m_sTable;                             // paste: the cell texts joined by ","
    int m_iTableRows = 0;                             // paste: the table's row count
    int m_iTableColumns = 0;                          // paste: the table's column count
    QList<QModelIndex> m_lstTableCells;               // paste: the cells of m_sTable, row by row
};
