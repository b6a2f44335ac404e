/*
 * Presents the project's elements to a tree view through a parallel tree of nodes, whose addresses
 * are stored in the model indexes. Update creates the root nodes only; the children of a node are
 * created when the view asks for them through canFetchMore and fetchMore, and hasChildren looks at
 * the elements themselves until then. Renaming goes through setData, which checks the name before
 * it touches the element and then tells the views and other listeners. Indexes are valid only as
 * long as their nodes, so the roots may be replaced only inside a model reset once a view is
 * attached.
 */
#include "zm_ide/widgets/zm_projects_tree_model.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "core/elements/zm_core_screen_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"

#include <QMessageBox>

namespace {

bool isLibrary(ZMElementType type)
{
    return type == ZMElementType::Library_Resources_Texts ||
           type == ZMElementType::Library_Resources_Images ||
           type == ZMElementType::Library_Resources_SVGs ||
           type == ZMElementType::Library_Resources_Video;
}

} // namespace

// The type is copied into the node, so the checks by kind work without asking the element. The
// parent is a plain pointer, which holds because each parent node owns its children.
ZMProjectTreeModel::NodeInfo::NodeInfo(ZMCoreBaseElement* target, NodeInfo* parentNode)
    : type(target->GetType()), element(QVariant::fromValue(target)), parent(parentNode),
      id(target->GetID())
{
}

ZMProjectTreeModel::ZMProjectTreeModel(ZMCore* core, QObject* parent, QWidget* messageParent)
    : QAbstractItemModel(parent), m_pCore(core), m_pMessageParent(messageParent)
{
    // No reset signals are needed here, as no view can be attached during construction.
    Update();
}

ZMProjectTreeModel::~ZMProjectTreeModel() = default;

void ZMProjectTreeModel::UpdateModel()
{
    // Existing indexes point at nodes that Update destroys; the reset makes views and persistent
    // indexes drop them.
    beginResetModel();
    Update();
    endResetModel();
}

void ZMProjectTreeModel::Update()
{
    ZM_ASSERT(m_pCore && "ZMProjectTreeModel::Update: no project");
    // Frees the whole node tree, children included. The new roots start unfetched.
    m_vRootNodes.clear();
    for (const auto& element : m_pCore->GetCoreElements()) {
        ZM_ASSERT(element);
        m_vRootNodes.push_back(std::make_unique<NodeInfo>(element.data(), nullptr));
    }
}

ZMProjectTreeModel::NodeInfo* ZMProjectTreeModel::node(const QModelIndex& index)
{
    // The cast takes the same two steps back that createIndex was given: the pointer was stored as
    // ZMTreeViewNode*, so it must leave void* as that type before it becomes a NodeInfo.
    auto* result = static_cast<NodeInfo*>(static_cast<ZMTreeViewNode*>(index.internalPointer()));
    ZM_ASSERT(result && "ZMProjectTreeModel: index without node");
    return result;
}

ZMCoreBaseElement* ZMProjectTreeModel::Get(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 0)
        return nullptr;
    return static_cast<ZMCoreBaseElement*>(node(index)->getTarget());
}

ZMCoreBaseElement* ZMProjectTreeModel::GetParent(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 0)
        return nullptr;
    NodeInfo* parentNode = node(index)->parent;
    return parentNode ? static_cast<ZMCoreBaseElement*>(parentNode->getTarget()) : nullptr;
}

int ZMProjectTreeModel::findRow(const NodeInfo* target) const
{
    // Root nodes have no parent and are searched among the roots. The search is linear, and -1
    // means the node is not in its parent's list.
    const auto& siblings = target->parent ? target->parent->children : m_vRootNodes;
    for (std::size_t row = 0; row < siblings.size(); ++row) {
        if (siblings[row].get() == target)
            return static_cast<int>(row);
    }
    return -1;
}

QModelIndex ZMProjectTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Checks row and column against rowCount and columnCount, which keeps the access to nodes
    // below within bounds.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const auto& nodes = parent.isValid() ? node(parent)->children : m_vRootNodes;
    return createIndex(row, column, static_cast<ZMTreeViewNode*>(nodes[std::size_t(row)].get()));
}

QModelIndex ZMProjectTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    NodeInfo* parentNode = node(index)->parent;
    if (!parentNode)
        return QModelIndex();
    // The row wanted here is the parent's place among its own siblings, not that of the index
    // passed in.
    return createIndex(findRow(parentNode), 0, static_cast<ZMTreeViewNode*>(parentNode));
}

int ZMProjectTreeModel::rowCount(const QModelIndex& parent) const
{
    // Counts created nodes only, so an element with children reports 0 rows until fetchMore has
    // run.
    if (parent.isValid())
        return parent.column() == 0 ? int(node(parent)->children.size()) : 0;
    return int(m_vRootNodes.size());
}

int ZMProjectTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// Decides which children get a node; hasChildren and fetchMore must both use it, or a row could
// show an expander with nothing behind it. Under a Program_FBD the kinds 14 to 19 are hidden, so
// 13 and 20 show and 14 does not.
bool ZMProjectTreeModel::IsShownChild(ZMElementType parentType, ZMElementType childType)
{
    if (parentType == ZMElementType::Screen)
        return childType != ZMElementType::Screen_Graphics_Item;
    if (parentType == ZMElementType::Program_FBD) {
        const int number = static_cast<int>(childType);
        return number < 14 || number > 19;
    }
    return !isLibrary(parentType);
}

bool ZMProjectTreeModel::hasChildren(const QModelIndex& parent) const
{
    // The base class goes by rowCount, which is right only after fetching. Before that it would
    // report no children, and the view would offer no way to expand the node and so never fetch.
    if (!parent.isValid() || node(parent)->fetched)
        return QAbstractItemModel::hasChildren(parent);
    NodeInfo* parentNode = node(parent);
    auto* element = static_cast<ZMCoreBaseElement*>(parentNode->getTarget());
    if (isLibrary(parentNode->type))
        return false;
    for (const auto& child : element->GetChildren()) {
        if (IsShownChild(parentNode->type, child->GetType()))
            return true;
    }
    return false;
}

bool ZMProjectTreeModel::canFetchMore(const QModelIndex& parent) const
{
    // The roots are created by Update, so the invalid index never has more to fetch.
    return parent.isValid() && !node(parent)->fetched;
}

void ZMProjectTreeModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        return;
    NodeInfo* parentNode = node(parent);
    if (parentNode->fetched)
        return;
    auto* element = static_cast<ZMCoreBaseElement*>(parentNode->getTarget());
    // Collected beforehand because beginInsertRows needs the last row number before any node is
    // added: three children announce rows 0 to 2. With none the last row would be -1, so the
    // insert calls are skipped.
    QList<ZMCoreBaseElement*> shown;
    if (!isLibrary(parentNode->type)) {
        for (const auto& child : element->GetChildren()) {
            ZM_ASSERT(child && "ZMProjectTreeModel::fetchMore: null child");
            if (IsShownChild(parentNode->type, child->GetType()))
                shown.append(child.data());
        }
    }
    if (!shown.isEmpty())
        beginInsertRows(parent, 0, shown.size() - 1);
    for (ZMCoreBaseElement* child : shown)
        parentNode->children.push_back(std::make_unique<NodeInfo>(child, parentNode));
    // Set before endInsertRows, since views may question the model during that signal and must
    // then get the answers of a fetched node.
    parentNode->fetched = true;
    if (!shown.isEmpty())
        endInsertRows();
}

QVariant ZMProjectTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return QVariant();
    ZMCoreBaseElement* element = Get(index);
    switch (role) {
    // The editor gets the bare name, while a screen is displayed with its popup group, as in "Main
    // (2)". The suffix thus never gets into the name when it is edited.
    case Qt::EditRole:
        return element->GetName();
    case Qt::DecorationRole:
        return ZMProjectTreeModelPixmapFactory::GetProjectTreeModelPixmap(element,
                                                                          node(index)->type);
    case Qt::DisplayRole:
        if (element->IsScreenElement()) {
            auto* screen = static_cast<ZMCoreScreenElement*>(element);
            return QStringLiteral("%1 (%2)").arg(
                element->GetName(), QString::number(screen->GetSettings().getPopupGroup()));
        }
        return element->GetName();
    default:
        return QVariant();
    }
}

// Tells whether elements of a kind can be renamed in the tree. It works on the enum's numeric
// values, so renumbering the enum changes the outcome: 25 lies in the range 23 to 28 and 30 is
// listed, while 29 is neither and stays read-only.
bool ZMProjectTreeModel::IsEditableType(ZMElementType type)
{
    const int n = static_cast<int>(type);
    switch (n) {
    case 2:
    case 4:
    case 10:
    case 12:
    case 21:
    case 30:
    case 32:
    case 34:
    case 36:
    case 47:
    case 54:
    case 55:
    case 58:
    case 59:
    case 68:
    case 70:
    case 71:
    case 73:
    // A filter: its menu offers "Rename", and drivers name a filter by its id, not its name.
    case 75:
        return true;
    default:
        return (n >= 23 && n <= 28) || (n >= 39 && n <= 42) || (n >= 50 && n <= 52) ||
               (n >= 61 && n <= 66) || (n >= 77 && n <= 80) || (n >= 82 && n <= 84);
    }
}

Qt::ItemFlags ZMProjectTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (IsEditableType(node(index)->type))
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant ZMProjectTreeModel::headerData(int, Qt::Orientation, int role) const
{
    return role == Qt::DisplayRole ? QVariant(tr("Elements")) : QVariant();
}

bool ZMProjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    ZMCoreBaseElement* element = Get(index);
    // An unchanged name ends here, so closing the editor without a change does not mark the
    // project as modified.
    if (!element || value.toString() == element->GetName())
        return false;
    QString name = value.toString();
    // Trimming serves this test only; other names keep their outer spaces. The "?" passes through
    // the checks below too, so a second blank name under the same parent is refused as a
    // duplicate.
    if (name.trimmed().isEmpty())
        name = QStringLiteral("?");
    // The workstation's name becomes a folder of the export, an ST program's the name in its
    // text's header: one that cannot be is refused now, with the character and why, not at the
    // export or the build.
    QString why;
    if (dynamic_cast<ZMCoreARMElement*>(element))
        why = ZMCoreARMElement::NameRefusal(name);
    else if (dynamic_cast<ZMCoreProgramSTElement*>(element))
        why = ZMProgramSTEditVariableDialog::ProgramNameRefusal(name);
    if (!why.isEmpty()) {
        QMessageBox::critical(m_pMessageParent, zm_ide::Settings::instance()->GetProgramTitle(),
                              why, QMessageBox::Ok);
        return false;
    }
    // Names must differ among siblings regardless of letter case: "pump" is refused beside "Pump".
    // An element without a parent skips this check.
    if (ZMCoreBaseElement* parentElement = element->GetParent()) {
        // The element itself is left out: a change of letter case only must not meet its own
        // old name.
        for (const auto& sibling : parentElement->GetChildren()) {
            if (sibling.data() == element ||
                sibling->GetName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QMessageBox::critical(
                m_pMessageParent, zm_ide::Settings::instance()->GetProgramTitle(),
                tr("Sorry, but item with that name \"%1\" already exists!").arg(name),
                QMessageBox::Ok);
            return false;
        }
    }
    // The name is set before the signals, because views read it again through data when
    // dataChanged arrives.
    element->SetName(name);
    emit dataChanged(index, index);
    emit onElementNameChanged(element);
    m_pCore->SetModified(true);
    return true;
}
