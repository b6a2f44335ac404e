#pragma once

// The item model the events tab and the items tab of the property sheet share: the sheet's rows
// of one tab as a two-column tree (title, value) whose child nodes are made when a row is first
// expanded, all children of a row in one insertion. The model holds a reference to the sheet's
// list of top-level rows and never changes it; a stored edit goes into its row and is reported
// to the sheet, which commits the tab. Each tab's model is this template over its row class with
// the few points in which the tabs differ (title text, editable value cells, grey titles, hidden
// rows).
//
// Every index carries the address of its node record; the record's value holds the row under
// the row class's registered pointer meta-type. Node addresses stay valid until the next reset.
//
// Ownership: owns its node records; the rows belong to the sheet, the view to the sheet's form.
// Thread: GUI thread only.
// Errors: none; invalid indexes give empty answers.

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QVariant>

#include <memory>
#include <vector>

class ZMElementRowsTreeView;

// One node of the tree the model has exposed.
template <class Row> struct ZMElementRowsNodeInfo
{
    QVariant value; // the row
    std::vector<std::unique_ptr<ZMElementRowsNodeInfo>> children;
    ZMElementRowsNodeInfo* parent = nullptr;
    bool fetched = false;

    Row* row() const { return value.template value<Row*>(); }
    // Same parent and equal children, recursively; the rows and the fetched flags are not
    // compared.
    bool operator==(const ZMElementRowsNodeInfo& other) const
    {
        if (parent != other.parent || children.size() != other.children.size())
            return false;
        if (&children == &other.children)
            return true;
        for (std::size_t i = 0; i < children.size(); ++i)
            if (!(*children[i] == *other.children[i]))
                return false;
        return true;
    }
};

template <class Row> class ZMElementRowsModel : public QAbstractItemModel
{
public:
    using Rows = QList<QSharedPointer<Row>>;
    using Node = ZMElementRowsNodeInfo<Row>;

    ZMElementRowsModel(Rows& rows, QObject* parent);
    ~ZMElementRowsModel() override;

    void setParentTreeView(ZMElementRowsTreeView* view);
    // One unfetched node per top-level row.
    void Update();
    // With saveState the view keeps its expansion and selection across the reset.
    void UpdateModel(bool saveState);
    // The view keeps its state for the reset that must follow.
    void SaveModel();
    Row* GetRow(const QModelIndex& index) const;
    // The position of the first sibling equal to node.
    int findRow(const Node* node) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    virtual QString titleText(const Row& row) const = 0;
    virtual bool valueEditable(const Row& row) const = 0;
    virtual QVariant titleForeground(const Row&) const { return QVariant(); }
    virtual bool hiddenRow(const Row&) const { return false; }
    // Emits the tab's signals for a stored edit.
    virtual void valueStored(Row* row) = 0;

private:
    static Node* node(const QModelIndex& index);

    std::vector<std::unique_ptr<Node>> m_vRootNodes;
    Rows& m_lRows;
    QPointer<ZMElementRowsTreeView> m_pParentTreeView;
};

namespace zm_ide {
// The link icon of a row's title: a coloured one for a row with links, a grey one for a linkable
// row without, by the links' direction (in or out; any other direction has none).
QVariant RowLinkIcon(bool links, bool linkable, int direction);
} // namespace zm_ide
