#pragma once

// A row of the property sheet's properties tab (a group, a property of a group or a top-level
// property, or a parameter of a property) and a trigger that ties several properties together.
// The sheet builds both from an element's property description; the properties model shows the
// rows.
//
// Ownership: a row owns its children through shared pointers; the top-level rows and the
// triggers are owned by the sheet's lists. The parent pointer is a plain back pointer.
// Thread: GUI thread only.
// Errors: none; Get outside the children answers null.

#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"
#include "zm_ide/widgets/zm_element_properties_row_link.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <boost/property_tree/ptree_fwd.hpp>

#include <optional>
#include <string>

class ZMElementPropertiesModelItem : public QObject, public IZMElementPropertiesModelItem
{
    Q_OBJECT
    Q_INTERFACES(IZMElementPropertiesModelItem)

public:
    ZMElementPropertiesModelItem(ZMElementPropertiesModelItem* parent, std::string category,
                                 std::string title);
    ZMElementPropertiesModelItem(ZMElementPropertiesModelItem* parent, std::string category,
                                 std::string name, std::string title, std::string editor,
                                 std::string value, bool linkable, std::string fieldName,
                                 int dimension);

    ZMElementPropertiesModelItem* GetParent() const { return m_pParent; }
    std::string GetCategory() const { return m_sCategory; }
    std::string GetName() const { return m_sName; }
    std::string GetTitle() const { return m_sTitle; }
    std::string GetEditor() const { return m_sEditor; }
    std::string GetValue() const { return m_sValue; }
    void SetValue(std::string value) { m_sValue = std::move(value); }
    bool GetDisable() const { return m_bDisabled; }
    void SetDisable(bool disabled) { m_bDisabled = disabled; }
    int GetDimension() const { return m_iDimension; }
    // The values the row states it accepts (its description's "lowest" and "highest"); none when
    // its editor kind's hold.
    const std::optional<ZMElementPropertiesEditorFactory::Range>& GetRange() const
    {
        return m_Range;
    }
    void SetRange(double lowest, double highest)
    {
        m_Range = ZMElementPropertiesEditorFactory::Range{lowest, highest};
    }
    // The most characters the row's text takes (its description's "longest"); 0 when the row
    // states none.
    int GetLongest() const { return m_iLongest; }
    void SetLongest(int longest) { m_iLongest = longest; }
    bool IsLinkable() const override { return m_bLinkable; }
    QString GetSubName() const override { return QString::fromStdString(m_sFieldName); }

    // The row's own link records and link GUID; a new link replaces the present ones.
    ZMLinkBase* GetLink() override { return &m_Link; }
    bool IsLinks() const override { return m_Link.IsLinks(); }
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params) override
    {
        return zm_ide::ReplaceRowLink(m_Link, selfId, externalId, type, direction, dimension,
                                      isEvent, subname, params);
    }
    QString GetLinkGUID() const { return m_Link.GetLinkGUID(); }
    // The row's links of both directions as rich text (the registry must exist).
    QString GetTooltip(bool subnameAtFarEnd) const
    {
        return m_Link.GetLinksToolTip(subnameAtFarEnd, tdBOTH);
    }
    // Takes the records from the "link" children of a property node, dropping the present ones.
    void AddLink(const boost::property_tree::ptree& node) { m_Link.FromPropertyTree(node); }
    // Writes one "link" child per record into node.
    void GetLink(boost::property_tree::ptree& node) const { m_Link.ToPropertyTree(node, ""); }

    int ChildrenCount() const { return m_lChildren.size(); }
    QList<QSharedPointer<ZMElementPropertiesModelItem>>& Children() { return m_lChildren; }
    ZMElementPropertiesModelItem* Get(int n) const;
    void Add(ZMElementPropertiesModelItem* row);

private:
    ZMElementPropertiesModelItem* m_pParent;
    std::string m_sCategory;
    std::string m_sName;
    std::string m_sTitle;
    std::string m_sEditor;
    std::string m_sValue;
    bool m_bLinkable = false;
    std::string m_sFieldName;
    int m_iDimension = 6;
    std::optional<ZMElementPropertiesEditorFactory::Range> m_Range;
    int m_iLongest = 0;
    ZMLinkBase m_Link{ZMLinkBase::single};
    QList<QSharedPointer<ZMElementPropertiesModelItem>> m_lChildren;
    bool m_bDisabled = false;
};

class ZMElementTriggerItem : public QObject
{
    Q_OBJECT

public:
    ZMElementTriggerItem(const QString& type, const QString& properties)
        : m_sType(type), m_sProperties(properties)
    {
    }
    const QString& type() const { return m_sType; }
    // Membership in the ";"-separated list, case-sensitive, empty parts kept.
    bool IsSuchProperty(const QString& name) const;
    // The other listed properties in their order (the first copy of name removed).
    QStringList GetSibling(const QString& name) const;

private:
    QString m_sType;
    QString m_sProperties;
};

Q_DECLARE_METATYPE(ZMElementPropertiesModelItem*)
