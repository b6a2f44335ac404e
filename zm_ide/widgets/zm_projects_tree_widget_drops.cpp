// Drops of links onto the project tree: an element dragged out of another tree view of this
// process (a variable, tag, system variable or program variable) is linked to the element it is
// dropped on, at both ends. A row dragged out of the property sheet (a property, item or event
// parameter of a screen or screen item) is linked by the sheet, which records the step on the
// undo stack of the screen that shows the row's element.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_ide_services.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <optional>

namespace {

using T = ZMElementType;

// The formats the tree takes, in the order they are looked for.
constexpr const char* kTreeFormats[] = {
    zm_mime::kScreenElementProperty, zm_mime::kScreenElementItem, zm_mime::kScreenProperty,
    zm_mime::kScreenElementEvent,    zm_mime::kScreenVariable,    zm_mime::kProgramStVariable,
    zm_mime::kProgramFbdVariable,    zm_mime::kProgramVariable,   zm_mime::kDriverTag};

bool takesAnyDrop(T type)
{
    switch (type) {
    case T::Screen:
    case T::Program_ST:
    case T::Program_ST_Variable:
    case T::Program_FBD:
    case T::Program_FBD_Variable:
    case T::Channel:
    case T::Read_Write_Driver_Tag:
    case T::Modbus_Failure:
    case T::Modbus_Error:
    case T::Modbus_Register:
    case T::Generator:
    case T::Generator0:
    case T::Generator1:
    case T::Generator2:
    case T::Generator3:
    case T::Sys_Var_System:
    case T::Sys_Var_DateTime:
    case T::Sys_Var_Message:
    case T::SQL_Database:
        return true;
    default:
        return false;
    }
}

// A screen variable takes the variables and properties of its own screen, and program
// variables, driver tags and screen properties from anywhere.
bool screenVariableTakes(const ZMCoreBaseElement* target, const ZMMimeData& record,
                         const QString& format)
{
    const ZMCoreBaseElement* screen = target->GetParent();
    if (screen->GetType() == T::Screen && screen->GetID() == long(record.ParentId))
        return true;
    return format == QLatin1String(zm_mime::kProgramStVariable) ||
           format == QLatin1String(zm_mime::kProgramFbdVariable) ||
           format == QLatin1String(zm_mime::kDriverTag) ||
           format == QLatin1String(zm_mime::kScreenProperty);
}

struct Directions
{
    CZMDirection target;
    CZMDirection source;
};

// The property sheet when the record comes from it (it names a sheet widget).
IZMElementPropertiesWidget* sheetOf(const ZMMimeData& record)
{
    return record.Widget ? ZMCoreIDEServices::PropertiesWidget() : nullptr;
}

std::optional<Directions> directionsOf(std::int32_t code)
{
    if (code == 0)
        return Directions{tdOUT, tdIN};
    if (code == 1 || code == 3)
        return Directions{tdIN, tdOUT};
    return std::nullopt;
}

} // namespace

bool ZMProjectsTreeWidget::enableDragEnterEvent(QDropEvent* event, bool read)
{
    const QMimeData* data = event->mimeData();
    if (!data)
        return false;
    bool known = false;
    for (const char* format : kTreeFormats)
        known = known || data->hasFormat(QLatin1String(format));
    if (!known)
        return false;
    if (read) {
        m_sDragFormat = data->formats().value(0);
        const std::optional<ZMMimeData> record = ZMMimeData::FromBytes(data->data(m_sDragFormat));
        if (!record)
            return false;
        m_DragRecord = *record;
    }
    // Only an element of the open project, or a row the property sheet shows, dragged in this
    // process, can be linked: a record from another process or of an element that is gone
    // names nothing here.
    if (const IZMElementPropertiesWidget* sheet = sheetOf(m_DragRecord))
        return sheet->ShowsDraggedRow(m_DragRecord);
    if (!m_DragRecord.ResolveElement())
        return false;
    return m_DragRecord.SourceWidget != static_cast<QWidget*>(this);
}

bool ZMProjectsTreeWidget::enableDragMoveEvent(QDropEvent* event, const QPoint& pos)
{
    if (!enableDragEnterEvent(event, false) || !m_pProjectsTreeModel)
        return false;
    const QModelIndex index = m_pTreeView->indexAt(pos);
    if (!index.isValid())
        return false;
    ZMCoreBaseElement* target = m_pProjectsTreeModel->Get(index);
    if (!target || target->GetID() == long(m_DragRecord.Id) || !target->GetParent())
        return false;
    if (target->GetType() == T::Screen_Variable)
        return screenVariableTakes(target, m_DragRecord, m_sDragFormat);
    return takesAnyDrop(target->GetType());
}

void ZMProjectsTreeWidget::dropAt(QDropEvent* event, const QPoint& pos)
{
    const QModelIndex index = m_pTreeView->indexAt(pos);
    ZMCoreBaseElement* target =
        index.isValid() && m_pProjectsTreeModel ? m_pProjectsTreeModel->Get(index) : nullptr;
    auto* targetLinks = dynamic_cast<IZMCoreElementLinksInterface*>(target);
    if (IZMElementPropertiesWidget* sheet = sheetOf(m_DragRecord)) {
        if (!targetLinks || !sheet->LinkDraggedRow(m_DragRecord, target)) {
            event->ignore();
            return;
        }
        targetLinks->Repaint();
        linked(event);
        return;
    }
    ZMCoreBaseElement* source = m_DragRecord.ResolveElement();
    auto* sourceLinks = dynamic_cast<IZMCoreElementLinksInterface*>(source);
    const std::optional<Directions> directions = directionsOf(m_DragRecord.Direction);
    if (!targetLinks || !sourceLinks || !directions) {
        event->ignore();
        return;
    }
    const ZMLinkType type =
        m_DragRecord.LinkType == 0 ? ZMLinkType::element_link : ZMLinkType(m_DragRecord.LinkType);
    const bool isEvent = m_sDragFormat == QLatin1String(zm_mime::kScreenElementEvent);
    const QString subname = m_DragRecord.NameText();
    if (!targetLinks->AddLink(long(m_DragRecord.Id), type, directions->target,
                              targetLinks->GetDimension(), isEvent, subname, QString(), false)) {
        event->ignore();
        return;
    }
    if (!sourceLinks->AddLink(target->GetID(), type, directions->source,
                              CZMDataDimension(m_DragRecord.Dimension), false, subname, QString(),
                              false)) {
        // A link lives at both ends or not at all.
        targetLinks->RemoveLink(long(m_DragRecord.Id), subname);
        event->ignore();
        return;
    }
    targetLinks->Repaint();
    sourceLinks->Repaint();
    linked(event);
}

void ZMProjectsTreeWidget::linked(QDropEvent* event)
{
    m_pTreeView->viewport()->update();
    if (m_pCore)
        m_pCore->SetModified(true);
    event->acceptProposedAction();
}

void ZMProjectsTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (enableDragEnterEvent(event, true))
        event->acceptProposedAction();
}

void ZMProjectsTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    event->setAccepted(
        enableDragMoveEvent(event, m_pTreeView->viewport()->mapFrom(this, event->pos())));
}

void ZMProjectsTreeWidget::dragLeaveEvent(QDragLeaveEvent*) {}

void ZMProjectsTreeWidget::dropEvent(QDropEvent* event)
{
    dropAt(event, m_pTreeView->viewport()->mapFrom(this, event->pos()));
}
