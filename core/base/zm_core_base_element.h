#pragma once

// A node of the project tree. Only the part that links need is here so far: identity (id, type,
// name), the parent, registration in ZMCoreIDContainer and the virtual link operations by which
// a far end asks the element to drop a half of a link or to hand out one of its link fields.
//
// Ownership: the parent pointer is a plain back pointer, not owned. The element registers itself
// under its id in its constructor and unregisters in its destructor (when the registry still
// exists), so an id always names a live element.
// Thread: GUI thread (the runtime's worker thread for runtime elements); no lock.
// Errors: the link operations report by their result only.

#include "core/base/zm_core_element_type.h"

#include <QString>

class ZMLinkBase;
enum class ZMLinkRemoveCmd : int; // zm_common/zm_link_fields.h

class ZMCoreBaseElement
{
public:
    // An element read from the project file or made by a factory with a known id. When the id is
    // already registered (a damaged file) the element stays unregistered, and the registry keeps
    // the element that came first.
    ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                      int subtype = -1, const QString& position = QString());
    virtual ~ZMCoreBaseElement();

    ZMCoreBaseElement(const ZMCoreBaseElement&) = delete;
    ZMCoreBaseElement& operator=(const ZMCoreBaseElement&) = delete;

    ZMCoreBaseElement* GetParent() const { return m_pParent; }
    ZMElementType GetType() const { return m_eType; }
    long GetID() const { return m_lID; }
    QString GetName() const { return m_sName; }
    int GetSubtype() const { return m_iSubtype; }
    QString GetElementPosition() const { return m_sPosition; }

    // Drops this element's halves of links whose external id is externalId and whose subname is
    // subname (every half to that element when subname is empty); true when one was dropped. The
    // command says which of the element's links are meant: link fields, events, or both. The
    // base element holds no links and returns false.
    virtual bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command);
    // The element's link field whose link GUID equals guid, or null. The base returns null.
    virtual ZMLinkBase* GetLink(const QString& guid);

    // Link maintenance re-creates a far half directly in the link field of a screen or a screen
    // item (found by GUID with GetLink), and asks other link ends through their link interface.
    // The screen-item and screen element classes answer true here; every other element false.
    virtual bool IsScreenItemElement() const { return false; }
    virtual bool IsScreenElement() const { return false; }

private:
    ZMCoreBaseElement* m_pParent;
    ZMElementType m_eType;
    long m_lID;
    QString m_sName;
    int m_iSubtype;
    QString m_sPosition;
};
