#pragma once

// Deleting diagram elements from the model: the selection of a view (with the links that end at
// deleted blocks and registers, the unselected registers wired to deleted blocks and the
// breakpoints of deleted blocks), every breakpoint, every bookmark. Each removal is told first
// (the host drops the element's project-tree element), then the element leaves its list.
// Breakpoints are taken off their lists and their targets under the breakpoint lock, which the
// simulation holds while it reads them.
//
// Ownership: the eraser owns nothing; the lists are the host's (or a test's). Thread: GUI
// thread. Errors: none; the caller has emptied the scene of the elements' items first, since a
// drawn link reads its register when it is deleted.

#include "zm_ide/fbd/main/qzm_diagramwidget_lists.h"

#include <QList>
#include <QString>

#include <functional>

class CZMBreakpoint;
class CZMEntry;
class CZMFBD;
class CZMRegister;
class QGraphicsScene;
class QObject;

class ZMDiagramEraser
{
public:
    // Told of each element just before it leaves its list.
    using Removal = std::function<void(IZMDiagramElement* list, IZMDiagramElement* element)>;

    ZMDiagramEraser(const ZMDiagramLists& lists, const QString& view, Removal removal);

    // The unselected registers wired to a selected block, taken before the scene is emptied.
    QList<CZMRegister*> WiredRegisters() const;
    // Clears the links stored on linkPins (those of the selected link segments), then deletes the
    // selected elements and the wired registers.
    void DeleteSelection(const QList<CZMEntry*>& linkPins, const QList<CZMRegister*>& wired);
    // Registers with the links to them and their breakpoints' targets.
    void DeleteRegisters(const QList<CZMRegister*>& registers);
    void DeleteAllBreakpoints();
    // An item still drawing a bookmark leaves the scene and is deleted with it.
    void DeleteAllBookmarks(QGraphicsScene* scene);

private:
    void deleteRegister(CZMRegister* reg);
    void deleteSelectedBlocks();
    void clearLinksTo(CZMRegister* reg);
    void clearLinksTo(CZMFBD* block);
    // The breakpoints of a block or register that goes forget it.
    void forgetBreakpoints(QObject* target);
    // Takes a breakpoint off its list and its target; the caller holds the breakpoint lock.
    void deleteBreakpointLocked(CZMBreakpoint* breakpoint);
    template <class List, class Element>
    void remove(List* list, Element* element, QGraphicsScene* scene = nullptr);
    template <class List> void removeSelected(List* list);

    ZMDiagramLists m_Lists;
    QString m_View;
    Removal m_Removal;
};
