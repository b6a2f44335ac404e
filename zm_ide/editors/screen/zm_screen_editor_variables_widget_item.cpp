/*
 * Paints one variable row, answers tool tips for its link icons, starts drags from it and turns
 * drops on it into links. Painting also stores where the link icons were placed, and the tool tips
 * are looked up in those rectangles. A drop passes through the same check as the drag's entry,
 * which keeps the matched format and the decoded record in the row. The format then decides the
 * path: property sheet rows go to the sheet, which links both ends itself, while project elements
 * are linked here at both ends and recorded as one undo step.
 */
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_item.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_variables_panel_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_undo.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QFontMetrics>
#include <QVariant>

#include <cmath>

namespace {

// What a row links by a drop, in the order a drag's data is asked for them: rows of the property
// sheet first, then project elements.
const QStringList& dropFormats()
{
    // The order matters twice: the first format a drag offers wins, and isSheetFormat tells the
    // two groups apart by position.
    static const QStringList formats{QLatin1String(zm_mime::kScreenElementProperty),
                                     QLatin1String(zm_mime::kScreenElementItem),
                                     QLatin1String(zm_mime::kScreenProperty),
                                     QLatin1String(zm_mime::kScreenElementEvent),
                                     QLatin1String(zm_mime::kDriverTag),
                                     QLatin1String(zm_mime::kScreen),
                                     QLatin1String(zm_mime::kProgramStVariable),
                                     QLatin1String(zm_mime::kProgramFbdVariable),
                                     QLatin1String(zm_mime::kProgramVariable)};
    return formats;
}

bool isSheetFormat(const QString& format)
{
    // Positions 0 to 3 are the sheet's formats, so a sheet format added to the list must go before
    // the project ones and raise this 4. Pass only listed formats: indexOf gives -1 for others,
    // which is also below 4.
    return dropFormats().indexOf(format) < 4;
}

// Rows of a screen item (properties, items, events) link only to the item's own screen.
bool needsOwnScreen(const QString& format)
{
    // A property of the screen itself is the one sheet format exempt from the parent check, so
    // positions 0, 1 and 3 need the same screen.
    return format != QLatin1String(zm_mime::kScreenProperty) && isSheetFormat(format);
}

constexpr int kNameLeft = 40;
constexpr int kIconGap = 5;

} // namespace

// The row is not usable until setHolder has been called: paint and dragRecord assert the variable,
// while tool tips, drags and drops do nothing without it. The project and the undo stack are set
// separately too.
ZMScreenEditorVariablesWidgetItem::ZMScreenEditorVariablesWidgetItem(
    const QString& name, CZMDirection direction, ZMScreenEditorVariablesWidget* panel)
    : m_sName(name), m_eDirection(direction), m_pPanel(panel)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

QRectF ZMScreenEditorVariablesWidgetItem::boundingRect() const
{
    // The row spans the scene's width. Outside a scene, or in an empty one, it keeps a width of 1
    // so that the rectangle is never empty.
    const qreal width = scene() ? std::max<qreal>(scene()->sceneRect().width(), 1.0) : 1.0;
    return QRectF(0, 0, width, kRowHeight);
}

// The row as the programs' panels paint theirs: direction picture, name, link pictures, in the
// development environment's own colours.
void ZMScreenEditorVariablesWidgetItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                              QWidget*)
{
    namespace panel = zm_variables_panel;
    ZM_ASSERT(m_pHolder);
    const panel::RowColours colours = panel::Colours(isSelected());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF row = boundingRect();
    painter->setPen(QPen(colours.outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(colours.fill);
    painter->drawRect(row);
    painter->drawPixmap(QPointF(row.left() + 2, row.top() + 2),
                        panel::DirectionPicture(m_eDirection));
    painter->setPen(colours.text);
    QRectF rest = row.adjusted(kNameLeft, 0, 0, 0);
    painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sName);
    // Both rectangles are emptied at each paint, so an icon no longer drawn after its link was
    // deleted leaves no spot that still shows a tool tip.
    m_InRect = QRectF();
    m_OutRect = QRectF();
    ZMLinkBase& links = m_pHolder->GetSettings().GetLinks();
    if (links.IsLinks()) {
        // Icons start behind the name: with a name 60 pixels wide, at 40 + 60 + 5 = 105.
        rest.setLeft(rest.left() + QFontMetrics(QApplication::font()).horizontalAdvance(m_sName) +
                     kIconGap);
        if (links.IsLinks_IN())
            m_InRect = panel::PlaceIcon(painter, panel::Picture(panel::RowPicture::LinkIn), rest);
        if (links.IsLinks_OUT())
            m_OutRect = panel::PlaceIcon(painter, panel::Picture(panel::RowPicture::LinkOut), rest);
    }
    painter->restore();
}

QString ZMScreenEditorVariablesWidgetItem::toolTipAt(const QPointF& pos) const
{
    if (!m_pHolder || !m_pHolder->GetSettings().GetLinks().IsLinks())
        return QString();
    // The rectangles date from the last paint; before the first one their width is 0 and no tip is
    // given.
    if (m_InRect.width() > 0 && m_InRect.contains(pos))
        return m_pHolder->GetToolTip(true, tdIN);
    if (m_OutRect.width() > 0 && m_OutRect.contains(pos))
        return m_pHolder->GetToolTip(true, tdOUT);
    return QString();
}

void ZMScreenEditorVariablesWidgetItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // The tip depends on the icon under the pointer, so it is worked out anew at each move; the
    // rest of the row gives an empty one.
    const QString tip = toolTipAt(event->pos());
    if (tip != toolTip())
        setToolTip(tip);
}

void ZMScreenEditorVariablesWidgetItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setToolTip(QString());
}

void ZMScreenEditorVariablesWidgetItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setToolTip(QString());
}

void ZMScreenEditorVariablesWidgetItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A right press on a selected row keeps a selection of several rows for the context menu;
    // on another row it selects that row alone, so that the menu's entries act on it.
    if (event->button() == Qt::RightButton) {
        if (!isSelected() && (flags() & ItemIsSelectable)) {
            if (QGraphicsScene* shown = scene())
                shown->clearSelection();
            setSelected(true);
        }
        // Leaving out the base class keeps the event accepted. The base class ignores a right
        // press, and the scene may clear the selection for a press that no item takes.
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

QByteArray ZMScreenEditorVariablesWidgetItem::dragRecord() const
{
    ZM_ASSERT(m_pHolder);
    ZMMimeData record(nullptr, nullptr, m_pHolder->GetParentID(), m_pHolder->GetID(),
                      m_pHolder->GetName(), ZMLinkType(0), CZMDirection(3),
                      m_pHolder->GetDimension(), QString(), ZMEventAction(0), m_pUndoRedo);
    // The pointer means something only inside this process; the ids in the record identify the
    // variable as well.
    record.Element = m_pHolder;
    return record.ToBytes();
}

void ZMScreenEditorVariablesWidgetItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pHolder)
        return;
    // The comparison is exact, so Ctrl together with Shift starts an ordinary drag. The request
    // goes out without waiting for the drag distance, and its widget is null because the panel's
    // slot puts itself in.
    if (event->modifiers() == Qt::ControlModifier) {
        emit onCtrlDropElement(nullptr, m_pHolder, m_pHolder->GetDimension());
        return;
    }
    const QPointF moved = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    // This is the straight distance: with a start distance of 10, a move by 6 and 7 pixels (about
    // 9.2) does not start a drag yet.
    if (std::hypot(moved.x(), moved.y()) < QApplication::startDragDistance())
        return;
    auto* data = new QMimeData();
    data->setData(QLatin1String(zm_mime::kScreenVariable), dragRecord());
    auto* drag = new QDrag(event->widget());
    drag->setMimeData(data);
    // exec returns only when the drag has ended and handles events meanwhile, the drop included.
    // It is the last statement so that nothing here relies on the row's state afterwards.
    drag->exec(Qt::MoveAction);
}

bool ZMScreenEditorVariablesWidgetItem::enableDragEnterEvent(const QMimeData* data)
{
    if (!m_pHolder || !data)
        return false;
    for (const QString& format : dropFormats()) {
        if (!data->hasFormat(format))
            continue;
        std::optional<ZMMimeData> record = ZMMimeData::FromBytes(data->data(format));
        // The first format found decides: a record that cannot be decoded refuses the drag, and
        // later formats are not tried.
        if (!record || record->Id == m_pHolder->GetID())
            return false;
        if (needsOwnScreen(format) && record->ParentId != m_pHolder->GetParentID())
            return false;
        // Format and record change only on acceptance, and together, so dropData can rely on them
        // belonging to each other.
        m_sDragType = format;
        m_Record = *record;
        return true;
    }
    return false;
}

void ZMScreenEditorVariablesWidgetItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    if (enableDragEnterEvent(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZMScreenEditorVariablesWidgetItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (dropData(event->mimeData()))
        event->acceptProposedAction();
}

bool ZMScreenEditorVariablesWidgetItem::dropData(const QMimeData* data)
{
    // The check runs again on the drop's own data, so m_Record does not depend on an earlier enter
    // event.
    if (!enableDragEnterEvent(data) || !m_pZMCore)
        return false;
    if (isSheetFormat(m_sDragType))
        return dropSheetRow();
    // The registry vouches for the dragged element; one it does not know is not linked.
    ZMCoreBaseElement* far = m_Record.ResolveElement();
    // The cast of a null pointer gives null, so the test below covers an unknown element as well
    // as one without links.
    auto* farLinks = dynamic_cast<IZMCoreElementLinksInterface*>(far);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(m_pHolder->GetParent());
    if (!farLinks || !screen)
        return false;
    // The undo step gets the variable's index among the screen's children, not its pointer.
    const int variableIndex = screen->IndexOf(m_pHolder);
    ZM_ASSERT(variableIndex >= 0);
    ZMLinkBase& own = m_pHolder->GetSettings().GetLinks();
    // The records are copied before AddLink changes them; this copy is the undo step's earlier
    // state.
    QList<LinkRecord> before = own.GetLinkRecords();
    // A record without a link type (0) is linked as type 3; other values are taken as they are.
    const ZMLinkType kind = m_Record.LinkType == 0 ? ZMLinkType(3) : ZMLinkType(m_Record.LinkType);
    // A source that only gives (direction 0) feeds the variable; anything else takes from it.
    const bool feeds = m_Record.Direction != 0;
    const CZMDirection variableDirection = feeds ? tdIN : tdOUT;
    const CZMDirection farDirection = feeds ? tdOUT : tdIN;
    const auto dimension = CZMDataDimension(m_Record.Dimension);
    const QString name = m_Record.NameText();
    // The variable's end is made first: if it is refused, the far element has not been touched and
    // no step is recorded.
    if (!m_pHolder->AddLink(far->GetID(), kind, variableDirection, dimension, false, name,
                            QString(), false))
        return false;
    farLinks->AddLink(m_pHolder->GetID(), kind, farDirection, dimension, false, name, QString(),
                      false);
    farLinks->Repaint();
    update();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    m_pZMCore->SetModified(true);
    // Read only after both ends exist, since CompleteFarEnds works on the far ends. The step
    // receives the whole lists from before and after, not just the new link.
    QList<LinkRecord> after = own.GetLinkRecords();
    zm_screen_variable_links::CompleteFarEnds(after);
    zm_screen_variable_links::CompleteFarEnds(before);
    // Without a stack the link still stands, but no step is recorded for it.
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(new ZMUndoScreenItemAddingLink2(screen, variableIndex, m_pPanel,
                                                             before, after, m_pZMCore));
    return true;
}

bool ZMScreenEditorVariablesWidgetItem::dropSheetRow()
{
    // The sheet makes both ends and records the step on the stack of the screen showing the
    // row's element; it vouches for the record's row before it touches it.
    IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget();
    // Relies on dropData having filled m_Record and checked m_pZMCore. When the sheet is missing
    // or declines, the project is not marked as modified.
    if (!sheet || !sheet->LinkDraggedRow(m_Record, m_pHolder))
        return false;
    m_pHolder->Repaint();
    update();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    m_pZMCore->SetModified(true);
    return true;
}
