// Drops of links onto the project tree: an element dragged out of another tree view of this
// process (a variable, tag, system variable or program variable) is linked to the element it is
// dropped on, at both ends, the value flowing from the end that gives it to the end that takes
// it (a program's input takes, whichever way it was dragged). A row dragged out of the property
// sheet (a property, item or event parameter of a screen or screen item) is linked by the sheet,
// which records the step on the undo stack of the screen that shows the row's element; an
// action's row that passes its value is refused, saying why, on an element that only gives
// values (an input tag, a generator), which would never take it.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_missing_links.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_driver_family.h"
#include "zm_ide/dialogs/zm_link_roles.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widgets/zm_link_deletion.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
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
    if (IsDriverFamilyValue(type))
        return true;
    switch (type) {
    case T::Screen:
    case T::Program_ST:
    case T::Program_ST_Variable:
    case T::Program_FBD:
    case T::Program_FBD_Variable:
    case T::Channel:
    case T::Sys_Var_System:
    case T::Sys_Var_DateTime:
    case T::Sys_Var_Message:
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

// The property sheet when the record comes from it (it names a sheet widget).
IZMElementPropertiesWidget* sheetOf(const ZMMimeData& record)
{
    return record.Widget ? ZMCoreIDEServices::PropertiesWidget() : nullptr;
}

// The two ends of a tree drag's link: the value flows from giver to receiver.
struct Ends
{
    ZMCoreBaseElement* giver = nullptr;
    ZMCoreBaseElement* receiver = nullptr;
};

// An input of an ST or FBD program: it takes its value from the project into the program.
bool isProgramInput(ZMCoreBaseElement* element)
{
    const bool programVariable = element && (element->GetType() == T::Program_ST_Variable ||
                                             element->GetType() == T::Program_FBD_Variable);
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    return programVariable && links && links->GetDirection() == tdIN;
}

std::optional<Ends> endsOf(ZMCoreBaseElement* dragged, ZMCoreBaseElement* target)
{
    using zm_link_roles::Source;
    // A program's input dropped on a variable, or the variable on it, takes the variable's
    // value: which of them was dragged does not matter.
    if (isProgramInput(dragged) != isProgramInput(target)) {
        ZMCoreBaseElement* input = isProgramInput(dragged) ? dragged : target;
        ZMCoreBaseElement* other = input == dragged ? target : dragged;
        if (zm_link_roles::Of(other).gives)
            return Ends{other, input};
    }
    switch (zm_link_roles::SourceOf(zm_link_roles::Of(dragged), zm_link_roles::Of(target))) {
    case Source::Dragged:
        return Ends{dragged, target};
    case Source::Target:
        return Ends{target, dragged};
    case Source::None:
        break;
    }
    return std::nullopt;
}

bool takesFrom(ZMCoreBaseElement* receiver, const ZMCoreBaseElement* giver)
{
    const QList<LinkRecord> incoming = zm_link_roles::Incoming(receiver);
    return std::any_of(incoming.begin(), incoming.end(), [giver](const LinkRecord& record) {
        return record.external_id == giver->GetID();
    });
}

// The direction codes a drag record may carry; which way the value flows is the ends' matter.
bool knownDirection(std::int32_t code)
{
    return code == 0 || code == 1 || code == 3;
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
        return refuse(tr("The dragged element is not in the open project."));
    if (m_DragRecord.SourceWidget == static_cast<QWidget*>(this))
        return refuse(tr("Drop it on the other pane of the project tree: a pane does not link "
                         "what is dragged out of itself."));
    return take();
}

bool ZMProjectsTreeWidget::enableDragMoveEvent(QDropEvent* event, const QPoint& pos)
{
    if (!enableDragEnterEvent(event, false) || !m_pProjectsTreeModel)
        return false;
    const QModelIndex index = m_pTreeView->indexAt(pos);
    if (!index.isValid())
        return false;
    ZMCoreBaseElement* target = m_pProjectsTreeModel->Get(index);
    if (!target || !target->GetParent())
        return refuse(QString());
    const QString name = target->GetName();
    if (target->GetID() == long(m_DragRecord.Id))
        return refuse(tr("\"%1\" cannot be linked to itself.").arg(name));
    if (target->GetType() == T::Screen_Variable) {
        if (!screenVariableTakes(target, m_DragRecord, m_sDragFormat))
            return refuse(tr("The screen variable \"%1\" takes no link of this kind.").arg(name));
    } else if (!takesAnyDrop(target->GetType())) {
        return refuse(tr("\"%1\" takes no links: drop it on a variable, tag, generator, program "
                         "or screen.")
                          .arg(name));
    }
    if (sheetOf(m_DragRecord)) {
        // An action's row that passes its value (the sheet links it so) needs an end that takes.
        const bool passes = m_sDragFormat == QLatin1String(zm_mime::kScreenElementEvent) &&
                            m_DragRecord.Direction != tdIN;
        const QString why = passes
                                ? zm_link_roles::OnlyGivesRefusal(
                                      target, tr("the value the dragged action passes"),
                                      tr("drop it on a variable or an output tag, which takes it."))
                                : QString();
        return why.isEmpty() ? take() : refuse(why);
    }
    ZMCoreBaseElement* dragged = m_DragRecord.ResolveElement();
    const std::optional<Ends> ends = endsOf(dragged, target);
    if (ends && takesFrom(ends->receiver, ends->giver))
        return refuse(tr("\"%1\" already takes its value from \"%2\".")
                          .arg(ends->receiver->GetName(), ends->giver->GetName()));
    if (!ends)
        return refuse(tr("Neither \"%1\" nor \"%2\" can take a value: both only give one, so a "
                         "link between them would never carry anything.")
                          .arg(dragged->GetName(), name));
    return take();
}

bool ZMProjectsTreeWidget::refuse(const QString& why)
{
    if (why != m_sDropRefusal)
        zm_drops::ShowRefusal(this, why);
    m_sDropRefusal = why;
    return false;
}

bool ZMProjectsTreeWidget::take()
{
    zm_drops::ClearRefusal(this);
    m_sDropRefusal.clear();
    return true;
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
    if (!targetLinks || !knownDirection(m_DragRecord.Direction) ||
        !linkElements(m_DragRecord.ResolveElement(), target)) {
        event->ignore();
        return;
    }
    linked(event);
}

bool ZMProjectsTreeWidget::linkElements(ZMCoreBaseElement* dragged, ZMCoreBaseElement* target)
{
    const std::optional<Ends> ends = endsOf(dragged, target);
    auto* draggedLinks = dynamic_cast<IZMCoreElementLinksInterface*>(dragged);
    auto* targetLinks = dynamic_cast<IZMCoreElementLinksInterface*>(target);
    if (!ends || !draggedLinks || !targetLinks || takesFrom(ends->receiver, ends->giver) ||
        !replaceSources(ends->receiver, ends->giver))
        return false;
    const ZMLinkType type =
        m_DragRecord.LinkType == 0 ? ZMLinkType::element_link : ZMLinkType(m_DragRecord.LinkType);
    // Both halves name the end the value comes from.
    const QString subname = ends->giver->GetName();
    const auto half = [&](IZMCoreElementLinksInterface* end, ZMCoreBaseElement* far) {
        const CZMDirection direction = far == ends->giver ? tdIN : tdOUT;
        return end->AddLink(far->GetID(), type, direction, end->GetDimension(), false, subname,
                            QString(), false);
    };
    if (!half(targetLinks, dragged))
        return false;
    if (!half(draggedLinks, target)) {
        // A link lives at both ends or not at all.
        targetLinks->RemoveLink(dragged->GetID(), subname);
        return false;
    }
    targetLinks->Repaint();
    draggedLinks->Repaint();
    return true;
}

bool ZMProjectsTreeWidget::replaceSources(ZMCoreBaseElement* receiver, ZMCoreBaseElement* giver)
{
    if (!zm_link_roles::HoldsValue(receiver) || !m_pCore)
        return true;
    QStringList others;
    for (const LinkRecord& record : zm_link_roles::Incoming(receiver)) {
        const ZMCoreBaseElement* far = ZMCoreIDContainer::instance()->Find(record.external_id);
        others << QStringLiteral("\"%1\"").arg(far ? far->GetName()
                                                   : zm_core_links::FarIdText(record));
    }
    if (others.isEmpty())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Replace the link"),
        tr("\"%1\" already takes its value from %2, and a value has one source. Replace that "
           "link with the one from \"%3\"?")
            .arg(receiver->GetName(), others.join(QStringLiteral(", ")), giver->GetName()),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return false;
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(receiver);
    const QList<LinkRecord>& records = links->GetLinks().GetLinkRecords();
    for (int i = records.size() - 1; i >= 0; --i) {
        const LinkRecord& record = records.at(i);
        if (record.direction == tdIN && !record.is_event)
            zm_links::DeleteLinks(m_pCore, receiver, i);
    }
    return true;
}

void ZMProjectsTreeWidget::linked(QDropEvent* event)
{
    zm_drops::ClearRefusal(this);
    m_pTreeView->viewport()->update();
    if (m_pCore)
        m_pCore->SetModified(true);
    event->acceptProposedAction();
}

void ZMProjectsTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_sDropRefusal.clear();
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
