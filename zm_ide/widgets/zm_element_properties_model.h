#pragma once

// The item model of the property sheet's properties tab: the sheet's rows as a two-column tree
// (property, value) whose child nodes are made when a row is first expanded. An edited value is
// stored in its row together with the companion rows that depend on it (value ranges, the
// "for everyone" states, the single start screen); then the model signals the sheet, which
// commits the rows to the element.
//
// Ownership: owns its node records; the rows belong to the sheet, which the model only reads.
// Thread: GUI thread only.
// Errors: none; invalid indexes give empty answers.

#include <QAbstractItemModel>
#include <QSharedPointer>

#include <memory>
#include <string>
#include <vector>

class ZMCoreBaseElement;
class ZMElementPropertiesModelItem;
class ZMElementTriggerItem;

class ZMElementPropertiesModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using Rows = QList<QSharedPointer<ZMElementPropertiesModelItem>>;
    using Triggers = QList<QSharedPointer<ZMElementTriggerItem>>;

    ZMElementPropertiesModel(Rows& rows, Triggers& triggers, QObject* parent, QWidget* owner);
    ~ZMElementPropertiesModel() override;

    void Update();
    ZMElementPropertiesModelItem* Row(const QModelIndex& index) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void onValueChanged(ZMElementPropertiesModelItem* row);
    void onValuesChanged();

public slots:
    // Rebuilds the nodes over the sheet's present rows.
    void OnUpdateModel();

private:
    struct Node
    {
        ZMElementPropertiesModelItem* row;
        Node* parent;
        std::vector<std::unique_ptr<Node>> children;
        bool fetched = false;
    };
    static Node* node(const QModelIndex& index);
    ZMCoreBaseElement* shownElement() const;
    int findRow(const Node* target) const;
    // The row at offset from index among its siblings when it bears the expected name.
    ZMElementPropertiesModelItem* neighbour(const QModelIndex& index, int offset,
                                            const char* name) const;
    // The first trigger naming the edited row sets the other rows of its group.
    void applyTrigger(const QModelIndex& index, const std::string& name, const std::string& value);
    void applyRangeSteps(const QModelIndex& index, const std::string& name);
    void applyForEveryoneStep(const QModelIndex& index, const std::string& name, bool text);

    Rows& m_lRows;
    Triggers& m_lTriggers;
    QWidget* m_pOwner;
    std::vector<std::unique_ptr<Node>> m_vRootNodes;
};
