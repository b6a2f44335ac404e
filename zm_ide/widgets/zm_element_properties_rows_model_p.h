/*
 * Builds the tree lazily over the sheet's rows. Update makes one node per top-level row, and
 * fetchMore adds a row's children when the view asks for them; until then hasChildren answers from
 * the row itself and rowCount says 0. Indexes carry raw node addresses, so nodes may be dropped
 * only within a model reset. Edits go through setData into the row, then to the view through
 * dataChanged and to the tab through valueStored.
 */
#pragma once

// The member definitions of ZMElementRowsModel; included by the files that instantiate it for
// a row class.

#include "zm_common/process/zm_assert.h"
#include "zm_ide/widgets/zm_element_properties_rows_model.h"
#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"

#include <QObject>

template <class Row>
ZMElementRowsModel<Row>::ZMElementRowsModel(Rows& rows, QObject* parent)
    : QAbstractItemModel(parent), m_lRows(rows)
{
    // No view can be attached yet, so no reset signals are needed. The list is held by reference
    // and must outlive the model's use of it.
    Update();
}

template <class Row> ZMElementRowsModel<Row>::~ZMElementRowsModel() = default;

template <class Row> void ZMElementRowsModel<Row>::setParentTreeView(ZMElementRowsTreeView* view)
{
    // Held as a QPointer: once the view is destroyed it reads as null and the state saving is
    // skipped.
    m_pParentTreeView = view;
}

template <class Row> void ZMElementRowsModel<Row>::Update()
{
    // Frees the nodes that earlier indexes point to, which is why UpdateModel wraps this call in a
    // model reset.
    m_vRootNodes.clear();
    for (const auto& row : m_lRows) {
        auto root = std::make_unique<Node>();
        // A plain pointer that does not keep the row alive; the sheet's list must hold the row as
        // long as the node is in use.
        root->value = QVariant::fromValue(row.data());
        m_vRootNodes.push_back(std::move(root));
    }
}

template <class Row> void ZMElementRowsModel<Row>::UpdateModel(bool saveState)
{
    // The state is saved before the reset begins, while the view's indexes still lead to live
    // nodes.
    if (saveState && m_pParentTreeView)
        m_pParentTreeView->OnSaveState();
    beginResetModel();
    Update();
    endResetModel();
}

template <class Row> void ZMElementRowsModel<Row>::SaveModel()
{
    if (m_pParentTreeView)
        m_pParentTreeView->OnSaveState();
}

template <class Row>
typename ZMElementRowsModel<Row>::Node* ZMElementRowsModel<Row>::node(const QModelIndex& index)
{
    // Expects a valid index of this model; nothing is checked here. Both columns of a row carry
    // the same node.
    return static_cast<Node*>(index.internalPointer());
}

template <class Row> Row* ZMElementRowsModel<Row>::GetRow(const QModelIndex& index) const
{
    // An index of another model is refused, since its internal pointer would not be a node.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return node(index)->row();
}

template <class Row> int ZMElementRowsModel<Row>::findRow(const Node* target) const
{
    const auto& siblings = target->parent ? target->parent->children : m_vRootNodes;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (*siblings[i] == *target)
            return int(i);
    }
    return -1;
}

template <class Row>
QModelIndex ZMElementRowsModel<Row>::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks against rowCount and columnCount, so the access below stays in range. Under
    // a row not yet fetched the count is 0 and the answer is an invalid index.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const auto& nodes = parent.isValid() ? node(parent)->children : m_vRootNodes;
    return createIndex(row, column, nodes[std::size_t(row)].get());
}

template <class Row> QModelIndex ZMElementRowsModel<Row>::parent(const QModelIndex& index) const
{
    if (!index.isValid() || !node(index)->parent)
        return QModelIndex();
    Node* parentNode = node(index)->parent;
    return createIndex(findRow(parentNode), 0, parentNode);
}

template <class Row> int ZMElementRowsModel<Row>::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_vRootNodes.size());
    // Counts the nodes made so far: a row with three children says 0 before fetchMore and 3 after
    // it.
    return int(node(parent)->children.size());
}

template <class Row> int ZMElementRowsModel<Row>::columnCount(const QModelIndex&) const
{
    return 2;
}

template <class Row> bool ZMElementRowsModel<Row>::hasChildren(const QModelIndex& parent) const
{
    // Asks the row before the fetch, so the view can offer to expand it although rowCount is still
    // 0. After the fetch the base class answers from the counts.
    if (parent.isValid() && !node(parent)->fetched) {
        Row* row = node(parent)->row();
        ZM_ASSERT(row);
        return row->ChildrenCount() > 0;
    }
    return QAbstractItemModel::hasChildren(parent);
}

template <class Row> bool ZMElementRowsModel<Row>::canFetchMore(const QModelIndex& parent) const
{
    // The invisible root is never fetched, as Update makes its nodes.
    return parent.isValid() && !node(parent)->fetched;
}

template <class Row> void ZMElementRowsModel<Row>::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    Node* parentInfo = node(parent);
    Row* row = parentInfo->row();
    ZM_ASSERT(row);
    // The insertion must be announced before the nodes are added. Three children announce rows 0
    // to 2; with none there is no valid range, so both signals are left out.
    const int count = row->ChildrenCount();
    if (count > 0)
        beginInsertRows(parent, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        Row* child = row->Get(i);
        ZM_ASSERT(child);
        auto childNode = std::make_unique<Node>();
        childNode->value = QVariant::fromValue(child);
        // The address stays good while the vectors grow, because each node is allocated on its own
        // and only its owning pointer moves.
        childNode->parent = parentInfo;
        parentInfo->children.push_back(std::move(childNode));
    }
    // Set before endInsertRows, whose signal can make the view query this row again; it must then
    // find the row fetched. A row without children is marked too, so it is not asked again.
    parentInfo->fetched = true;
    if (count > 0)
        endInsertRows();
}

template <class Row>
QVariant ZMElementRowsModel<Row>::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() > 1)
        return QVariant();
    const Row* row = node(index)->row();
    ZM_ASSERT(row);
    // Blanks both columns in each role, but the row is still counted and keeps its place in the
    // tree.
    if (hiddenRow(*row))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return titleText(*row);
        // These words also reach the editor, and setData recognises "Yes" in the same translation.
        if (row->GetEditor() == "bool")
            return row->GetValue() == "true" ? QObject::tr("Yes") : QObject::tr("No");
        return QString::fromStdString(row->GetValue());
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        return zm_ide::RowLinkIcon(row->IsLinks(), row->IsLinkable(), int(row->GetDirection()));
    case Qt::ForegroundRole:
        return index.column() == 0 ? titleForeground(*row) : QVariant();
    default:
        return QVariant();
    }
}

template <class Row>
bool ZMElementRowsModel<Row>::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Row* row = node(index)->row();
    ZM_ASSERT(row);
    if (row->GetEditor() == "bool") {
        // A flag is stored even when it does not change: the click that opened its editor flips
        // it, and the commit that follows carries the result.
        const bool yes = value.toString().toUtf8() == QObject::tr("Yes").toUtf8();
        // Any other text stores "false", so a flag's editor has to hand back the very word data()
        // shows.
        row->SetValue(yes ? "true" : "false");
    } else {
        const std::string text = value.toString().toStdString();
        // An unchanged text ends here, so neither signal goes out and the sheet has nothing to
        // commit.
        if (text == row->GetValue())
            return false;
        row->SetValue(text);
    }
    // The row already holds the new value, so a view that repaints on this signal reads it; the
    // tab is told last.
    emit dataChanged(index, index);
    valueStored(row);
    return true;
}

template <class Row> Qt::ItemFlags ZMElementRowsModel<Row>::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Drops are accepted on the title cell alone, and value cells cannot be selected.
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (index.column() == 1) {
        const Row* row = node(index)->row();
        ZM_ASSERT(row);
        // The tab decides by row whether the value can be edited; a cell that is not editable
        // stays enabled.
        return valueEditable(*row) ? Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
