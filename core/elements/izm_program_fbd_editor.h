#pragma once

// The FBD editor page as the project model's FBD program element sees it: the commands that the
// main tab view sends to the current FBD tab through the program element, which passes each on
// unchanged to its open editor (and does nothing, or answers empty, without one).
//
// Ownership: the editor belongs to the development environment's main tab view; the program
// element reaches it only through its editable base while the editor is open and never deletes
// it. The comment and breakpoint lists and the graphics elements belong to the open diagram and
// are valid only while the editor exists.
// Thread: GUI thread only.
// Errors: none reported; commands that find nothing do nothing.

#include "zm_common/values/zm_types.h"

#include <QList>
#include <QString>

class CZMBreakpointsList;
class CZMCommentsList;
class IZMGraphicsElement;

// The identifier of a block entry of the FBD block palette, sent first with a request to place a
// block.
using ZMBlockConfigTupleID = Zm::uint32_t;

class IZMProgramFBDEditor
{
public:
    // The identifier text of the open diagram.
    virtual QString GetDiagramGUID() = 0;
    virtual CZMCommentsList* GetCommentsList() = 0;
    virtual CZMBreakpointsList* GetBreakpointsList() = 0;
    virtual void SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element) = 0;
    // Placing objects on the diagram: a block of the library libName with classId, a comment, a
    // bookmark with its number, a header, a breakpoint.
    virtual void DoBeginFBDDrag(ZMBlockConfigTupleID id, unsigned long classId,
                                QString libName) = 0;
    virtual void DoBeginAddComment(QString text) = 0;
    virtual void DoBeginAddBookmark(int number) = 0;
    virtual void DoBeginAddHeader(QString text) = 0;
    virtual void DoBeginAddBreakpoint() = 0;
    virtual void DoPressEscape() = 0;
    virtual void DoDeleteSelected() = 0;
    virtual void DoSelectAll() = 0;
    virtual void DoDeleteAllBreakpointsOnDiagram() = 0;
    virtual void DoDeleteAllBookmarks() = 0;
    virtual void DoUpdateDiagram() = 0;
    // The bookmark numbers still free on the diagram.
    virtual QList<int> GetAvailableBookmarkNumbers() = 0;

protected:
    ~IZMProgramFBDEditor() = default;
};
