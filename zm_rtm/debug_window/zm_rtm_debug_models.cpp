/*
 * Turns the element tree of an open project into rows that the debug window's views can show.
 * Update makes the root nodes and fetchMore adds a node's children on demand; an index carries the
 * address of its node, so the node lists must keep still between resets. A request from a view
 * enters at data, which answers the name itself and leaves other cells to the derived model's
 * Cell. No change signal is sent when a value changes, so a view shows new values when it
 * repaints. SetCore must come before Update, which asserts that a project is set.
 */
#include "zm_rtm/debug_window/zm_rtm_debug_models.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_element_type.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "zm_common/process/zm_assert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QStyle>

// Lets a node keep the pointer in a QVariant: makeNode puts it in and ElementAt takes it out, and
// both must name exactly this type.
Q_DECLARE_METATYPE(ZMCoreBaseElement*)

namespace {

using T = ZMElementType;

// All four models translate in this one context, so the column titles marked with
// QT_TRANSLATE_NOOP in their constructors must name the same context, or they stay untranslated.
QString translated(const char* text)
{
    return QCoreApplication::translate("ZMRTMDebugTreeModel", text);
}

bool isType(const ZMCoreBaseElement& element, ZMElementType type)
{
    return element.GetType() == type;
}

// The node keeps the bare address of its parent, so the parent must already lie in its final place
// in a node list. A null parent marks a root. The children stay empty and unfetched until
// fetchMore.
ZMRTMDebugTreeModel::NodeInfo makeNode(ZMCoreBaseElement* element,
                                       ZMRTMDebugTreeModel::NodeInfo* parent)
{
    ZMRTMDebugTreeModel::NodeInfo node;
    node.type = static_cast<int>(element->GetType());
    node.element = QVariant::fromValue(element);
    node.parent = parent;
    node.id = element->GetID();
    return node;
}

// The icon is loaded at the first call and then shared, since cells are asked for at every
// repaint.
const QIcon& manualControlIcon()
{
    static const QIcon icon(QStringLiteral(":/Tree/manual_control.png"));
    return icon;
}

// The picture comes from the application's current style at each call, so it follows a change of
// style. Without a QApplication there is no style to ask, and the icon is empty.
QIcon noValueIcon()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application ? application->style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon();
}

// The first cell of a driver tag shows the tag's state: manual control first (the device is
// neither read nor written then), else whether its last read brought no value from the device.
QVariant tagStateCell(ZMCoreBaseElement& element, int role)
{
    auto* manual = dynamic_cast<ZMCoreManualControl*>(&element);
    const IZMCoreDatableElement* datable = element.AsDatable();
    const bool byHand = manual && manual->ManualControl();
    // Manual control masks the missing value: an element under manual control whose value is also
    // unreliable gets the manual picture and tool tip, not the warning.
    const bool noValue = !byHand && datable && datable->valueUnreliable();
    if (role == Qt::DecorationRole) {
        if (byHand)
            return manualControlIcon();
        // An invalid variant means no picture, so an element that was read well shows its name
        // alone.
        return noValue ? QVariant(noValueIcon()) : QVariant();
    }
    // What is left is the tool-tip role, as Cell passes on no role but this one and the
    // decoration.
    if (byHand)
        return translated("Manual control: the device is neither read nor written");
    return noValue ? translated("No value from the device: the last read failed or there was "
                                "none yet; the value shown is not the device's")
                   : translated("The last read succeeded");
}

} // namespace

QString ZMDataDimensionToStr(CZMDataDimension dimension)
{
    if (dimension == dtSTRING)
        return QStringLiteral("STRING");
    if (dimension == dtCOLOR)
        return QStringLiteral("COLOR");
    // The numeric test comes first so that GetDimensionStr is not asked about a number that is no
    // numeric dimension; such a number gives an empty text.
    return isNumericDimension(dimension)
               ? QString::fromStdString(GetDimensionStr(zmdtValue, dimension))
               : QString();
}

// Children are compared by value, each with its own parent pointer. Two different nodes that have
// children are therefore unequal, while nodes without children are told apart by type, parent and
// id. The element and the fetched flag take no part.
bool ZMRTMDebugTreeModel::NodeInfo::operator==(const NodeInfo& other) const
{
    return type == other.type && parent == other.parent && children == other.children &&
           id == other.id;
}

// The number of titles is also the number of columns, so a derived model's titles must be in the
// order of the column numbers its Cell uses. The titles are kept as pointers, which string
// literals satisfy.
ZMRTMDebugTreeModel::ZMRTMDebugTreeModel(QObject* parent, Titles titles)
    : QAbstractItemModel(parent), m_lTitles(std::move(titles))
{
}

// The project is pointed at, not owned. Its elements must outlive the nodes made here, or be
// followed by another SetCore or Update before a view asks for a cell.
void ZMRTMDebugTreeModel::SetCore(ZMCore* core)
{
    ZM_ASSERT(core);
    m_pZMCore = core;
    Update();
}

void ZMRTMDebugTreeModel::Update()
{
    ZM_ASSERT(m_pZMCore);
    // The reset must be announced before the list is cleared: existing indexes hold addresses of
    // the nodes about to go, and the views drop them on the reset.
    beginResetModel();
    m_lRoots.clear();
    if (const auto* roots = RootList(m_pZMCore)) {
        // Null entries are skipped, so a row number is not always a position in the root list:
        // from A, null, B come rows 0 and 1. No child node exists yet, so the list may still move
        // its nodes while it grows.
        for (const auto& element : *roots)
            if (element)
                m_lRoots.push_back(makeNode(element.data(), nullptr));
    }
    endResetModel();
}

// A null result stands for the invisible root, which is how the callers tell the top level from a
// row.
ZMRTMDebugTreeModel::NodeInfo* ZMRTMDebugTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<NodeInfo*>(index.internalPointer()) : nullptr;
}

// The result refers to the model's own list, without a copy, and is valid until that list changes.
const std::vector<ZMRTMDebugTreeModel::NodeInfo>&
ZMRTMDebugTreeModel::siblingsOf(const NodeInfo* node) const
{
    return node && node->parent ? node->parent->children : m_lRoots;
}

// The row is searched for, as a node does not store it; the cost grows with the number of
// siblings. The node must not be null. A node that is in no list gives -1.
int ZMRTMDebugTreeModel::findRow(const NodeInfo* node) const
{
    const auto& list = siblingsOf(node);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == *node)
            return static_cast<int>(i);
    return -1;
}

// The range check goes through rowCount, so a row that has not been fetched yet has no index:
// before fetchMore an expandable element still counts 0 rows.
QModelIndex ZMRTMDebugTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || row >= rowCount(parent) || column >= columnCount(parent))
        return {};
    const NodeInfo* parentNode = nodeOf(parent);
    const auto& list = parentNode ? parentNode->children : m_lRoots;
    // All columns of a row share one node address. It stays good because a child list is filled
    // once and the root list changes only inside a reset.
    return createIndex(row, column, const_cast<NodeInfo*>(&list[static_cast<std::size_t>(row)]));
}

QModelIndex ZMRTMDebugTreeModel::parent(const QModelIndex& index) const
{
    const NodeInfo* node = nodeOf(index);
    if (!node || !node->parent)
        return {};
    // The parent index is given in column 0, where Qt's views expect children to hang. Its row is
    // the parent's place among its own siblings, not that of the index passed in.
    return createIndex(findRow(node->parent), 0, node->parent);
}

// Counts the nodes made so far, not the element's children; hasChildren and canFetchMore tell the
// view that more may come.
int ZMRTMDebugTreeModel::rowCount(const QModelIndex& parent) const
{
    const NodeInfo* node = nodeOf(parent);
    return static_cast<int>(node ? node->children.size() : m_lRoots.size());
}

int ZMRTMDebugTreeModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(m_lTitles.size());
}

// Any column of a row leads to the same element. The invalid index gives null, but a row whose
// node lost its element is an assertion failure.
ZMCoreBaseElement* ZMRTMDebugTreeModel::ElementAt(const QModelIndex& index) const
{
    const NodeInfo* node = nodeOf(index);
    if (!node)
        return nullptr;
    auto* element = node->element.value<ZMCoreBaseElement*>();
    ZM_ASSERT(element);
    return element;
}

// By default all children get rows. Overrides must answer the same for the same pair at any time,
// as hasChildren promises on this rule what fetchMore later delivers.
bool ZMRTMDebugTreeModel::ChildGetsRow(const ZMCoreBaseElement&, const ZMCoreBaseElement&) const
{
    return true;
}

// Keeps the order of the element's children, leaving out those the model's rule hides, so rows
// stay dense: with the second of three children hidden, the third becomes row 1.
std::vector<ZMCoreBaseElement*>
ZMRTMDebugTreeModel::childRows(const ZMCoreBaseElement& element) const
{
    std::vector<ZMCoreBaseElement*> rows;
    for (int i = 0; i < element.ChildrenCount(); ++i) {
        ZMCoreBaseElement* child = element.Get(i);
        ZM_ASSERT(child);
        if (ChildGetsRow(element, *child))
            rows.push_back(child);
    }
    return rows;
}

// Lets the view draw the expander of a row before its children have nodes. The element itself is
// asked, and the search stops at the first child that gets a row.
bool ZMRTMDebugTreeModel::hasChildren(const QModelIndex& parent) const
{
    const NodeInfo* node = nodeOf(parent);
    // The top level and fetched nodes are answered from the node lists, where rowCount is already
    // final.
    if (!node || node->fetched)
        return QAbstractItemModel::hasChildren(parent);
    const ZMCoreBaseElement* element = ElementAt(parent);
    for (int i = 0; i < element->ChildrenCount(); ++i)
        if (element->Get(i) && ChildGetsRow(*element, *element->Get(i)))
            return true;
    return false;
}

// The top level never needs fetching, since Update fills it whole.
bool ZMRTMDebugTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const NodeInfo* node = nodeOf(parent);
    return node && !node->fetched;
}

void ZMRTMDebugTreeModel::fetchMore(const QModelIndex& parent)
{
    NodeInfo* node = nodeOf(parent);
    if (!node || node->fetched)
        return;
    // The rows are gathered first because beginInsertRows needs the last row number in advance:
    // three children announce rows 0 to 2. With none the last would be -1, hence the test for an
    // empty list.
    const std::vector<ZMCoreBaseElement*> rows = childRows(*ElementAt(parent));
    if (!rows.empty()) {
        beginInsertRows(parent, 0, static_cast<int>(rows.size()) - 1);
        // The list may move its nodes while it grows, which does no harm here: the new nodes have
        // no children holding their address, and no index to them exists before endInsertRows.
        for (ZMCoreBaseElement* child : rows)
            node->children.push_back(makeNode(child, node));
        endInsertRows();
    }
    // Set even when no row was added, so that an element whose children are all hidden is not
    // asked again.
    node->fetched = true;
}

QVariant ZMRTMDebugTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole))
        return {};
    ZMCoreBaseElement* element = ElementAt(index);
    // The name is the same for all models. The picture and tool tip of column 0 still go to Cell.
    if (index.column() == 0 && role == Qt::DisplayRole)
        return element->GetName();
    return Cell(*element, index.column(), role);
}

QVariant ZMRTMDebugTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section < 0 || section >= static_cast<int>(m_lTitles.size()))
        return translated("Undefined");
    // Translated at each request, so the titles follow a change of language once the header is
    // redrawn.
    return translated(m_lTitles[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags ZMRTMDebugTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Tells the dimension of the value read just now. An element that carries no value gives an empty
// text.
QString ZMRTMDebugTreeModel::DimensionText(ZMCoreBaseElement& element) const
{
    auto* datable = dynamic_cast<IZMCoreDatableElement*>(&element);
    if (!datable)
        return {};
    CZMData value;
    datable->getData(value, true);
    return ZMDataDimensionToStr(value.dimension);
}

// Reads the value at each call and writes it in the coding set by SetDataCoding, so a change of
// coding needs a repaint but no reset.
QString ZMRTMDebugTreeModel::ValueText(ZMCoreBaseElement& element) const
{
    auto* datable = dynamic_cast<IZMCoreDatableElement*>(&element);
    if (!datable)
        return {};
    CZMData value;
    datable->getData(value, true);
    return QString::fromStdString(value.toString(m_eCoding, false, false));
}

// The number is wrapped as a DINT so that addresses are written in the same coding as the values
// beside them.
QString ZMRTMDebugTreeModel::NumberText(double number) const
{
    return QString::fromStdString(
        CZMData(dtDINT, zmdtValue, number).toString(m_eCoding, false, false));
}

// Callers pass the settings' or the link's direction as a plain number; a number outside 0 to 2 is
// shown as an error, not hidden.
QString ZMRTMDebugTreeModel::DirectionText(int direction)
{
    switch (direction) {
    case 0:
        return translated("Input");
    case 1:
        return translated("Output");
    case 2:
        return translated("Input/Output");
    default:
        return translated("Error");
    }
}

// --- Drivers

ZMRTMDebugDriversWidgetModel::ZMRTMDebugDriversWidgetModel(QObject* parent)
    : ZMRTMDebugTreeModel(parent, {QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Elements"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Direction"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Dimension"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Value"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Address"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Type"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Comment")})
{
}

const QList<QSharedPointer<ZMCoreBaseElement>>*
ZMRTMDebugDriversWidgetModel::RootList(ZMCore* core) const
{
    return core->GetDrivers();
}

// The casts sort the element by its class. An element that matches none, such as a grouping one,
// shows its name and leaves the other columns empty.
QVariant ZMRTMDebugDriversWidgetModel::Cell(ZMCoreBaseElement& element, int column, int role) const
{
    auto* tag = dynamic_cast<ZMCoreDriverRWTagElement*>(&element);
    auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(&element);
    auto* status = dynamic_cast<ZMCoreDriverModbusErrorElement*>(&element);
    auto* query = dynamic_cast<ZMCoreSQLDatabaseElement*>(&element);
    const bool generator = dynamic_cast<ZMCoreGeneratorElement*>(&element) != nullptr;
    const bool valued = tag || reg || status || query || generator;
    // Every element that carries a value tells whether it is current, a generator that its
    // plug-in refused included.
    if (role == Qt::DecorationRole || role == Qt::ToolTipRole)
        return column == 0 && valued ? tagStateCell(element, role) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 1:
        // A generator is always shown as an input; no setting is asked for it.
        if (generator)
            return DirectionText(0);
        if (tag)
            return DirectionText(tag->GetSettings().Direction());
        if (reg)
            return DirectionText(reg->GetSettings().Direction());
        if (status)
            return DirectionText(status->GetSettings().Direction());
        if (query)
            return DirectionText(query->GetSettings().Direction());
        return {};
    case 2:
        return valued ? QVariant(DimensionText(element)) : QVariant();
    case 3:
        return valued ? QVariant(ValueText(element)) : QVariant();
    case 4:
        if (tag) {
            const auto& s = tag->GetSettings();
            // The four numbers are filled in by one arg call, so text from one number cannot be
            // taken for the placeholder of another.
            return QStringLiteral("W0:%1,W1:%2,W2:%3,W3:%4")
                .arg(NumberText(s.W0()), NumberText(s.W1()), NumberText(s.W2()),
                     NumberText(s.W3()));
        }
        if (reg)
            return NumberText(reg->GetSettings().RegisterAddress());
        return {};
    case 5:
        return reg ? QVariant(reg->GetSettings().RegisterType()) : QVariant();
    case 6:
        return valued ? QVariant(element.GetComment()) : QVariant();
    default:
        return {};
    }
}

// --- Screens

ZMRTMDebugScreensWidgetModel::ZMRTMDebugScreensWidgetModel(QObject* parent)
    : ZMRTMDebugTreeModel(parent, {QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Elements"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Type"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Dimension"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Value"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Comment")})
{
}

// Unlike ElementAt, answers for the first column alone: an index in another column of the same row
// gives null.
ZMCoreBaseElement* ZMRTMDebugScreensWidgetModel::Get(const QModelIndex& index) const
{
    return index.isValid() && index.column() == 0 ? ElementAt(index) : nullptr;
}

const QList<QSharedPointer<ZMCoreBaseElement>>*
ZMRTMDebugScreensWidgetModel::RootList(ZMCore* core) const
{
    return core->GetScreens();
}

bool ZMRTMDebugScreensWidgetModel::ChildGetsRow(const ZMCoreBaseElement& parent,
                                                const ZMCoreBaseElement& child) const
{
    // Hides the graphics items lying directly under a screen. Under any other parent the same type
    // keeps its row, and a screen's other children, its variables among them, stay visible.
    return !isType(parent, T::Screen) || !isType(child, T::Screen_Graphics_Item);
}

QVariant ZMRTMDebugScreensWidgetModel::Cell(ZMCoreBaseElement& element, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(&element);
    const bool variable = isType(element, T::Screen_Variable);
    switch (column) {
    case 1:
        // Screens and pop-up windows are one class of element, told apart by a setting.
        if (screen)
            return screen->GetSettings().getPopupWindow() ? translated("Pop-up Window")
                                                          : translated("Screen");
        return variable ? QVariant(translated("Screen Variable")) : QVariant();
    case 2:
        return variable ? QVariant(DimensionText(element)) : QVariant();
    case 3:
        return variable ? QVariant(ValueText(element)) : QVariant();
    case 4:
        return screen || variable ? QVariant(element.GetComment()) : QVariant();
    default:
        return {};
    }
}

// --- Variables

ZMRTMDebugVariablesWidgetModel::ZMRTMDebugVariablesWidgetModel(QObject* parent)
    : ZMRTMDebugTreeModel(parent, {QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Elements"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Dimension"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Value"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Comment")})
{
}

ZMCoreBaseElement* ZMRTMDebugVariablesWidgetModel::Get(const QModelIndex& index) const
{
    return index.isValid() && index.column() == 0 ? ElementAt(index) : nullptr;
}

const QList<QSharedPointer<ZMCoreBaseElement>>*
ZMRTMDebugVariablesWidgetModel::RootList(ZMCore* core) const
{
    return core->GetVariables();
}

QVariant ZMRTMDebugVariablesWidgetModel::Cell(ZMCoreBaseElement& element, int column,
                                              int role) const
{
    // Elements that are not channels show just their name, which data has already answered.
    if (role != Qt::DisplayRole || !isType(element, T::Channel))
        return {};
    switch (column) {
    case 1:
        return DimensionText(element);
    case 2:
        return ValueText(element);
    case 3:
        return element.GetComment();
    default:
        return {};
    }
}

// --- Programs

ZMRTMDebugProgramsWidgetModel::ZMRTMDebugProgramsWidgetModel(QObject* parent)
    : ZMRTMDebugTreeModel(parent, {QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Elements"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Type"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Input/Output"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Dimension"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Value"),
                                   QT_TRANSLATE_NOOP("ZMRTMDebugTreeModel", "Comment")})
{
}

ZMCoreBaseElement* ZMRTMDebugProgramsWidgetModel::Get(const QModelIndex& index) const
{
    return index.isValid() && index.column() == 0 ? ElementAt(index) : nullptr;
}

const QList<QSharedPointer<ZMCoreBaseElement>>*
ZMRTMDebugProgramsWidgetModel::RootList(ZMCore* core) const
{
    return core->GetPrograms();
}

bool ZMRTMDebugProgramsWidgetModel::ChildGetsRow(const ZMCoreBaseElement& parent,
                                                 const ZMCoreBaseElement& child) const
{
    // Under an FBD program only its variables get rows. Under an ST program, or any other parent,
    // the first test is already true and all children are shown.
    return !isType(parent, T::Program_FBD) || isType(child, T::Program_FBD_Variable);
}

// Variables fill all the columns, programs have a type and a comment, and other elements show
// their name alone.
QVariant ZMRTMDebugProgramsWidgetModel::Cell(ZMCoreBaseElement& element, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const ZMElementType type = element.GetType();
    const bool variable = type == T::Program_ST_Variable || type == T::Program_FBD_Variable;
    const bool program = type == T::Program_ST || type == T::Program_FBD;
    switch (column) {
    case 1:
        switch (type) {
        case T::Program_FBD:
            return translated("Program FBD");
        case T::Program_ST:
            return translated("Program ST");
        case T::Program_FBD_Variable:
            return translated("Program FBD Variable");
        case T::Program_ST_Variable:
            return translated("Program ST Variable");
        default:
            return {};
        }
    case 2: {
        // The direction comes from the element's link interface. A variable without that interface
        // leaves the cell empty, which differs from the "Error" text of an unknown direction.
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
        return variable && end ? QVariant(DirectionText(end->GetDirection())) : QVariant();
    }
    case 3:
        return variable ? QVariant(DimensionText(element)) : QVariant();
    case 4:
        return variable ? QVariant(ValueText(element)) : QVariant();
    case 5:
        return variable || program ? QVariant(element.GetComment()) : QVariant();
    default:
        return {};
    }
}
