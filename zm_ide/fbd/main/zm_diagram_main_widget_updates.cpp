// The diagram host's upkeep of the program's project-tree elements (one per live diagram object,
// grouped by kind in the order registers, blocks, headers, comments, bookmarks, breakpoints) and
// of the pins' links.

#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_history.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/process/zm_assert.h"

#include <QUndoStack>

#include <algorithm>

namespace {

// The test is a range check on the enum's numeric values, so it holds while the diagram kinds
// stand side by side in ZMElementType from Register to Breakpoint. RebuildTreeElements uses it to
// leave the program's other children alone.
bool isDiagramKind(const ZMCoreBaseElement* child)
{
    const int type = int(child->GetType());
    return type >= int(ZMElementType::Register) && type <= int(ZMElementType::Breakpoint);
}

// The tree element of a block: the record and every pin record.
void copyBlock(ZMCoreProgramFBD_Element_FBD* tree, CZMFBD* block, bool replace)
{
    Zm::CZMFBDSettings record;
    block->GetFBDSettings(record);
    // A new element gets its records through the Set calls (replace false, from AddElement). An
    // element that already holds records has them updated (replace true, from writeBack).
    if (!replace) {
        tree->SetFBDSettings(record);
    } else {
        tree->UpdateFBDSettings(record);
    }
    for (CZMDirection side : {tdIN, tdOUT}) {
        const Zm::uint32_t count = side == tdIN ? record.in_count : record.out_count;
        for (Zm::uint32_t n = 0; n < count; ++n) {
            CZMEntry* pin = block->GetEntry(side, long(n));
            // The counts come from the block's record, the pins from the live block. If the record
            // counts more pins than the block can give, copying ends on this side and goes on with
            // the next.
            if (!pin)
                break;
            Zm::CZMEntrySettings pinRecord;
            pin->GetEntrySettings(pinRecord);
            if (side == tdIN) {
                // With replace false the update is not even tried. With replace true the pin's
                // record is updated by its position n, and handed to SetEntryInSettings if the
                // update returns false. Outputs follow the same rule below.
                if (!replace || !tree->UpdateEntryInSettings(int(n), pinRecord))
                    tree->SetEntryInSettings(pinRecord);
            } else if (!replace || !tree->UpdateEntryOutSettings(int(n), pinRecord)) {
                tree->SetEntryOutSettings(pinRecord);
            }
        }
    }
}

} // namespace

// Copies one live object's current record into its tree element. The casts find the element's
// kind, and the handler stored in the element leads to the live object. Children of other kinds
// fall through unchanged.
void ZMDiagramMainWidget::writeBack(ZMCoreBaseElement* child)
{
    if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child)) {
        // A block that could not be made keeps its stored records.
        if (auto* block = dynamic_cast<CZMFBD*>(tree->GetHandlerElement()))
            copyBlock(tree, block, true);
    } else if (auto* r = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(child)) {
        // Without a live register the stored settings stay as they are; the same holds for the
        // kinds below.
        if (r->m_pHandler)
            r->m_pHandler->GetRegisterSettings(r->m_Settings);
    } else if (auto* h = dynamic_cast<ZMCoreProgramFBD_Element_Header*>(child)) {
        if (h->m_pHandler)
            h->m_pHandler->GetHeaderSettings(h->m_Settings);
    } else if (auto* c = dynamic_cast<ZMCoreProgramFBD_Element_Comment*>(child)) {
        if (c->m_pHandler)
            c->m_pHandler->GetCommentSettings(c->m_Settings);
    } else if (auto* b = dynamic_cast<ZMCoreProgramFBD_Element_Bookmark*>(child)) {
        if (b->m_pHandler)
            b->m_pHandler->GetBookmarkSettings(b->m_Settings);
    } else if (auto* p = dynamic_cast<ZMCoreProgramFBD_Element_Breakpoint*>(child)) {
        if (p->m_pHandler)
            p->m_pHandler->GetBreakpointSettings(p->m_Settings);
    }
}

// Callers need not say what changed, because the records of the program's children are all written
// back each time. While the diagram is loading, or without a program, the call does nothing, so
// loading neither rewrites the records nor marks the project.
void ZMDiagramMainWidget::SetModified()
{
    if (m_bLoading || !m_pElement)
        return;
    for (const auto& child : m_pElement->GetChildren())
        writeBack(child.data());
    // The records are written back before the mark and the signal, so whoever handles
    // onSetModified already finds them current in the tree.
    if (m_pZMCore)
        markChanged();
    emit onSetModified();
}

// Makes the undo stack's present position the clean one, but only while the project has no unsaved
// change; otherwise the position would stand for a state that was never saved.
void ZMDiagramMainWidget::keepSavedState()
{
    if (m_pZMCore && m_pDiagramWidget && !m_pZMCore->IsModified())
        m_pDiagramWidget->UndoStack()->setClean();
}

// Settles what the undo stack's clean position means after a change, then marks the project
// modified. It uses m_pZMCore without a check; SetModified calls it only when a core is set.
void ZMDiagramMainWidget::markChanged()
{
    if (m_pDiagramWidget) {
        ZMDiagramUndoHistory& history = m_pDiagramWidget->History();
        QUndoStack* stack = m_pDiagramWidget->UndoStack();
        // Has to be worked out before SetModified(true) below, which alters what it compares. If
        // this diagram's last mark left the count at 7 and the project now stands at 8, something
        // else marked it in between. In an unmodified project the counts do not matter.
        const bool othersChanged =
            m_pZMCore->IsModified() && m_pZMCore->ModifiedMarks() != m_uMarkedAt;
        // A change outside the steps, or after someone else's, cannot be undone back to the
        // saved project. An undo or redo from the saved project leaves it where the stack stood.
        if (othersChanged || !history.InStep())
            stack->resetClean();
        else if (!m_pZMCore->IsModified() && history.IsRestoring())
            stack->setClean();
    }
    m_pZMCore->SetModified(true);
    // Read after the mark just made, so that the mark counts as this diagram's own at the next
    // comparison.
    m_uMarkedAt = m_pZMCore->ModifiedMarks();
}

// Takes the project's modified mark away once the undo stack is back at its clean position. A
// stack that is being cleared also turns clean, but that says nothing about the saved project,
// hence the IsClearing test.
void ZMDiagramMainWidget::clearModifiedWhenSaved(bool clean)
{
    if (!clean || !m_pZMCore || !m_pDiagramWidget || m_pDiagramWidget->History().IsClearing())
        return;
    // The mark goes only if it is this diagram's own. With any later mark by someone else the
    // counts differ, and the project stays modified.
    if (m_pZMCore->IsModified() && m_pZMCore->ModifiedMarks() == m_uMarkedAt) {
        m_pZMCore->SetModified(false);
        // The count is read again, so the stored value matches the project whatever clearing the
        // mark did to it.
        m_uMarkedAt = m_pZMCore->ModifiedMarks();
    }
}

// Keeps the children grouped by kind: the new element goes right behind the last child whose type
// is in the list, which holds ZMElementType values as numbers. With children of types 14, 14, 15,
// 18 and the list {14, 15, 16}, the last match is at 2 and the element is inserted at 3, before
// the 18.
void ZMDiagramMainWidget::insertTreeElement(ZMCoreBaseElement* tree,
                                            std::initializer_list<int> after)
{
    const auto& children = m_pElement->GetChildren();
    for (int i = children.size() - 1; i >= 0; --i)
        if (std::find(after.begin(), after.end(), int(children[i]->GetType())) != after.end()) {
            // The children change here, so the search must end at once.
            m_pElement->Insert(i + 1, tree);
            return;
        }
    // No child has a listed type: the element goes in front of the others, since those present
    // belong behind it.
    if (children.isEmpty())
        m_pElement->Add(tree);
    else
        m_pElement->Insert(0, tree);
}

// Makes the tree element for a live object: copies its record, stores the object as the element's
// handler and inserts the element in its group. The handler is what writeBack and findTreeElement
// rely on later. The element does not own the object.
void ZMDiagramMainWidget::AddElement(IZMDiagramElement* list, IZMDiagramElement* object)
{
    if (!list || !m_pElement)
        return;
    // Paired with Changed below. The code between them has no early return, so the pair is closed
    // even when the list is none of the host's.
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreBaseElement* tree = nullptr;
    if (list == m_pRegisters) {
        // The list alone decides which class the object is cast to, without a runtime check, so
        // the object must really be of that list's kind.
        auto* reg = static_cast<CZMRegister*>(object);
        auto* t = new ZMCoreProgramFBD_Element_Register(m_pElement, ZMElementType::Register, -1,
                                                        QString());
        reg->GetRegisterSettings(t->m_Settings);
        t->m_pHandler = reg;
        insertTreeElement(tree = t, {14});
    } else if (list == m_pFBDs) {
        auto* block = static_cast<CZMFBD*>(object);
        auto* t = new ZMCoreProgramFBD_Element_FBD(m_pElement, ZMElementType::FBD, -1, QString());
        copyBlock(t, block, false);
        t->SetHandlerElement(block);
        insertTreeElement(tree = t, {14, 15});
    } else if (list == m_pHeaders) {
        auto* header = static_cast<CZMHeader*>(object);
        auto* t =
            new ZMCoreProgramFBD_Element_Header(m_pElement, ZMElementType::Header, -1, QString());
        header->GetHeaderSettings(t->m_Settings);
        t->m_pHandler = header;
        insertTreeElement(tree = t, {14, 15, 16});
    } else if (list == m_pComments) {
        auto* comment = static_cast<CZMComment*>(object);
        auto* t =
            new ZMCoreProgramFBD_Element_Comment(m_pElement, ZMElementType::Comment, -1, QString());
        comment->GetCommentSettings(t->m_Settings);
        t->m_pHandler = comment;
        insertTreeElement(tree = t, {14, 15, 16, 17});
    } else if (list == m_pBookmarks) {
        auto* bookmark = static_cast<CZMBookmark*>(object);
        auto* t = new ZMCoreProgramFBD_Element_Bookmark(m_pElement, ZMElementType::Bookmark, -1,
                                                        QString());
        bookmark->GetBookmarkSettings(t->m_Settings);
        t->m_pHandler = bookmark;
        insertTreeElement(tree = t, {14, 15, 16, 17, 18});
    } else if (list == m_pBreakpoints) {
        auto* breakpoint = static_cast<CZMBreakpoint*>(object);
        auto* t = new ZMCoreProgramFBD_Element_Breakpoint(m_pElement, ZMElementType::Breakpoint, -1,
                                                          QString());
        breakpoint->GetBreakpointSettings(t->m_Settings);
        t->m_pHandler = breakpoint;
        insertTreeElement(tree = t, {14, 15, 16, 17, 18, 19});
    }
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    // Listeners hear of the object only if an element was made, and after the tree already holds
    // it.
    if (tree)
        emit onAddElement(list, object);
}

// Finds the element whose handler is the given object, or null. The list tells which class the
// object has. The object is cast to that class and then to its interface, so that the addresses
// compared are those of the same base. The caller must have checked m_pElement.
ZMCoreBaseElement* ZMDiagramMainWidget::findTreeElement(IZMDiagramElement* list,
                                                        IZMDiagramElement* object)
{
    for (const auto& child : m_pElement->GetChildren()) {
        ZMCoreBaseElement* c = child.data();
        if (list == m_pRegisters) {
            if (auto* t = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(c);
                t && t->m_pHandler == static_cast<IZMRegister*>(static_cast<CZMRegister*>(object)))
                return c;
        } else if (list == m_pFBDs) {
            if (auto* t = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(c);
                t && t->GetHandlerElement() == static_cast<IZMFBD*>(static_cast<CZMFBD*>(object)))
                return c;
        } else if (list == m_pHeaders) {
            if (auto* t = dynamic_cast<ZMCoreProgramFBD_Element_Header*>(c);
                t && t->m_pHandler == static_cast<IZMHeader*>(static_cast<CZMHeader*>(object)))
                return c;
        } else if (list == m_pComments) {
            if (auto* t = dynamic_cast<ZMCoreProgramFBD_Element_Comment*>(c);
                t && t->m_pHandler == static_cast<IZMComment*>(static_cast<CZMComment*>(object)))
                return c;
        } else if (list == m_pBookmarks) {
            if (auto* t = dynamic_cast<ZMCoreProgramFBD_Element_Bookmark*>(c);
                t && t->m_pHandler == static_cast<IZMBookmark*>(static_cast<CZMBookmark*>(object)))
                return c;
        } else if (list == m_pBreakpoints) {
            if (auto* t = dynamic_cast<ZMCoreProgramFBD_Element_Breakpoint*>(c);
                t &&
                t->m_pHandler == static_cast<IZMBreakpoint*>(static_cast<CZMBreakpoint*>(object)))
                return c;
        }
    }
    return nullptr;
}

void ZMDiagramMainWidget::RemoveElement(IZMDiagramElement* list, IZMDiagramElement* object)
{
    if (!list || !m_pElement)
        return;
    // The search comes before AboutChanged, so an object without an element returns with no change
    // announced and no signal sent.
    ZMCoreBaseElement* tree = findTreeElement(list, object);
    if (!tree)
        return;
    ZMCoreChangeContainer::instance()->AboutChanged();
    m_pElement->Remove(tree);
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    // Remove may end the tree element's life, so the signal carries the live object and not the
    // element.
    emit onRemoveElement(list, object);
}

// Follows a move in the block list; other kinds are ignored. Positions count from the first block
// child: behind three registers the offset is 3, and moving block 2 to 0 moves child 5 to 3.
void ZMDiagramMainWidget::MoveElement(IZMDiagramElement* list, long from, long to)
{
    if (list != m_pFBDs || !m_pElement)
        return;
    auto& children = m_pElement->GetChildren();
    int offset = -1;
    for (int i = 0; i < children.size(); ++i)
        if (children[i]->GetType() == ZMElementType::FBD) {
            offset = i;
            break;
        }
    // Without a block child, or with a position past the end of the children, the tree is left as
    // it is.
    if (offset < 0 || offset + from >= children.size() || offset + to >= children.size())
        return;
    // Announces no change itself; moveBlock does that after the links are brought up to date.
    children.move(int(offset + from), int(offset + to));
}

// Replaces the diagram's elements by new ones made from the live lists. Each new element goes
// behind those of its kind, so the tree takes the order of the lists.
void ZMDiagramMainWidget::RebuildTreeElements()
{
    if (!m_pElement)
        return;
    // A copy of the child list, because Remove changes the program's own list during the loop.
    const auto children = m_pElement->GetChildren();
    for (const auto& child : children) {
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data());
        // A block whose class is not installed has no live object; its element stays.
        if (isDiagramKind(child.data()) && !(block && !block->GetHandlerElement()))
            m_pElement->Remove(child.data());
    }
    for (long i = 0; i < m_pRegisters->GetCount(); ++i)
        AddElement(m_pRegisters, m_pRegisters->Get(i));
    for (long i = 0; i < m_pFBDs->GetCount(); ++i)
        AddElement(m_pFBDs, m_pFBDs->Get(i));
    for (long i = 0; i < m_pHeaders->GetCount(); ++i)
        AddElement(m_pHeaders, m_pHeaders->Get(i));
    for (long i = 0; i < m_pComments->GetCount(); ++i)
        AddElement(m_pComments, m_pComments->Get(i));
    for (long i = 0; i < m_pBookmarks->GetCount(); ++i)
        AddElement(m_pBookmarks, m_pBookmarks->Get(i));
    for (long i = 0; i < m_pBreakpoints->GetCount(); ++i)
        AddElement(m_pBreakpoints, m_pBreakpoints->Get(i));
}

// Turns a stored link into a live one. True also covers a pin with nothing to link; false means
// the record named a target that is not there, and the link has been cleared. With onlyUnlinked,
// pins that have a live link are left untouched.
bool ZMDiagramMainWidget::linkInput(CZMEntry* pin, bool onlyUnlinked)
{
    Zm::CZMEntrySettings r;
    pin->GetEntrySettings(r);
    const CZMLinkType type = r.EntryLinkType;
    if (onlyUnlinked && (type == CZMLinkType::NoLink || r.index_0 == -1 || r.index_1 == -1 ||
                         pin->GetLinkToEntry() || pin->GetLinkToRegister()))
        return true;
    // A constant has no far end to look up. It is let through before the index test, which could
    // otherwise clear it.
    if (type == CZMLinkType::Constant)
        return true;
    if (type == CZMLinkType::NoLink || r.index_0 == -1 || r.index_1 == -1) {
        if (!onlyUnlinked)
            pin->ClearLink();
        return true;
    }
    if (type == CZMLinkType::FBDOut) {
        // An output of any block, the pin's own too: such a loop feeds back the block's previous
        // value, as the link tool lets the engineer draw it.
        CZMFBD* block = m_pFBDs->Get(r.index_0);
        // index_0 is the block's position and index_1 the output's, both from 0: 2 and 0 mean the
        // first output of the third block.
        CZMEntry* far = block ? block->GetEntry(tdOUT, r.index_1) : nullptr;
        if (far) {
            pin->SetLink(far, type, r.index_0, r.index_1);
            return true;
        }
    } else if (type == CZMLinkType::RegisterIn || type == CZMLinkType::RegisterInOut) {
        // The register is found by index_0 alone; index_1 is only passed on, yet must not be -1,
        // which counts as no link above.
        if (CZMRegister* reg = m_pRegisters->Get(r.index_0)) {
            pin->SetLink(reg, type, r.index_0, r.index_1);
            return true;
        }
    }
    // Reached when the target is missing or the type does not fit an input. Clearing keeps the bad
    // indexes from being tried again.
    pin->ClearLink();
    return false;
}

// The counterpart for outputs, which link to registers only. A link between blocks is held by the
// input at its far end, so an output pin with any other link type is cleared and reported.
bool ZMDiagramMainWidget::linkOutput(CZMEntry* pin, bool onlyUnlinked)
{
    Zm::CZMEntrySettings r;
    pin->GetEntrySettings(r);
    const CZMLinkType type = r.EntryLinkType;
    if (onlyUnlinked && (type == CZMLinkType::NoLink || r.index_0 == -1 || r.index_1 == -1 ||
                         pin->GetLinkToRegister()))
        return true;
    if (type == CZMLinkType::NoLink || r.index_0 == -1) {
        if (!onlyUnlinked)
            pin->ClearLink();
        return true;
    }
    if (type == CZMLinkType::RegisterOut || type == CZMLinkType::RegisterInOut) {
        if (CZMRegister* reg = m_pRegisters->Get(r.index_0)) {
            pin->SetLink(reg, type, r.index_0, r.index_1);
            return true;
        }
    }
    pin->ClearLink();
    return false;
}

namespace {

// Runs the link function over the pins, block by block, inputs before outputs. Failures are
// collected as text counted from 1: the second output of the third block gives "3:OUT:2".
template <class Link> long linkAll(CZMFBDsList* blocks, Link link, QStringList& damaged)
{
    long made = 0;
    for (long b = 0; b < blocks->GetCount(); ++b) {
        CZMFBD* block = blocks->Get(b);
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = block->GetEntriesList(side);
            for (long i = 0; i < pins->GetCount(); ++i) {
                // Pins without a link count as made too, since the link functions return true for
                // them.
                if (link(pins->GetEntry(i), side))
                    ++made;
                else
                    damaged.append(QStringLiteral("%1:%2:%3")
                                       .arg(b + 1)
                                       .arg(side == tdIN ? "IN" : "OUT")
                                       .arg(i + 1));
            }
        }
    }
    return made;
}

} // namespace

// Links the pins anew from their stored positions, those already linked included. The positions
// must therefore be current: after a change of order UpdateLinks has to run first, as in
// moveBlock. Damaged links do not make it fail.
bool ZMDiagramMainWidget::InitLinks(bool)
{
    if (!m_pFBDs)
        return true;
    QStringList damaged;
    const long made = linkAll(
        m_pFBDs,
        [this](CZMEntry* pin, CZMDirection side) {
            return side == tdIN ? linkInput(pin, false) : linkOutput(pin, false);
        },
        damaged);
    // One warning names the damaged pins together, instead of one for each pin.
    if (!damaged.isEmpty())
        warn(tr("Error init links(1): Index: %1: Error: the links of the pins %2 name no block, "
                "pin or register of the diagram; they were removed.")
                 .arg(made)
                 .arg(damaged.join(QStringLiteral(", "))));
    return true;
}

// Differs from InitLinks in passing true: only pins that store a link but have no live one are
// worked on, and existing links are not set again.
bool ZMDiagramMainWidget::RestoreLinks()
{
    if (!m_pFBDs)
        return true;
    QStringList damaged;
    const long made = linkAll(
        m_pFBDs,
        [this](CZMEntry* pin, CZMDirection side) {
            return side == tdIN ? linkInput(pin, true) : linkOutput(pin, true);
        },
        damaged);
    if (!damaged.isEmpty())
        warn(tr("Error init links(1): Index: %1: Error: the links of the pins %2 name no block, "
                "pin or register of the diagram; they were removed.")
                 .arg(made)
                 .arg(damaged.join(QStringLiteral(", "))));
    return true;
}

// Works the other way from InitLinks: the live pointers are the truth and the stored positions are
// rewritten from them. If the block at 1 is removed, a pin linked to the block at 3 now stores 2.
// Run on records not linked yet, it would clear them instead.
void ZMDiagramMainWidget::UpdateLinks()
{
    if (!m_pFBDs)
        return;
    for (long b = 0; b < m_pFBDs->GetCount(); ++b) {
        CZMFBD* block = m_pFBDs->Get(b);
        block->Update(*block);
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = block->GetEntriesList(side);
            for (long i = 0; i < pins->GetCount(); ++i) {
                CZMEntry* pin = pins->GetEntry(i);
                const CZMLinkType type = pin->GetEntryLinkType();
                if (type == CZMLinkType::Constant)
                    continue;
                if (CZMEntry* far = pin->GetLinkToEntry()) {
                    auto* farBlock = dynamic_cast<CZMFBD*>(far->GetParentFBD());
                    // A far block that has left the list gives -1, and the link to it is cleared
                    // below.
                    const long position = farBlock ? m_pFBDs->_IndexOf(farBlock) : -1;
                    const long pinPosition = far->GetEntryIndex();
                    if (position < 0 || pinPosition < 0)
                        pin->ClearLink();
                    else
                        pin->SetLink(far, type, int(position), int(pinPosition));
                } else if (CZMRegister* reg = pin->GetLinkToRegister()) {
                    // A register link is stored with 0 as its second index, because -1 there would
                    // make linkInput take the pin for unlinked.
                    const long position = m_pRegisters->_IndexOf(reg);
                    if (position < 0)
                        pin->ClearLink();
                    else
                        pin->SetLink(reg, type, int(position), 0);
                } else if (type != CZMLinkType::NoLink) {
                    // The pin has a link type but no live target, so no position can be worked
                    // out; the link is dropped rather than left with old indexes that may now name
                    // something else.
                    pin->ClearLink();
                }
            }
        }
    }
}
