#pragma once

// The one link field of a settings class that is a link end (a variable, a read/write tag, a
// Modbus register or status variable, a generator, an SQL query), with the link operations the
// class forwards to it unchanged. Settings classes derive from it to get those operations under
// their own names; the field links to several far ends (add mode "multiple") and has a fresh
// link GUID.
//
// Ownership: the field is part of the settings value; GetLinks hands out a reference into it.
// Thread: the owner's thread; no lock.
// Errors: none; the tooltips need the element id registry.

#include "core/link_fields/zm_link_fields.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMSettingsLinkField
{
public:
    ZMLinkBase& GetLinks() { return m_Links; }
    const ZMLinkBase& GetLinks() const { return m_Links; }
    bool IsLinks() const { return m_Links.IsLinks(); }
    bool IsLinks_IN() const { return m_Links.IsLinks_IN(); }
    bool IsLinks_OUT() const { return m_Links.IsLinks_OUT(); }
    // With an empty far-end GUID; true when a record was appended.
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool force);
    // The records to externalId with subname (all records to it when subname is empty); the
    // command is not used: these values have no events.
    bool RemoveLink(long externalId, const QString& subname, ZMLinkRemoveCmd command);
    bool RemoveLink(long selfId, long externalId, const QString& subname);
    // Tells the far ends, then empties the list.
    bool RemoveLinks() { return m_Links.RemoveLinks(); }
    // Without telling the far ends; subname must not be empty.
    void ClearLinks() { m_Links.Clear(); }
    void ClearLinks(const QString& subname) { m_Links.Clear(subname); }
    bool UpdateLink(QVariant verb, QVariant argument);
    ZMLinkBase* GetLink(const QString& guid) { return m_Links.IsGUID(guid); }
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname)
    {
        return m_Links.IsLink(selfId, externalId, subname);
    }
    QString GetLinksToolTip(bool subnameAtFarEnd, int index) const;
    QString GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const;

protected:
    // The records as "link" children of node, without far-end GUIDs.
    void saveLinks(boost::property_tree::ptree& node) const;

private:
    ZMLinkBase m_Links{ZMLinkBase::multiple};
};
