#pragma once

// The item model through which every project tree view shows the open project: one column, one
// row per element, the name as text and the kind's icon as decoration. The model keeps node
// records that point at the elements and reads a level of the project only when the view opens
// it. It does not watch the project: its owner rebuilds it with UpdateModel() after every change
// of the structure. Graphic items of screens, the diagram parts of FBD programs and the entries
// of resource libraries are not shown.
//
// Renaming in place checks the new name against the element's siblings (ignoring case, the
// element itself left out) and refuses a duplicate with a message.
//
// Ownership: the model owns its node records, never the elements or the project.
// Thread: GUI thread only.
// Errors: the duplicate name is reported in a message box; everything else is a programming
// error caught by assertions.

#include "core/base/zm_core_change_container.h" // the ZMCoreBaseElement* meta-type
#include "core/base/zm_core_element_type.h"
#include "zm_ide/widget_controls/zm_tree_view_node.h"

#include <QAbstractItemModel>
#include <QVariant>

#include <memory>
#include <vector>

class QWidget;
class ZMCore;
class ZMCoreBaseElement;

class ZMProjectTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    class NodeInfo : public ZMTreeViewNode
    {
    public:
        NodeInfo(ZMCoreBaseElement* element, NodeInfo* parent);
        // The element the node stands for, the key the view recognises the node by.
        void* getTarget() const override
        {
            return element.canConvert<ZMCoreBaseElement*>() ? element.value<ZMCoreBaseElement*>()
                                                            : nullptr;
        }
        ZMElementType getElementType() const override { return type; }

        ZMElementType type;
        QVariant element;
        // Each record is held through its own pointer, so its address stays valid until the
        // next reset whatever the siblings do.
        std::vector<std::unique_ptr<NodeInfo>> children;
        NodeInfo* parent;
        long id;
        bool fetched = false;
    };

    ZMProjectTreeModel(ZMCore* core, QObject* parent, QWidget* messageParent);
    ~ZMProjectTreeModel() override;

    void UpdateModel();
    void Update();

    ZMCoreBaseElement* Get(const QModelIndex& index) const;
    ZMCoreBaseElement* GetParent(const QModelIndex& index) const;
    int findRow(const NodeInfo* node) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether an element of the kind can be given a new name in the tree.
    static bool IsEditableType(ZMElementType type);
    // Whether a child of that kind is shown below a parent of the other kind.
    static bool IsShownChild(ZMElementType parentType, ZMElementType childType);

signals:
    void onElementNameChanged(ZMCoreBaseElement* pElement);

private:
    static NodeInfo* node(const QModelIndex& index);

    ZMCore* m_pCore;
    QWidget* m_pMessageParent;
    std::vector<std::unique_ptr<NodeInfo>> m_vRootNodes;
};
