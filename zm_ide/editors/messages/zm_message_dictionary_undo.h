#pragma once

// One state of an undo step of a message dictionary table. A step is two of these: the state its
// redo applies and the state its undo applies. Which fields a record fills decides its kind, the
// first match winning (see ZMMessageDictionaryUndo::Kind):
//   paste         m_sTable (cell texts joined by JoinCellTexts) over m_lstTableCells, and the
//                 table's size m_iTableRows x m_iTableColumns (columns never 0)
//   added row     m_sAction == kDeleteRow; the new row in the m_*New* fields
//   removed rows  the six parallel removal vectors, one element per row of m_lstRows
//   column cells  m_lstCells with one text per cell in m_vCellValues, all in column m_iColumn
//   moved rows    m_lstRows (the selected rows), m_lstMovedRows (where they went), m_iMoveStep
//   one cell      m_sValue for the cell (m_iRow, m_iColumn)
// Cell texts are the row fields as text: value and playback as decimal integers, the category id,
// the message, the sound file name and the switched-off flag as "true" or "false".
//
// Ownership: a plain value; the selection model it points to belongs to the table view.
// Thread: GUI thread.
// Errors: none.

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <vector>

class QItemSelectionModel;

struct ZMMessageDictionaryUndo
{
    // Marks an added-row step: undoing it deletes the last row.
    static constexpr char kDeleteRow[] = "Delete Row";

    // Cell texts as one text, as the clipboard and a paste step hold them: joined by ",", with a
    // "," inside a text written "#comma#" and a "#" written "#hash#", so that a message holding
    // commas, quotes or new lines comes back as typed. SplitCellTexts undoes JoinCellTexts.
    static QString JoinCellTexts(const QStringList& texts);
    static QStringList SplitCellTexts(const QString& joined);

    enum class Kind
    {
        Paste,
        AddedRow,
        RemovedRows,
        ColumnCells,
        MovedRows,
        OneCell
    };
    Kind kind() const;

    QString m_sValue;
    int m_iRow = 0;
    int m_iAddedRow = 0;
    int m_iColumn = 0;
    QList<QModelIndex> m_lstRows;
    QList<QModelIndex> m_lstMovedRows;
    QItemSelectionModel* m_pSelectionModel = nullptr;
    int m_iMoveStep = 0; // moved rows: -1 up, +1 down
    QList<QModelIndex> m_lstCells;
    std::vector<QString> m_vCellValues;
    std::vector<QString> m_vValues;
    std::vector<QString> m_vCategories;
    std::vector<QString> m_vMessages;
    std::vector<bool> m_vDisabled;
    std::vector<QString> m_vSounds;
    std::vector<int> m_vPlaybacks;
    int m_iNewValue = 0;
    QString m_sNewCategory;
    QString m_sNewMessage;
    QString m_sAction;
    bool m_bNewDisabled = false;
    QString m_sNewSound;
    int m_iNewPlayback = 0;
    QString m_sTable;
    int m_iTableRows = 0;
    int m_iTableColumns = 0;
    QList<QModelIndex> m_lstTableCells;
};
