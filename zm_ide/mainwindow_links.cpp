// The main window's part of links in the project tree: starting the drag of a tree element (its
// drag record) and deleting links chosen in the tree's "Delete connections" menu.

#include "zm_ide/mainwindow.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_driver_family.h"
#include "core/base/zm_mime_data.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/widgets/zm_link_deletion.h"

#include <QDrag>
#include <QMimeData>

namespace {

using T = ZMElementType;

// The drag format of each kind that can be dragged out of the tree; null for the others.
const char* dragFormat(T type)
{
    if (IsDriverFamilyValue(type))
        return zm_mime::kDriverTag;
    switch (type) {
    case T::Screen:
        return zm_mime::kScreen;
    case T::Screen_Variable:
        return zm_mime::kScreenVariable;
    case T::Program_ST_Variable:
        return zm_mime::kProgramStVariable;
    case T::Program_FBD_Variable:
        return zm_mime::kProgramFbdVariable;
    case T::Channel:
    case T::Sys_Var_System:
    case T::Sys_Var_DateTime:
    case T::Sys_Var_Message:
        return zm_mime::kProgramVariable;
    default:
        return nullptr;
    }
}

} // namespace

QMimeData* MainWindow::DragDataOf(QWidget* source, ZMCoreBaseElement* element)
{
    ZM_ASSERT(element && "zm_ide/mainwindow: nothing to drag");
    const char* format = element ? dragFormat(element->GetType()) : nullptr;
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    if (!format || !links)
        return nullptr;
    const CZMDirection direction = element->GetType() == T::Screen ? links->GetDirection() : tdBOTH;
    ZMMimeData record(nullptr, nullptr, element->GetParentID(), element->GetID(),
                      element->GetName(), ZMLinkType::undefined, direction, links->GetDimension(),
                      QString(), ZMEventAction(0), nullptr);
    record.Element = element;
    record.SourceWidget = source;
    auto* data = new QMimeData;
    data->setData(QLatin1String(format), record.ToBytes());
    return data;
}

void MainWindow::OnWantDropElement(QWidget* sender, ZMCoreBaseElement* element,
                                   Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::NoModifier)
        OnDropElement(sender, element);
    else if (modifiers == Qt::ControlModifier)
        OnCtrlDropElement(sender, element);
}

void MainWindow::OnDropElement(QWidget* sender, ZMCoreBaseElement* element)
{
    QMimeData* data = DragDataOf(sender, element);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void MainWindow::OnWantDeleteLink(ZMCoreBaseElement* element, Zm::int32_t index)
{
    if (!m_pZMCore || !element)
        return;
    zm_links::DeleteLinks(m_pZMCore, element, index);
}
