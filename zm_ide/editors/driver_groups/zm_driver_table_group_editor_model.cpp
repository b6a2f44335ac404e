/*
 * Shows the children of one group element as a table whose cells are read and written through
 * column descriptors. A stored edit keeps an XML snapshot of the row's element from before and
 * after the write, and the two become one undo command; a move of rows is recorded as two lists of
 * places instead. Records find their rows again by number, which is why CanApply tests a record
 * against the present table and apply then writes it. Bulk mode changes how names are looked up,
 * how refusals are worded and what setData does by itself. Until Refresh has set an element, the
 * table has no rows and no columns.
 */
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_general_group_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/editor_base/izm_editor_panels.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMessageBox>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <sstream>

using boost::property_tree::ptree;

namespace {

// Refusals listed by name in one summary; the rest are counted.
constexpr int kListedRefusals = 12;

// Malformed XML and XML without the element node both give false, so after true a caller may use
// get_child on that node without a throw.
bool parseSnapshot(const std::string& text, ptree& tree)
{
    std::istringstream in(text);
    try {
        boost::property_tree::read_xml(in, tree);
    } catch (const boost::property_tree::ptree_error&) {
        return false;
    }
    return tree.get_child_optional(zm_ptree::kElement).has_value();
}

// A row given twice is listed twice, so moveRows needs one index per row.
QList<int> sortedRows(const QList<QModelIndex>& indexes, bool highestFirst)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (highestFirst)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

QString ZMDriverGroupCodedText(const ZMDriverTableGroupModel& model, Zm::int32_t value)
{
    // A double holds each 32-bit integer exactly, so the detour through it loses no digits.
    const CZMData data(dtDINT, zmdtValue, static_cast<double>(value));
    return QString::fromStdString(data.toString(model.DataCoding(), false, false));
}

ZMDriverTableGroupModel::ZMDriverTableGroupModel(Shape shape, QObject* parent)
    : QAbstractListModel(parent), m_pSaveName(shape.saveName), m_Columns(std::move(shape.columns)),
      m_fIsRowElement(shape.isRowElement), m_bHidesForeignRows(shape.hidesForeignRows),
      m_bUniqueNames(shape.uniqueNames), m_bBusyRename(shape.busyRename)
{
}

// The commands go while the model's other members still exist.
ZMDriverTableGroupModel::~ZMDriverTableGroupModel()
{
    m_History.clear();
}

// --- Item model

Qt::ItemFlags ZMDriverTableGroupModel::flags(const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return Qt::NoItemFlags;
    // Cells of passed-over rows get these flags too; setData turns such rows away.
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

int ZMDriverTableGroupModel::rowCount(const QModelIndex&) const
{
    // Children that the table passes over are counted as well, so a row number is the child's
    // position in the group. RowElement, the undo records and moveRows rely on that.
    return m_pElement ? m_pElement->ChildrenCount() : 0;
}

int ZMDriverTableGroupModel::columnCount(const QModelIndex&) const
{
    return m_pElement ? static_cast<int>(m_Columns.size()) : 0;
}

QVariant ZMDriverTableGroupModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_Columns.size()))
        return QVariant();
    return QCoreApplication::translate("QObject", m_Columns[section].header);
}

// Null means no group, no child at that row, or a child of a kind the table passes over; callers
// treat the three alike.
ZMCoreBaseElement* ZMDriverTableGroupModel::RowElement(int row) const
{
    if (!m_pElement)
        return nullptr;
    ZMCoreBaseElement* child = m_pElement->Get(row);
    return child && m_fIsRowElement(child) ? child : nullptr;
}

QVariant ZMDriverTableGroupModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || !m_pElement ||
        !m_pElement->HasChildren())
        return QVariant();
    ZMCoreBaseElement* element = RowElement(index.row());
    // EditRole gets an empty value as well, so an editor has to take its start value from
    // DisplayRole.
    if (!element || role != Qt::DisplayRole || index.column() >= static_cast<int>(m_Columns.size()))
        return QVariant();
    return m_Columns[index.column()].read(*this, element);
}

// Returns true just for a stored value outside bulk mode. In bulk mode a stored value also gives
// false, and the refusal message, the announcement and the undo record are left out.
bool ZMDriverTableGroupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return false;
    ZMCoreBaseElement* element = RowElement(index.row());
    if (!element)
        return false;
    if (!m_bBulk)
        m_History.BeginChange();
    ZMDriverUndo before;
    // Taken before the write, because the column changes the element in place and the old state
    // could not be had afterwards.
    before.m_sValue = Snapshot(element);
    before.m_iRow = index.row();
    if (role != Qt::EditRole || index.column() >= static_cast<int>(m_Columns.size()))
        return false;
    m_lRefusals.clear();
    const ZMDriverCellWrite written = m_Columns[index.column()].write(*this, element, value);
    if (written == ZMDriverCellWrite::Refused && !m_bBulk)
        showRefusals(QString());
    // A write that stored nothing leaves no undo step and does not mark the project modified.
    if (written != ZMDriverCellWrite::Stored || m_bBulk)
        return false;
    announce(index);
    ZMDriverUndo after;
    after.m_sValue = Snapshot(element);
    after.m_iRow = index.row();
    // The redo state comes first and the undo state second; swapped, undo would write the new
    // value again.
    AddUndo(after, before);
    return true;
}

void ZMDriverTableGroupModel::announce(const QModelIndex& index)
{
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    changes->AboutChanged();
    changes->Changed(QVariant());
    if (changes->m_pZMCore)
        changes->m_pZMCore->SetModified(true);
    if (IZMEditorPanels* panels = zm_ide::EditorPanels())
        panels->ElementChangedInPlace();
    emit dataChanged(index, index);
}

Zm::int32_t ZMDriverTableGroupModel::Refresh(ZMCoreBaseElement* element)
{
    ZM_ASSERT(element);
    beginResetModel();
    // An element of another type leaves the pointer null, which shows as an empty table. The cast
    // stands between the two reset calls so that views drop their old indexes.
    m_pElement = dynamic_cast<ZMCoreGeneralGroupElement*>(element);
    endResetModel();
    return m_pElement ? m_pElement->ChildrenCount() : 0;
}

// Needs a set element and a row in range; both are asserted.
Zm::bool_t ZMDriverTableGroupModel::IsHiddenRow(Zm::int32_t row)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(row >= 0 && row < m_pElement->ChildrenCount());
    return m_bHidesForeignRows && !RowElement(row);
}

// A passed-over row counts as bearing the empty name, in both branches. Outside bulk mode the rows
// are walked on each call; in bulk mode the names are counted once and then looked up.
bool ZMDriverTableGroupModel::NameTaken(const QString& name, ZMCoreBaseElement* element) const
{
    const int rows = rowCount();
    if (m_bBulk) {
        if (!m_bNamesIndexed) {
            m_hNames.clear();
            for (int i = 0; i < rows; ++i) {
                ZMCoreBaseElement* other = RowElement(i);
                ++m_hNames[other ? other->GetName() : QString()];
            }
            m_bNamesIndexed = true;
        }
        // The element's own entry is taken off first. If two rows bear "A" and the element is one
        // of them, 2 - 1 = 1 and the name is taken; if it alone bears "A", 1 - 1 = 0 and the name
        // is free.
        return m_hNames.value(name) - (element->GetName() == name ? 1 : 0) > 0;
    }
    for (int i = 0; i < rows; ++i) {
        ZMCoreBaseElement* other = RowElement(i);
        if (other != element && (other ? other->GetName() : QString()) == name)
            return true;
    }
    return false;
}

// While the name counts are in use, a rename has to come through here, or NameTaken would answer
// from old names. The counts are changed before SetName, since the old name is still read from the
// element.
void ZMDriverTableGroupModel::Rename(ZMCoreBaseElement* element, const QString& name)
{
    if (m_bNamesIndexed) {
        if (--m_hNames[element->GetName()] <= 0)
            m_hNames.remove(element->GetName());
        ++m_hNames[name];
    }
    element->SetName(name);
}

void ZMDriverTableGroupModel::Refuse(ZMCoreBaseElement* element, const QString& reason)
{
    // In bulk mode the reason is joined with the element's name, as many rows may end up in one
    // message; a single edit needs no such hint.
    m_lRefusals.append(m_bBulk && element ? QStringLiteral("%1: %2").arg(element->GetName(), reason)
                                          : reason);
}

// Without a caption just the first reason is shown. With one, 15 refusals give the caption, 12
// lines and "... and 3 more".
void ZMDriverTableGroupModel::showRefusals(const QString& caption)
{
    if (m_lRefusals.isEmpty())
        return;
    QString text = caption.isEmpty() ? m_lRefusals.first() : caption;
    if (!caption.isEmpty()) {
        const int listed = std::min<int>(m_lRefusals.size(), kListedRefusals);
        for (int i = 0; i < listed; ++i)
            text += QStringLiteral("\n") + m_lRefusals[i];
        if (m_lRefusals.size() > listed)
            text += QStringLiteral("\n") + tr("... and %1 more").arg(m_lRefusals.size() - listed);
    }
    // Emptied before the box opens, because the modal box runs an event loop in which further
    // refusals may be added.
    m_lRefusals.clear();
    QMessageBox::critical(nullptr, zm_ide::Settings::instance()->GetProgramTitle(), text,
                          QMessageBox::Ok);
}

// --- Row snapshots

std::string ZMDriverTableGroupModel::Snapshot(ZMCoreBaseElement* element)
{
    using namespace zm_ptree;
    // Type, name and subtype are written here, beside what the element's own Save adds under the
    // same node.
    ptree doc;
    ptree& node = doc.add_child(kElement, ptree());
    AppendAttribute(node, kType, GetElementTypeName(element->GetType()));
    AppendProperty(node, "elementname", Text(element->GetName()), std::string());
    AppendProperty(node, "subtype", std::string(), std::to_string(element->GetSubtype()));
    element->Save(node, std::string());
    std::ostringstream out;
    boost::property_tree::write_xml(
        out, doc, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    return out.str();
}

// Text that does not parse gives false and leaves the element untouched. Otherwise the name is set
// first, from the title attribute, and Load then reads the rest from the same node.
bool ZMDriverTableGroupModel::applySnapshot(ZMCoreBaseElement* element,
                                            const std::string& text) const
{
    ptree tree;
    if (!parseSnapshot(text, tree))
        return false;
    const ptree& node = tree.get_child(zm_ptree::kElement);
    zm_ptree::ForEachProperty(node, [element](const std::string& name, const ptree& property) {
        if (name == "elementname")
            element->SetName(
                zm_ptree::FromText(zm_ptree::AttributeText(property, zm_ptree::kTitle)));
    });
    element->Load(node, std::string());
    return true;
}

// --- Undo history

void ZMDriverTableGroupModel::AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo)
{
    ZM_ASSERT(m_pElement);
    m_History.addUndo(new ZMGeneralGroupUndoRedoCommand2(m_pElement->GetModel(), redo, undo));
    // Selection models belong to views and may die before the history does. Each is listed once
    // and taken off when destroyed, so moveRows can test a recorded pointer without dereferencing
    // it.
    if (redo.m_pSelectionModel && !m_lSelections.contains(redo.m_pSelectionModel)) {
        QItemSelectionModel* selection = redo.m_pSelectionModel;
        m_lSelections.append(selection);
        connect(selection, &QObject::destroyed, this,
                [this, selection]() { m_lSelections.removeAll(selection); });
    }
}

QString ZMDriverTableGroupModel::RefusedStepText()
{
    return tr("The table has changed since this step was made, so it cannot be applied; nothing "
              "was changed. The table's undo history has been cleared.");
}

void ZMDriverTableGroupModel::refuseStep()
{
    // Later steps build on the one that failed, so none is kept; clearing comes before the
    // message, whose event loop could otherwise start another undo.
    m_History.clear();
    QMessageBox::critical(nullptr, zm_ide::Settings::instance()->GetProgramTitle(),
                          RefusedStepText(), QMessageBox::Ok);
}

void ZMDriverTableGroupModel::onDoUndo()
{
    if (!isUndo())
        return;
    // A false result means the step did not fit the table; the project is then not marked
    // modified.
    if (!m_History.undo()) {
        refuseStep();
        return;
    }
    markModified();
    m_History.Marked();
    emit layoutChanged();
}

// A step undone or redone changes the project as the edit did: it is to be saved.
void ZMDriverTableGroupModel::markModified()
{
    if (ZMCore* core = ZMCoreChangeContainer::instance()->m_pZMCore)
        core->SetModified(true);
}

void ZMDriverTableGroupModel::onDoRedu()
{
    if (!isRedo())
        return;
    if (!m_History.redo()) {
        refuseStep();
        return;
    }
    markModified();
    m_History.Marked();
    emit layoutChanged();
}

// Looks at the whole record and changes nothing, so a record that fits in part can be turned down
// as a whole. The kinds are tested in the order apply uses: cells, then moved rows, then a single
// row.
bool ZMDriverTableGroupModel::CanApply(const ZMDriverUndo& record, bool)
{
    if (!m_pElement)
        return false;
    ptree tree;
    // A row that the table passes over (a sub-group) takes no snapshot; a row that is gone, or
    // whose snapshot does not read, makes the whole record unfit.
    auto fits = [this, &tree](int row, const std::string* text, bool* passedOver) {
        ZMCoreBaseElement* child = m_pElement->Get(row);
        *passedOver = child && !m_fIsRowElement(child);
        if (!child)
            return false;
        return *passedOver || (text && parseSnapshot(*text, tree));
    };
    bool passedOver = false;
    if (!record.m_lstCells.isEmpty()) {
        std::size_t next = 0;
        for (const QModelIndex& cell : record.m_lstCells) {
            const std::string* text =
                next < record.m_vCellValues.size() ? &record.m_vCellValues[next] : nullptr;
            if (!fits(cell.row(), text, &passedOver))
                return false;
            // Values exist just for rows the table shows. With cells in rows 0, 1 and 2, row 1
            // being a sub-group, two values are needed: next goes to 1, stays at 1, then reaches
            // 2, which equals the size.
            if (!passedOver)
                ++next;
        }
        return next == record.m_vCellValues.size();
    }
    if (!record.m_lstRows.isEmpty())
        return record.m_lstRows.size() == record.m_lstMovedRows.size();
    return fits(record.m_iRow, &record.m_sValue, &passedOver);
}

// The direction matters for moves alone; cell and single-row records already carry the state to be
// written.
void ZMDriverTableGroupModel::apply(const ZMDriverUndo& record, bool forUndo)
{
    if (!m_pElement)
        return;
    if (!record.m_lstCells.isEmpty()) {
        std::size_t next = 0;
        for (const QModelIndex& cell : record.m_lstCells) {
            ZMCoreBaseElement* element = RowElement(cell.row());
            // The value position advances for row elements alone, which keeps cells and values
            // paired as CanApply counted them.
            if (element && next < record.m_vCellValues.size())
                applySnapshot(element, record.m_vCellValues[next++]);
        }
        return;
    }
    if (!record.m_lstRows.isEmpty()) {
        moveRows(forUndo ? record.m_lstMovedRows : record.m_lstRows,
                 forUndo ? record.m_lstRows : record.m_lstMovedRows, record.m_pSelectionModel);
        return;
    }
    if (ZMCoreBaseElement* element = RowElement(record.m_iRow))
        applySnapshot(element, record.m_sValue);
}

// Moves each row by one place, whatever the distance between the lists; the first entries of both
// decide the direction, and an empty target list moves nothing.
void ZMDriverTableGroupModel::moveRows(const QList<QModelIndex>& from, const QList<QModelIndex>& to,
                                       QItemSelectionModel* selection)
{
    ChildElements_sp_t& children = m_pElement->GetChildren();
    const int a = from.first().row();
    const int b = to.isEmpty() ? a : to.first().row();
    if (a < b) {
        // Going down, the highest row moves first. For rows 2 and 3, 3 goes to 4 and then 2 to 3,
        // so both advance in order; starting with 2 would push row 3 up and then carry the same
        // child on to 4.
        for (int r : sortedRows(from, true)) {
            if (r >= 0 && r < children.size() - 1)
                children.move(r, r + 1);
        }
    } else if (a > b) {
        // Going up mirrors this: the lowest row moves first, and a row already at 0 stays.
        for (int r : sortedRows(from, false)) {
            if (r > 0 && r < children.size())
                children.move(r, r - 1);
        }
    }
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    // A selection model whose view has gone is not touched.
    if (!selection || !m_lSelections.contains(selection) || selection->model() != this)
        return;
    // The selection follows the moved rows to their new places, so that the same rows can be moved
    // again at once.
    selection->clearSelection();
    for (const QModelIndex& place : to) {
        if (place.row() >= 0 && place.row() < rowCount())
            selection->select(index(place.row(), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}
