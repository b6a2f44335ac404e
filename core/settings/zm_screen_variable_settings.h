#pragma once

// The settings of one screen variable: its data type, direction, initial value and links, and the
// name the screen editor uses while it creates variables from a template (the element's own name
// is the variable's stored name). Follows the settings convention of ZMProjectSettings; it adds
// nothing to the property sheet, the screen editor's variables panel edits it.
//
// Ownership: a plain value held by its screen variable element; the link field lives by value.
// Thread: GUI thread of the development environment; the runtime reads the same stored form.
// Errors: none reported; an unreadable stored data type keeps the present one. The direction is
// not stored: a variable read back from a file has direction 2 (input and output).

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMScreenVariableSettings
{
public:
    ZMScreenVariableSettings();

    QString VariableName() const { return m_sVariableName; }
    void setVariableName(const QString& name) { m_sVariableName = name; }
    CZMDirection Direction() const { return m_eDirection; }
    void setDirection(CZMDirection direction) { m_eDirection = direction; }
    CZMDataDimension Dimension() const { return m_eDimension; }
    void setDimension(CZMDataDimension dimension) { m_eDimension = dimension; }
    QString InitialValue() const { return m_sInitialValue; }
    void setInitialValue(const QString& value) { m_sInitialValue = value; }

    // --- Links.
    ZMLinkBase& GetLinks() { return m_Links; }
    // Takes the other field's records, add-link mode and link GUID: how a deleted variable comes
    // back with its links.
    void SetLinks(ZMLinkBase& other);
    bool IsLinks() const { return m_Links.IsLinks(); }
    bool IsLinks_IN() const { return m_Links.IsLinks_IN(); }
    bool IsLinks_OUT() const { return m_Links.IsLinks_OUT(); }
    bool AddLink(long ownId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool force);
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command);
    bool RemoveLink(long ownId, long externalId, const QString& subname);
    bool UpdateLink(QVariant verb, QVariant argument);
    // The far ends drop their halves, then the list is emptied.
    void RemoveLinks();
    void ClearLinks();
    void ClearLinks(const QString& subname);
    ZMLinkBase* GetLink(const QString& guid);
    ZMLinkBase* GetLink(long ownId, long externalId, const QString& subname);
    QString GetLinksToolTip(bool subnameAtFarEnd, int index) const;
    QString GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const;

    // --- Storage ("dimension", "init_v", then the links) and property sheet (nothing).
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& properties) const;
    void UpdateProperties(boost::property_tree::ptree& properties, QVariant value);

    // The stored rows ("dimension", "init_v", the link end); no sheet rows.
    static const ZMSettingsFieldTable<ZMScreenVariableSettings>& Fields();

private:
    QString m_sVariableName;
    CZMDirection m_eDirection = tdINOUT;
    CZMDataDimension m_eDimension;
    QString m_sInitialValue;
    ZMLinkBase m_Links;
};
