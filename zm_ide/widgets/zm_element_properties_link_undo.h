#pragma once

// The undo step of a link made or broken from the property sheet on an element of a screen (a
// screen item or the screen itself): the row's link records before and after, found again by the
// row's link GUID on the screen's element at the item index (-1: the screen), and the mirrors at
// the far ends of the records that differ, which undo and redo drop and make again. Far ends no
// longer in the project are skipped and their records left out.
//
// Ownership: owned by the screen editor's undo stack; the screen outlives the stack.
// Thread: GUI thread only.
// Errors: none; an element or link that is gone makes the step do nothing.

#include "core/elements/izm_screen_editor.h"
#include "core/link_fields/zm_link_fields.h"

#include <QList>
#include <QString>

class ZMCoreScreenElement;

class ZMUndoScreenItemAddingLink1 : public IZMScreenUndoStep
{
public:
    ZMUndoScreenItemAddingLink1(ZMCoreScreenElement* screen, int itemIndex, QString linkGuid,
                                QList<LinkRecord> before, QList<LinkRecord> after, bool eventLinks);

    int category() const override { return 10; }
    void undo() override { apply(m_lAfter, m_lBefore); }
    void redo() override { apply(m_lBefore, m_lAfter); }

protected:
    void apply(const QList<LinkRecord>& from, const QList<LinkRecord>& to);
    // Whether the elements that own the records are all still in the project.
    bool ownersExist() const;

private:
    ZMCoreScreenElement* m_pScreen;
    int m_iItemIndex;
    QString m_sLinkGuid;
    QList<LinkRecord> m_lBefore;
    QList<LinkRecord> m_lAfter;
    bool m_bEventLinks;
};

// The undo step of links broken from the property sheet: as the adding step, but it changes
// nothing once the element whose links they were has left the project. The group flags say
// whether the step belongs to a group of steps undone together (a link moved to another variable
// by a drag is broken and made again).
class ZMUndoScreenItemDeletingLink1 : public ZMUndoScreenItemAddingLink1
{
public:
    struct Group
    {
        bool inGroup = false;
        bool begins = false;
        bool ends = false;
    };

    ZMUndoScreenItemDeletingLink1(ZMCoreScreenElement* screen, int itemIndex, QString linkGuid,
                                  QList<LinkRecord> before, QList<LinkRecord> after,
                                  bool eventLinks, bool itemLinks, Group group);

    int category() const override { return 11; }
    void undo() override;
    void redo() override;
    const Group& group() const { return m_Group; }
    bool itemLinks() const { return m_bItemLinks; }

private:
    bool m_bItemLinks;
    Group m_Group;
};
