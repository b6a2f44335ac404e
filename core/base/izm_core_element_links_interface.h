#pragma once

// The interface of elements that can be link ends (variables, system variables, driver tags,
// programs, screens and the like): each keeps its halves of links in one link field of its own.
// Link code reaches it from a ZMCoreBaseElement by dynamic_cast; elements that are no link ends
// (screen items among them) do not offer it.
//
// Ownership: the element owns its link field; GetLinks hands out a reference valid while the
// element lives. The interface is never deleted through.
// Thread: GUI thread in the development environment; no lock.
// Errors: reported by the results only (false, an empty text); nothing throws.
//
// The element class that implements it also derives from ZMCoreBaseElement; its GetDirection
// overrides both bases, so ZMCoreBaseElement::GetDirection must return CZMDirection as well.

#include "core/link_fields/zm_link_fields.h"

#include <QString>

class IZMCoreElementLinksInterface
{
public:
    virtual bool IsLinks() = 0;
    virtual bool IsLinks_OUT() = 0;
    virtual bool IsLinks_IN() = 0;
    // The element's own link field; far ends keep its link GUID as their external_guid.
    virtual ZMLinkBase& GetLinks() = 0;
    // Adds a half to the own link field with the element's id as self id and an empty external
    // GUID (ZMLinkBase::AddLink); true when a record was appended.
    virtual bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                         CZMDataDimension dimension, bool isEvent, const QString& subname,
                         const QString& params, bool always) = 0;
    virtual bool RemoveLink(long externalId, const QString& subname) = 0;
    // Both clear without telling the far ends; subname must not be empty.
    virtual void ClearLinks() = 0;
    virtual void ClearLinks(const QString& subname) = 0;
    virtual QString GetToolTip(bool subnameAtFarEnd, int index) = 0;
    virtual QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) = 0;
    virtual CZMDataDimension GetDimension() = 0;
    virtual CZMDirection GetDirection() = 0;
    // Refreshes what shows the element after a link change; most elements do nothing.
    virtual void Repaint() = 0;

protected:
    ~IZMCoreElementLinksInterface() = default;
};
