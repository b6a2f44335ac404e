#pragma once

// The link elements of an FBD diagram and the link undo record. A link itself lives in the
// record of the input pin it feeds (link type and two indexes); the element list exists beside
// the others and stays empty, since a link element is only ever made as a clone of another.
// The undo record keeps one pin's link by position (block, side, pin), so that it stays valid
// when undo and redo re-create the block objects, as long as the positions are restored first.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_diagram_element.h"

class CZMLink;
class CZMFBDsList;

class CZMLinksList : public CZMDiagramList<CZMLink, Zm::CZMLinkSettings>
{
public:
    using CZMDiagramList::CZMDiagramList;
};

class CZMLink : public CZMDiagramElement<CZMLinksList, Zm::CZMLinkSettings>
{
public:
    CZMLink(QObject* parent, CZMLinksList* list, const Zm::CZMLinkSettings& record, bool = false);
    virtual CZMLink* Clone(QObject* parent, CZMLinksList* list) const;
    void GetLinkSettings(Zm::CZMLinkSettings& out) const { getSettings(out); }
    void SetLinkSettings(const Zm::CZMLinkSettings& in) { setSettings(in); }
};

// One pin's link state by position. selected is kept with the record, not used when applied.
class CZMLinkUndo
{
public:
    CZMLinkUndo(CZMFBDsList* list, long blockIndex, CZMDirection direction, long pinIndex,
                CZMLinkType linkType, int linkIndex0, int linkIndex1, bool selected)
        : m_pList(list), m_BlockIndex(blockIndex), m_Direction(direction), m_PinIndex(pinIndex),
          m_LinkType(linkType), m_LinkIndex0(linkIndex0), m_LinkIndex1(linkIndex1),
          m_Selected(selected)
    {
    }
    virtual ~CZMLinkUndo() = default;
    virtual void Release() { delete this; }
    virtual CZMLinkUndo* Clone() const { return new CZMLinkUndo(*this); }

    CZMFBDsList* GetFBDsList() const { return m_pList; }
    long GetFBDIndex() const { return m_BlockIndex; }
    CZMDirection GetDirection() const { return m_Direction; }
    long GetEntryIndex() const { return m_PinIndex; }
    CZMLinkType GetEntryLinkType() const { return m_LinkType; }
    int GetLinkIndex0() const { return m_LinkIndex0; }
    int GetLinkIndex1() const { return m_LinkIndex1; }
    bool GetSelected() const { return m_Selected; }

private:
    CZMLinkUndo(const CZMLinkUndo&) = default;

    CZMFBDsList* m_pList;
    long m_BlockIndex;
    CZMDirection m_Direction;
    long m_PinIndex;
    CZMLinkType m_LinkType;
    int m_LinkIndex0;
    int m_LinkIndex1;
    bool m_Selected;
};
