#pragma once

// A row of the property sheet's items tab: the list of an element's like sub-objects
// (Items_List, top level, e.g. "Curves"), one sub-object (Item, "Curve 2": a word, one blank and
// its number by position) or a property of one (Item_Property). A property row's subname starts
// with the titles of its Item ancestors ("Curve 2 | Value"): the links know the row by it, so the
// sheet renames it, and the far ends' mirrors, whenever the items are renumbered.
//
// "Add" on a list row asks the sheet for a copy of the first item; "Delete" on an item asks it to
// remove that item (offered while the list holds more than one). Each first emits
// onConfigChanged(false, true, false), answered at once with a "save_undo_redo" commit, then the
// operation's signal, which reaches the sheet queued.
//
// Ownership: a row owns its children through shared pointers; the parent pointer does not own.
// Thread: GUI thread only.
// Errors: Get outside the children answers null; "Add" on a list without items, a title that is
// not a word and a number, and a menu of an item without parent are programming errors
// (ZM_ASSERT).

#include "zm_common/values/zm_types.h"
#include "zm_ide/widgets/zm_element_properties_row_link.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

class QMenu;
class QModelIndex;
class QPoint;

enum class ZMItemNodeType : int
{
    Undefined = 0,
    Items_List = 1,
    Item = 2,
    Item_Property = 4
};

class ZMElementItemsModelItem : public QObject, public IZMElementPropertiesModelItem
{
    Q_OBJECT
    Q_INTERFACES(IZMElementPropertiesModelItem)

public:
    using Children_t = QList<QSharedPointer<ZMElementItemsModelItem>>;

    ZMElementItemsModelItem(ZMItemNodeType type, std::string title, ZMElementItemsModelItem* parent,
                            std::string itemId, std::string value, std::string editor,
                            bool linkable, CZMDirection direction, CZMDataDimension dimension,
                            const ZMLinkBase& link);
    // A deep copy with the source's parent; the copy and each copied row get a new link GUID.
    explicit ZMElementItemsModelItem(ZMElementItemsModelItem& source);

    ZMElementItemsModelItem* GetParent() const { return m_pParent; }
    ZMItemNodeType GetItemNodeType() const { return m_eType; }
    const std::string& GetItemId() const { return m_sItemId; }
    const std::string& GetTitle() const { return m_sTitle; }
    const std::string& GetValue() const { return m_sValue; }
    void SetValue(const std::string& value) { m_sValue = value; }
    const std::string& GetEditor() const { return m_sEditor; }
    QString GetSubName() const override { return QString::fromStdString(m_sSubName); }
    void SetSubName(const QString& name) { m_sSubName = name.toStdString(); }
    bool IsLinkable() const override { return m_bLinkable; }
    void SetLinkable(bool linkable) { m_bLinkable = linkable; }
    bool GetHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    CZMDirection GetDirection() const { return m_eDirection; }
    void SetDirection(CZMDirection direction) { m_eDirection = direction; }
    CZMDataDimension GetDimension() const { return m_eDimension; }
    void SetDimension(CZMDataDimension dimension) { m_eDimension = dimension; }
    // The value of a "title" property row.
    void UpdateTitle(const std::string& text) { m_sValue = text; }
    // "Curve 7" with index 0 becomes "Curve 1".
    void UpdateTitle(int index);

    ZMLinkBase* GetLink() override { return &m_Link; }
    void GetLink(boost::property_tree::ptree& node) const;
    QString GetLinkGUID() const { return m_Link.GetLinkGUID(); }
    bool IsLinks() const override { return m_Link.IsLinks(); }
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params) override;
    QString GetTooltip(bool subnameAtFarEnd) const;

    bool HasChildren() const { return !m_lChildren.isEmpty(); }
    int ChildrenCount() const { return m_lChildren.size(); }
    Children_t& Children() { return m_lChildren; }
    ZMElementItemsModelItem* Get(int i) const;
    void Add(ZMElementItemsModelItem* row);
    void Insert(int i, ZMElementItemsModelItem* row);
    void Remove(ZMElementItemsModelItem* row);
    void Clear() { m_lChildren.clear(); }
    // Adds "Add" (list rows) or "Delete" (item rows) and a separator.
    void GetItemsMenu(QMenu& menu, QModelIndex& index, const QPoint& pos);

signals:
    void onConfigChanged(Zm::bool_t useUndoRedo, Zm::bool_t saveUndoRedo,
                         Zm::bool_t restoreUndoRedo);
    void onAddItem(ZMElementItemsModelItem* parent, ZMElementItemsModelItem* item);
    void onDeleteItem(ZMElementItemsModelItem* parent, int index);

public slots:
    void OnAddItemAction();
    void OnDeleteItemAction();

private:
    ZMItemNodeType m_eType;
    std::string m_sTitle;
    std::string m_sItemId;
    std::string m_sValue;
    std::string m_sEditor;
    std::string m_sSubName;
    ZMElementItemsModelItem* m_pParent;
    ZMLinkBase m_Link;
    bool m_bLinkable;
    bool m_bHidden = false;
    CZMDirection m_eDirection;
    CZMDataDimension m_eDimension;
    Children_t m_lChildren;
};

Q_DECLARE_METATYPE(ZMElementItemsModelItem*)
