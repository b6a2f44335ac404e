/*
 * Presents the sheet's rows to Qt views as a tree and carries an edit from the view into the rows.
 * Each index points to a Node that wraps a row; top-level nodes are built by Update(), deeper ones
 * by fetchMore() when a view asks for them. An edit enters through setData(), which stores the
 * value first, then lets triggers, range steps and "for everyone" steps change sibling rows, and
 * only then emits the signals. The nodes hold plain row pointers, so the model has to be reset
 * through OnUpdateModel() whenever the sheet replaces its rows.
 */
#include "zm_ide/widgets/zm_element_properties_model.h"

#include "zm_ide/widgets/zm_element_properties_model_item.h"

#include "core/base/zm_core_base_element.h"

#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_model_rules.h"
#include "zm_ide/widgets/zm_element_properties_option_rules.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

#include <cstdlib>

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

// The cache is keyed by the address of the path, not by its text, so callers should pass the
// RESOURCE constants, whose addresses stay the same; a path in a temporary buffer would not be
// found again reliably.
QPixmap linkablePixmap(const char* path)
{
    static QHash<const char*, QPixmap> cache;
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.insert(path, QPixmap(QString::fromLatin1(path)));
    return *found;
}

} // namespace

// Keeps references to the sheet's two lists, not copies, so both lists must outlive the model and
// later changes to them are seen here.
ZMElementPropertiesModel::ZMElementPropertiesModel(Rows& rows, Triggers& triggers, QObject* parent,
                                                   QWidget* owner)
    : QAbstractItemModel(parent), m_lRows(rows), m_lTriggers(triggers), m_pOwner(owner)
{
    Update();
}

ZMElementPropertiesModel::~ZMElementPropertiesModel() = default;

void ZMElementPropertiesModel::Update()
{
    // Frees all nodes, and with them the target of each index handed out so far. Once a view is
    // attached, this must therefore run between the reset calls of OnUpdateModel(); the
    // constructor can call it bare because no index exists yet.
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

// The index must be valid and come from this model: the invalid root index carries a null pointer,
// so callers test isValid() first.
ZMElementPropertiesModel::Node* ZMElementPropertiesModel::node(const QModelIndex& index)
{
    return static_cast<Node*>(index.internalPointer());
}

ZMElementPropertiesModelItem* ZMElementPropertiesModel::Row(const QModelIndex& index) const
{
    return index.isValid() ? node(index)->row : nullptr;
}

// A linear search, as a node does not store its position; top-level nodes are looked up among the
// roots.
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
    // hasIndex() checks against rowCount() and columnCount(), so the unchecked access below stays
    // in range, and children not yet fetched get no index.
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
    // The parent index is given in column 0, the column under which Qt views expect children to
    // hang.
    return createIndex(findRow(parentNode), 0, parentNode);
}

int ZMElementPropertiesModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_vRootNodes.size());
    // Counts the nodes made so far, so a row with children answers 0 until fetchMore() has run for
    // it.
    return int(node(parent)->children.size());
}

int ZMElementPropertiesModel::columnCount(const QModelIndex&) const
{
    return 2;
}

bool ZMElementPropertiesModel::hasChildren(const QModelIndex& parent) const
{
    // Before the fetch the node list is still empty, so the row itself is asked; otherwise the
    // view would show no expander and never ask for the children.
    if (parent.isValid() && !node(parent)->fetched)
        return node(parent)->row->ChildrenCount() > 0;
    return QAbstractItemModel::hasChildren(parent);
}

bool ZMElementPropertiesModel::canFetchMore(const QModelIndex& parent) const
{
    // Also true for a childless row until its first fetch, which adds nothing but sets the flag
    // and so ends the asking.
    return parent.isValid() && !node(parent)->fetched;
}

void ZMElementPropertiesModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    Node* parentNode = node(parent);
    const int count = parentNode->row->ChildrenCount();
    // With no children the range would run from 0 to -1, which beginInsertRows() does not accept,
    // so both the begin and end calls are skipped.
    if (count > 0)
        beginInsertRows(parent, 0, count - 1);
    // The nodes are held by unique_ptr, so growth of the vector does not move them and indexes
    // pointing to them stay good.
    for (int i = 0; i < count; ++i)
        parentNode->children.push_back(
            std::unique_ptr<Node>(new Node{parentNode->row->Get(i), parentNode, {}}));
    // Set before endInsertRows() announces the rows, so that a listener asking back at once finds
    // the node already fetched.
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
        // Booleans are kept as "true" or "false" and shown translated; setData() compares with the
        // same QObject::tr text, so the two must keep the same wording and translation context.
        if (row->GetEditor() == "bool")
            return row->GetValue() == "true" ? QObject::tr("Yes") : QObject::tr("No");
        return QString::fromStdString(row->GetValue());
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        // Tested before IsLinkable(), so a row that already has a link shows the linked icon and
        // not the one for a link that could be made.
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
    // The name column takes selection and drops, the value column takes editing; a group's value
    // cell is left without the editable flag.
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (node(index)->row->GetCategory() == "group")
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

ZMElementPropertiesModelItem*
ZMElementPropertiesModel::neighbour(const QModelIndex& index, int offset, const char* name) const
{
    // An offset beyond the first or last sibling gives an invalid index, for which Row() answers
    // null; the name check then keeps a step from writing to an unrelated row when the sheet's
    // layout differs.
    const QModelIndex other = index.sibling(index.row() + offset, index.column());
    ZMElementPropertiesModelItem* row = Row(other);
    return row && row->GetName() == name ? row : nullptr;
}

// Expects the edited value to be stored already. With min 0, max 10 and current 5, setting
// min_value to 12 finds 10 <= 12 and 5 <= 12 and moves both to 12. With values_max 50, setting
// values_min to 100 makes values_max 101.
void ZMElementPropertiesModel::applyRangeSteps(const QModelIndex& index, const std::string& name)
{
    ZMElementPropertiesModelItem* edited = Row(index);
    const std::string text = edited->GetValue();
    // Comparisons use whole numbers: atoi drops a fraction and gives 0 for text that does not
    // start with a number.
    const int value = std::atoi(text.c_str());
    const auto number = [](const ZMElementPropertiesModelItem* row) {
        return std::atoi(row->GetValue().c_str());
    };
    // Keeps min <= current <= max by moving the other bounds to the edited value, and
    // values_min < values_max with a gap of one.
    const struct
    {
        const char* edited;
        int offset;
        const char* other;
        bool (*condition)(int other, int value);
        int gap;
    } steps[] = {
        {"min_value", 1, "max_value", [](int o, int v) { return o <= v; }, 0},
        {"min_value", 2, "current_value", [](int o, int v) { return o <= v; }, 0},
        {"max_value", -1, "min_value", [](int o, int v) { return v < o; }, 0},
        {"max_value", 1, "current_value", [](int o, int v) { return v < o; }, 0},
        {"values_min", 1, "values_max", [](int o, int v) { return o <= v; }, 1},
        {"values_max", -1, "values_min", [](int o, int v) { return v <= o; }, -1},
        {"current_value", -2, "min_value", [](int o, int v) { return v < o; }, 0},
        {"current_value", -1, "max_value", [](int o, int v) { return o < v; }, 0},
    };
    // An edited name can match two steps, so the loop does not stop at the first. Each step writes
    // straight to the row and starts no further steps, which is why the table lists every bound a
    // name affects.
    for (const auto& step : steps) {
        if (name != step.edited)
            continue;
        ZMElementPropertiesModelItem* other = neighbour(index, step.offset, step.other);
        if (!other || !step.condition(number(other), value))
            continue;
        // Without a gap the text is copied as typed, so "12.5" arrives whole although it was
        // compared as 12.
        other->SetValue(step.gap == 0 ? text : std::to_string(value + step.gap));
    }
}

// Copies the edited value to the four rows right below it, which must stand in the order of the
// table. If the edited row is row 4, rows 5 to 8 are set; one that is absent or bears another name
// is skipped and the rest are still set.
void ZMElementPropertiesModel::applyForEveryoneStep(const QModelIndex& index,
                                                    const std::string& name, bool text)
{
    const struct
    {
        const char* edited;
        const char* states[4];
    } steps[] = {
        {"border_color_for_everyone",
         {"border_color_release", "border_color_press", "border_color_hover",
          "border_color_disable"}},
        {"fill_color_for_everyone",
         {"fill_color_release", "fill_color_press", "fill_color_hover", "fill_color_disable"}},
        {"light_source_color_for_everyone",
         {"light_source_color_release", "light_source_color_press", "light_source_color_hover",
          "light_source_color_disable"}},
        {"text_color_for_everyone",
         {"text_color_release", "text_color_press", "text_color_hover", "text_color_disable"}},
        {"image_for_everyone", {"release_image", "press_image", "hover_image", "disable_image"}},
        {"text_for_everyone", {"text_release", "text_press", "text_hover", "text_disable"}},
    };
    for (const auto& step : steps) {
        // The text flag splits the table by editor: a "text" row can fire only the
        // text_for_everyone step, and other editors only the remaining ones.
        const bool textStep = std::string(step.edited) == "text_for_everyone";
        if (name != step.edited || textStep != text)
            continue;
        for (int offset = 1; offset <= 4; ++offset) {
            if (ZMElementPropertiesModelItem* state =
                    neighbour(index, offset, step.states[offset - 1]))
                state->SetValue(Row(index)->GetValue());
        }
    }
}

void ZMElementPropertiesModel::applyTrigger(const QModelIndex& index, const std::string& name,
                                            const std::string& value)
{
    if (m_lTriggers.isEmpty())
        return;
    // Gathers the rows under the same parent in display order, the edited row included; rows in
    // other groups are out of a trigger's reach.
    std::vector<ZMElementPropertiesModelItem*> siblings;
    const int count = rowCount(index.parent());
    for (int row = 0; row < count; ++row)
        siblings.push_back(Row(index.sibling(row, index.column())));
    zm_ide::ApplyTrigger(m_lTriggers, name, value, siblings);
}

// The element whose sheet this is: the one the sheet's edits go to. The project tree's selection
// may be another (a screen's sheet is shown by a click on its editor's background).
ZMCoreBaseElement* ZMElementPropertiesModel::shownElement() const
{
    // The tree's selection serves only when the owner is no such sheet or has no handler; a
    // handler that is not an element gives null, without falling back.
    auto* sheet = dynamic_cast<ZMElementPropertiesWidget*>(m_pOwner);
    if (sheet && sheet->Handler())
        return dynamic_cast<ZMCoreBaseElement*>(sheet->Handler());
    return ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement;
}

bool ZMElementPropertiesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    ZMElementPropertiesModelItem* row = Row(index);
    const std::string editor = row->GetEditor();
    const std::string name = row->GetName();
    std::string text = value.toString().toStdString();
    // Any text other than the translated "Yes" is stored as "false".
    if (editor == "bool")
        text = value.toString() == QObject::tr("Yes") ? "true" : "false";
    // An unchanged value ends here, so it fires no trigger and no signal.
    if (text == row->GetValue())
        return false;
    // Stored before the steps below, because they read the edited value back from the row.
    row->SetValue(text);
    applyTrigger(index, name, text);
    if (editor == "bool") {
        if (name == "set_as_start" && text == "true")
            zm_ide::AfterPropertyRowEdited(shownElement(), QString::fromStdString(name),
                                           QStringLiteral("true"));
    } else if (editor == "text") {
        applyForEveryoneStep(index, name, true);
    } else {
        applyRangeSteps(index, name);
        applyForEveryoneStep(index, name, false);
    }
    // The companion rows are siblings: repaint them with the edited one.
    const QModelIndex first = index.sibling(0, 0);
    const QModelIndex last = index.sibling(rowCount(index.parent()) - 1, 1);
    emit dataChanged(first, last);
    // Emitted after all companion rows are set, so a listener that reads the rows gets the
    // finished state.
    emit onValueChanged(row);
    emit onValuesChanged();
    return true;
}
