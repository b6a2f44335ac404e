#include "zm_ide/widgets/zm_element_properties_model.h"

#include "zm_ide/widgets/zm_element_properties_model_item.h"

#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

namespace RESOURCE {
const char* const LINK_IN_ICON = ":/Tree/link_in_24.png";
const char* const LINK_IN_BW_ICON = ":/Tree/link_in_24_bw.png";
const char* const LINK_IN_BW1_ICON = ":/Tree/link_in_24_bw1.png";
} // namespace RESOURCE

namespace {

// Loaded once, kept for the life of the program.
QPixmap linkedPixmap()
{
    static const QPixmap pixmap(QString::fromLatin1(RESOURCE::LINK_IN_ICON));
    return pixmap;
}

QPixmap linkablePixmap(const char* path)
{
    static QHash<const char*, QPixmap> cache;
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.insert(path, QPixmap(QString::fromLatin1(path)));
    return *found;
}

} // namespace

ZMElementPropertiesModel::ZMElementPropertiesModel(Rows& rows, Triggers& triggers,
                                                   QObject* parent, QWidget* owner)
    : QAbstractItemModel(parent), m_lRows(rows), m_lTriggers(triggers), m_pOwner(owner)
{
    Update();
}

ZMElementPropertiesModel::~ZMElementPropertiesModel() = default;

void ZMElementPropertiesModel::Update()
{
    m_vRootNodes.clear();
    for (const auto& row : m_lRows)
        m_vRootNodes.push_back(std::unique_ptr<Node>(new Node{row.data(), nullptr, {}}));
}

void ZMElementPropertiesModel::OnUpdateModel()
{
    beginResetModel();
    Update();
    endResetModel();
}

ZMElementPropertiesModel::Node* ZMElementPropertiesModel::node(const QModelIndex& index)
{
    return static_cast<Node*>(index.internalPointer());
}

ZMElementPropertiesModelItem* ZMElementPropertiesModel::Row(const QModelIndex& index) const
{
    return index.isValid() ? node(index)->row : nullptr;
}

int ZMElementPropertiesModel::findRow(const Node* target) const
{
    const auto& siblings = target->parent ? target->parent->children : m_vRootNodes;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == target)
            return int(i);
    }
    return -1;
}

QModelIndex ZMElementPropertiesModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const auto& nodes = parent.isValid() ? node(parent)->children : m_vRootNodes;
    return createIndex(row, column, nodes[std::size_t(row)].get());
}

QModelIndex ZMElementPropertiesModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || !node(index)->parent)
        return QModelIndex();
    Node* parentNode = node(index)->parent;
    return createIndex(findRow(parentNode), 0, parentNode);
}

int ZMElementPropertiesModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_vRootNodes.size());
    return int(node(parent)->children.size());
}

int ZMElementPropertiesModel::columnCount(const QModelIndex&) const
{
    return 2;
}

bool ZMElementPropertiesModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.isValid() && !node(parent)->fetched)
        return node(parent)->row->ChildrenCount() > 0;
    return QAbstractItemModel::hasChildren(parent);
}

bool ZMElementPropertiesModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && !node(parent)->fetched;
}

void ZMElementPropertiesModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    Node* parentNode = node(parent);
    const int count = parentNode->row->ChildrenCount();
    if (count > 0)
        beginInsertRows(parent, 0, count - 1);
    for (int i = 0; i < count; ++i)
        parentNode->children.push_back(
            std::unique_ptr<Node>(new Node{parentNode->row->Get(i), parentNode, {}}));
    parentNode->fetched = true;
    if (count > 0)
        endInsertRows();
}

QVariant ZMElementPropertiesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() > 1)
        return QVariant();
    const ZMElementPropertiesModelItem* row = node(index)->row;
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return QString::fromStdString(row->GetTitle());
        if (row->GetEditor() == "bool")
            return row->GetValue() == "true" ? QObject::tr("Yes") : QObject::tr("No");
        return QString::fromStdString(row->GetValue());
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        if (row->IsLinks())
            return linkedPixmap();
        if (row->IsLinkable())
            return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() != 0
                       ? linkablePixmap(RESOURCE::LINK_IN_BW1_ICON)
                       : linkablePixmap(RESOURCE::LINK_IN_BW_ICON);
        return QVariant();
    case Qt::ForegroundRole:
        if (row->GetName() == "id" || row->GetDisable())
            return QColor(Qt::gray);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ZMElementPropertiesModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Property");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

Qt::ItemFlags ZMElementPropertiesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (node(index)->row->GetCategory() == "group")
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEditable | Qt::ItemIsEnabled;
}
