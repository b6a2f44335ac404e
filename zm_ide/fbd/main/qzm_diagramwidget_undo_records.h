#pragma once

// The records of a whole FBD diagram as one undo step keeps them: every register, block (with
// its pins' records, links included as list positions), header, bookmark, comment and
// breakpoint, in list order, with whether it was selected in the widget. Taken before and after
// a change; undo and redo put the diagram back to one of them through the widget, which
// re-creates the live elements, their links and their project-tree elements.
//
// Ownership: plain values. Thread: GUI thread (taken and applied with the diagram idle).
// Errors: none; a block whose class can no longer be made is left out when applied.

#include "core/settings/qzm_fs_settings.h"

#include <QList>
#include <QString>

class IZMDiagramHost;
class CZMFBD;
class CZMFBDsList;

class ZMDiagramUndoRecords
{
public:
    template <class Record> struct Entry
    {
        Record record;
        bool selected = false;
    };
    struct Block
    {
        Zm::CZMFBDSettings record;
        QList<Zm::CZMEntrySettings> inputs, outputs;
        bool selected = false;
    };

    // The diagram as the host's lists hold it now, in the selection of the widget view.
    static ZMDiagramUndoRecords Take(IZMDiagramHost* host, const QString& view);
    bool operator==(const ZMDiagramUndoRecords& other) const;
    bool operator!=(const ZMDiagramUndoRecords& other) const { return !(*this == other); }

    QList<Entry<Zm::CZMRegisterSettings>> registers;
    QList<Block> blocks;
    QList<Entry<Zm::CZMHeaderSettings>> headers;
    QList<Entry<Zm::CZMBookmarkSettings>> bookmarks;
    QList<Entry<Zm::CZMCommentSettings>> comments;
    QList<Entry<Zm::CZMBreakpointSettings>> breakpoints;
};

// A block of the list's class from its record and its pins' records, the pins' links kept as
// indexes; appended to the list when append. Null when the class cannot be made.
CZMFBD* ZMDiagramMakeBlock(CZMFBDsList* list, Zm::CZMFBDSettings record,
                           const QList<Zm::CZMEntrySettings>& inputs,
                           const QList<Zm::CZMEntrySettings>& outputs, bool append);
