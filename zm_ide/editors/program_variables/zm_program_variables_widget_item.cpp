/*
 * Draws one variable row of a program's variables panel and turns drags between rows, driver tags,
 * screens and property sheets into links. A dragged row writes a record of its variable. A row
 * under a drag reads such a record, keeps it and refuses what could not be linked, and a drop
 * repeats that check before it links. The direction is settled once, by DirectionsFor, and the
 * later steps follow from it: the dimension check, the replacing of a receiver's old source, and
 * the writing of the two halves of the link. The row holds its variable by pointer, and painting,
 * tool tips and drags need that pointer set first.
 */
#include "zm_ide/editors/program_variables/zm_program_variables_widget_item.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_missing_links.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_ide/dialogs/zm_link_roles.h"
#include "zm_ide/editor_base/zm_program_variable_links.h"
#include "zm_ide/editor_base/izm_property_sheet_rows.h"
#include "zm_ide/editor_base/zm_variables_panel_view.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QDrag>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <initializer_list>
#include <iterator>

namespace {

// Names as the row's texts quote them: "A", "B".
QString quoted(const QStringList& names)
{
    // The joining text closes one quote and opens the next, so only the outermost pair is added
    // here. An empty list would still give a pair of quotes, which is why SourcesText returns
    // before calling this when there are no sources.
    return QStringLiteral("\"%1\"").arg(names.join(QStringLiteral("\", \"")));
}

// The sources of a variable that takes from more than one, readable on the light and the dark
// row colours.
const QColor kManySourcesColour(220, 40, 40);

// The formats a row takes, in the order they are looked for.
constexpr const char* kRowFormats[] = {
    zm_mime::kScreenElementProperty, zm_mime::kScreenElementItem, zm_mime::kScreenProperty,
    zm_mime::kScreenElementEvent,    zm_mime::kDriverTag,         zm_mime::kScreen,
    zm_mime::kScreenVariable,        zm_mime::kProgramStVariable, zm_mime::kProgramFbdVariable,
    zm_mime::kProgramVariable};

bool offersAny(const QMimeData* data, std::initializer_list<const char*> formats)
{
    for (const char* format : formats)
        if (data->hasFormat(QLatin1String(format)))
            return true;
    return false;
}

// The property sheet the record names, when it is this program's own one.
IZMPropertySheetRows* propertySheetOf(const ZMMimeData& record)
{
    // The widget address in the record is only compared with the sheet in use now, not followed. A
    // record naming another widget gives null, and LinkKeptRecord then looks for an element
    // instead.
    IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget();
    auto* rows = dynamic_cast<IZMPropertySheetRows*>(sheet);
    return rows && dynamic_cast<QWidget*>(rows) == record.Widget ? rows : nullptr;
}

QString dimensionName(CZMDataDimension dimension)
{
    // The place in the table is the number of the dimension, so the names must stay in the order
    // of the enumeration. Number 4 reads "INT"; a number outside the table, such as 14, is shown
    // as digits instead of reading past the end.
    static const char* const kNames[] = {"BIT",  "BOOL",  "SINT",   "USINT", "INT",
                                         "UINT", "DINT",  "UDINT",  "LINT",  "ULINT",
                                         "REAL", "LREAL", "STRING", "COLOR"};
    const int n = int(dimension);
    return n >= 0 && n < int(std::size(kNames)) ? QLatin1String(kNames[n]) : QString::number(n);
}

QString translated(const char* text)
{
    // The context is written out because a class template cannot have Q_OBJECT and a tr() of its
    // own. Both kinds of row therefore share one set of translations, and renaming the context
    // would lose them.
    return QCoreApplication::translate("ZMProgramVariablesWidgetItem", text);
}

// The variable's link to a value of another dimension: converted number by number at run time,
// which a reader of the link should know of.
QString conversionText(const QString& from, CZMDataDimension fromDimension, const QString& to,
                       CZMDataDimension toDimension)
{
    // All four texts go into one arg() call, which fills the places in a single pass. With chained
    // calls, a variable whose name contains "%2" would have that part replaced too.
    return translated("\"%1\" (%2) to \"%3\" (%4): the value is converted at run time.")
        .arg(from, dimensionName(fromDimension), to, dimensionName(toDimension));
}

// Shows text on the status line of the main window the item is shown in, when there is one.
void showOnStatusLine(const QGraphicsScene* scene, const QString& text)
{
    const QList<QGraphicsView*> views = scene ? scene->views() : QList<QGraphicsView*>();
    // A scene can be shown in several views; the window of the first one is taken. With no scene,
    // no view, or a window that is not a QMainWindow, the text is dropped silently. It stays for
    // 10000 ms, that is ten seconds.
    auto* window = views.isEmpty() ? nullptr : qobject_cast<QMainWindow*>(views.first()->window());
    if (window)
        window->statusBar()->showMessage(text, 10000);
}

// The proposed action alone does not accept a scene's drag event: the view and the scene read
// its accepted flag, so a refusal has to say so too.
void takeOrRefuse(QGraphicsSceneDragDropEvent* event, bool take)
{
    if (take)
        event->acceptProposedAction();
    event->setAccepted(take);
}

} // namespace

namespace zm_program_links {

// Gives both ends of a link as seen from the row: own is the row's half, far the other end's, and
// the two are opposite in each valid answer. A tdBOTH record from a driver tag dropped on an
// output row gives own tdOUT and far tdIN, so the tag takes the value. The same record from
// another program variable skips the first case and gives own tdIN and far tdOUT, whatever the
// direction of the row.
LinkHalves DirectionsFor(std::int32_t recordDirection, CZMDirection row, bool fromProgramVariable)
{
    // A far end that goes either way follows the row it is dropped on: an input row takes the
    // far value, an output row gives its own. A program's variable dragged onto another feeds
    // it, so that one drag reads one way in both panels.
    if (recordDirection == tdBOTH && !fromProgramVariable && (row == tdIN || row == tdOUT))
        return {true, row, row == tdIN ? tdOUT : tdIN};
    // 1 or 3: the far end gives values; 0: it takes them; anything else names no direction.
    if (recordDirection == tdOUT || recordDirection == tdBOTH)
        return {true, tdIN, tdOUT};
    if (recordDirection == tdIN)
        return {true, tdOUT, tdIN};
    // Callers have to test valid before they read own or far.
    return {};
}

// The order of the tests matters: two texts are Same and may be linked, although neither is a
// number. An INT with a REAL is Converted, and an INT with a STRING is Impossible.
DimensionFit FitOf(CZMDataDimension own, CZMDataDimension far)
{
    if (own == far)
        return DimensionFit::Same;
    // The runtime carries numbers only: a text or a colour never reaches another kind.
    if (isNumericDimension(own) && isNumericDimension(far))
        return DimensionFit::Converted;
    return DimensionFit::Impossible;
}

QStringList SourceNames(const ZMLinkBase& links)
{
    QStringList names;
    for (const LinkRecord& record : links.GetLinkRecords()) {
        // Only incoming value links count as sources; outgoing links and events say nothing about
        // where the value comes from.
        if (record.direction != tdIN || record.is_event)
            continue;
        // While no id container exists, or when it does not know the id, the source is still
        // listed, by a text made from the record, so that a broken link stays visible.
        const ZMCoreBaseElement* far = ZMCoreIDContainer::isInstance()
                                           ? ZMCoreIDContainer::instance()->Find(record.external_id)
                                           : nullptr;
        const QString name = far ? far->GetName() : zm_core_links::FarIdText(record);
        // Several links from far ends of the same name give one entry, so the size of the result
        // counts different names, not links.
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString SourcesText(const QStringList& sources)
{
    if (sources.isEmpty())
        return QString();
    if (sources.size() == 1)
        return translated("from %1").arg(quoted(sources));
    return translated("from %1: a value has one source, delete the others with \"Delete "
                      "connections\"")
        .arg(quoted(sources));
}

} // namespace zm_program_links

// The drag format is kept as a pointer, not copied, so it must outlive the row, as the zm_mime
// constants do. The variable is not set here, and it has to be before the row is first painted.
template <class Settings>
ZMProgramVariablesWidgetItem<Settings>::ZMProgramVariablesWidgetItem(const QString& name,
                                                                     CZMDirection direction,
                                                                     const char* dragFormat)
    : m_sName(name), m_eDirection(direction), m_pDragFormat(dragFormat)
{
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    // A press and move on the row has to start a drag of the variable, not shift the row within
    // the list.
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

template <class Settings> QRectF ZMProgramVariablesWidgetItem<Settings>::boundingRect() const
{
    // The row is as wide as the scene and has no width while it is in none. With rows 34 pixels
    // apart, a height of 32 leaves a gap of 2 between neighbours.
    return QRectF(0, 0, scene() ? scene()->sceneRect().width() : 0, 32);
}

template <class Settings> QPainterPath ZMProgramVariablesWidgetItem<Settings>::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::paint(QPainter* painter,
                                                   const QStyleOptionGraphicsItem*, QWidget*)
{
    ZM_ASSERT(m_pHolder);
    const zm_variables_panel::RowColours colours = zm_variables_panel::Colours(isSelected());
    const QColor& text = colours.text;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = boundingRect();
    painter->setPen(QPen(colours.outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(colours.fill);
    painter->drawRect(box);
    painter->drawPixmap(QPointF(box.left() + 2, box.top() + 2),
                        zm_variables_panel::DirectionPicture(m_eDirection));
    // Leaves the first 40 pixels to the direction picture, which is drawn 2 pixels in from the
    // corner.
    QRectF rest = box.adjusted(40, 0, 0, 0);
    painter->setPen(text);
    painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sName);
    const Settings& settings = m_pHolder->GetSettings();
    // Emptied on each paint and filled again only for icons that are drawn. Otherwise the place of
    // an icon whose links were deleted would go on answering in ToolTipAt.
    m_LinkIn = QRectF();
    m_LinkOut = QRectF();
    if (settings.IsLinks()) {
        // Moves the left edge past the name and a gap of 5. A name 60 pixels wide puts the icons
        // at 40 + 60 + 5 = 105. The width is measured with the application font, so painting the
        // name in another font would need the same change here.
        rest.setLeft(rest.left() + QFontMetrics(QApplication::font()).horizontalAdvance(m_sName) +
                     5);
        if (settings.IsLinks_IN())
            m_LinkIn = zm_variables_panel::PlaceIcon(
                painter, zm_variables_panel::Picture(zm_variables_panel::RowPicture::LinkIn), rest);
        if (settings.IsLinks_OUT())
            m_LinkOut = zm_variables_panel::PlaceIcon(
                painter, zm_variables_panel::Picture(zm_variables_panel::RowPicture::LinkOut),
                rest);
        const QStringList sources = zm_program_links::SourceNames(settings.GetLinks());
        // More than one source is a fault of the project, shown where it is mended.
        painter->setPen(sources.size() > 1 ? kManySourcesColour : text);
        painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          zm_program_links::SourcesText(sources));
    }
    painter->restore();
}

template <class Settings> QString ZMProgramVariablesWidgetItem<Settings>::SourcesText() const
{
    ZM_ASSERT(m_pHolder);
    return zm_program_links::SourcesText(
        zm_program_links::SourceNames(m_pHolder->GetSettings().GetLinks()));
}

template <class Settings>
QString ZMProgramVariablesWidgetItem<Settings>::ToolTipAt(const QPointF& pos) const
{
    ZM_ASSERT(m_pHolder);
    Settings& settings = m_pHolder->GetSettings();
    if (!settings.IsLinks())
        return QString();
    // The icon places come from the last paint and are in the row's own coordinates, as the hover
    // position is. Before a first paint, or without that kind of link, the width is zero and the
    // icon does not answer.
    if (m_LinkIn.width() > 0 && m_LinkIn.contains(pos))
        return settings.GetLinksToolTip(true, tdIN) + ConversionNotes(tdIN);
    if (m_LinkOut.width() > 0 && m_LinkOut.contains(pos))
        return settings.GetLinksToolTip(true, tdOUT) + ConversionNotes(tdOUT);
    return QString();
}

// Gives one line for each value link in the given direction whose far end has another dimension,
// and nothing when all agree. ToolTipAt appends the result to the list of links.
template <class Settings>
QString ZMProgramVariablesWidgetItem<Settings>::ConversionNotes(CZMDirection direction) const
{
    ZM_ASSERT(m_pHolder);
    if (!ZMCoreIDContainer::isInstance())
        return QString();
    const CZMDataDimension own = m_pHolder->GetSettings().Dimension();
    QString notes;
    for (const LinkRecord& record : m_pHolder->GetSettings().GetLinks().GetLinkRecords()) {
        // Events carry no value to convert, and links of other types are passed over as well.
        if (record.direction != direction || record.is_event ||
            record.link_type != ZMLinkType::element_link)
            continue;
        ZMCoreBaseElement* far = ZMCoreIDContainer::instance()->Find(record.external_id);
        auto* farLinks = dynamic_cast<IZMCoreElementLinksInterface*>(far);
        // A far end that is gone, has no links interface or is a screen has no dimension to
        // compare here.
        if (!farLinks || far->GetType() == ZMElementType::Screen)
            continue;
        const CZMDataDimension farDimension = farLinks->GetDimension();
        if (zm_program_links::FitOf(own, farDimension) == zm_program_links::DimensionFit::Same)
            continue;
        // The giver is named first: for an incoming link that is the far end, for an outgoing one
        // this variable.
        const QString text =
            direction == tdIN
                ? conversionText(far->GetName(), farDimension, m_pHolder->GetName(), own)
                : conversionText(m_pHolder->GetName(), own, far->GetName(), farDimension);
        notes += ZMLinkBase::GetColorArgStr(QStringLiteral("#b00000"), text);
    }
    return notes;
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverEnterEvent(event);
    // Clears the text left from an earlier hover, so that it cannot show before the first move has
    // found out what lies under the pointer.
    setToolTip(QString());
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const QString tip = ToolTipAt(event->pos());
    if (tip != toolTip())
        setToolTip(tip);
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverLeaveEvent(event);
    setToolTip(QString());
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A right press on a selected row keeps a multiple selection for the context menu.
    if (event->button() == Qt::RightButton && isSelected()) {
        // Accepting ends the press here. If it stayed ignored, the scene would treat it as a press
        // on empty ground and could clear the selection.
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // The menu acts on the selected rows, so a row outside the selection becomes the only selected
    // one first; a row already in it leaves the others selected.
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    // Left unaccepted, so that the event goes on to whoever opens the menu once the selection is
    // right.
    event->ignore();
}

// Writes the variable as going either way (tdBOTH), which lets the receiving end choose the
// direction in DirectionsFor. The element's address goes in too, so the bytes mean something only
// in this process and while the variable lives.
template <class Settings> QByteArray ZMProgramVariablesWidgetItem<Settings>::DragRecord() const
{
    ZM_ASSERT(m_pHolder);
    ZMMimeData record(nullptr, nullptr, m_pHolder->GetParentID(), m_pHolder->GetID(),
                      m_pHolder->GetName(), ZMLinkType::undefined, tdBOTH,
                      m_pHolder->GetSettings().Dimension(), QString(), ZMEventAction(0), nullptr);
    record.Element = m_pHolder;
    // The FBD diagram binds an input variable to input pins and an output one to output pins.
    if (QLatin1String(m_pDragFormat) == QLatin1String(zm_mime::kProgramFbdVariable))
        record.VariableDirection = std::int32_t(m_pHolder->GetSettings().Direction());
    return record.ToBytes();
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    ZM_ASSERT(m_pHolder);
    ZM_ASSERT(event);
    // A disabled row starts no drag; enableDragEnterEvent refuses drops in the same state.
    if (m_bDisabled) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const QPointF moved = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    // Shorter moves count as a shaky click. The distance is the sum of both axes, so with a
    // threshold of 10 a move of 6 across and 4 down is just enough.
    if (moved.manhattanLength() < QApplication::startDragDistance())
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(m_pDragFormat), DragRecord());
    // The drag owns the mime data once it is set, and Qt deletes the drag object itself after
    // exec, so neither is freed here. The call to exec does not return before the drop or the
    // cancelling.
    auto* drag = new QDrag(event->widget());
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

// Decides whether the dragged data could be linked to this row, and keeps its record for the
// methods that follow. Both the enter and the drop call it, so a drop relies on the data it brings
// and not on what an earlier enter left behind.
template <class Settings>
Zm::bool_t ZMProgramVariablesWidgetItem<Settings>::enableDragEnterEvent(const QMimeData* data,
                                                                        bool fromThisProcess)
{
    ZM_ASSERT(m_pHolder);
    // The record holds addresses of the process that wrote it.
    if (m_bDisabled || !data || !fromThisProcess)
        return false;
    bool known = false;
    for (const char* format : kRowFormats)
        known = known || data->hasFormat(QLatin1String(format));
    if (!known)
        return false;
    m_sDragFormat = data->formats().value(0);
    const std::optional<ZMMimeData> record = ZMMimeData::FromBytes(data->data(m_sDragFormat));
    // A record of another size was never filled: nothing to link.
    if (!record || record->Id == m_pHolder->GetID())
        return false;
    // Stored before the check of the direction, because wrongWayRefusal reads the kept record. A
    // refusal there leaves the record kept, which is why LinkKeptRecord makes the same check
    // again.
    m_Record = *record;
    m_bRecord = true;
    const QString wrongWay = wrongWayRefusal();
    if (!wrongWay.isEmpty()) {
        showOnStatusLine(scene(), wrongWay);
        return false;
    }
    return true;
}

// Gives the reason why the far end cannot take this row's value, or an empty text when there is no
// objection. Only links in which the row gives are looked at.
template <class Settings> QString ZMProgramVariablesWidgetItem<Settings>::wrongWayRefusal() const
{
    const zm_program_links::LinkHalves halves = halvesOfRecord();
    // A property-sheet row takes values through its converter.
    if (!halves.valid || halves.far != tdIN || m_Record.Widget)
        return QString();
    return zm_link_roles::OnlyGivesRefusal(
        m_Record.ResolveElement(),
        translated("the value of the output \"%1\"").arg(m_pHolder->GetName()),
        translated("drop it on an input variable of the program, which takes its value."));
}

template <class Settings>
zm_program_links::LinkHalves ZMProgramVariablesWidgetItem<Settings>::halvesOfRecord() const
{
    // With a widget in the record the drag came from a property sheet, so no element is looked up
    // and the far end does not count as a program variable.
    const ZMCoreBaseElement* dragged = m_Record.Widget ? nullptr : m_Record.ResolveElement();
    const bool programVariable =
        dragged && (dragged->GetType() == ZMElementType::Program_ST_Variable ||
                    dragged->GetType() == ZMElementType::Program_FBD_Variable);
    return zm_program_links::DirectionsFor(m_Record.Direction, m_eDirection, programVariable);
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    ZM_ASSERT(m_pHolder);
    // Qt gives a source widget only for drags begun in this application. A null source means that
    // the addresses in the record belong to another process.
    takeOrRefuse(event, enableDragEnterEvent(event->mimeData(), event->source() != nullptr));
}

template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // The order matters: the check reads and keeps the record which LinkKeptRecord then uses, and
    // a refusal stops before anything is linked. The drop counts as accepted only when the link
    // was made.
    takeOrRefuse(event, enableDragEnterEvent(event->mimeData(), event->source() != nullptr) &&
                            LinkKeptRecord(event->mimeData()));
}

// Writes the far half of the link into the property-sheet row and has the sheet commit it.
// LinkKeptRecord calls it after the variable's own half is in place, and only when the record has
// a model item, which is used here untested.
template <class Settings>
void ZMProgramVariablesWidgetItem<Settings>::linkSheetRow(IZMPropertySheetRows* sheet,
                                                          const QMimeData* data, ZMLinkType type,
                                                          CZMDirection direction,
                                                          CZMDataDimension dimension, bool isEvent,
                                                          const QString& subname)
{
    QString params;
    // Only properties and items get converter parameters, worked out from the two dimensions; for
    // an event they stay empty.
    if (m_sDragFormat == QLatin1String(zm_mime::kScreenElementProperty) ||
        m_sDragFormat == QLatin1String(zm_mime::kScreenElementItem) ||
        m_sDragFormat == QLatin1String(zm_mime::kScreenProperty))
        params = ZMConvertersHelper::GetDefaultParams(dimension, m_pHolder->GetDimension(),
                                                      ZMProcessing(0), QStringLiteral("0"),
                                                      m_Record.TextText(), QStringLiteral("0=0"));
    m_Record.ModelItem->AddLink(long(m_Record.Id), m_pHolder->GetID(), type, direction, dimension,
                                isEvent, subname, params);
    // The tab to commit follows from the format: element and screen properties, then items, and
    // events for whatever is left.
    if (offersAny(data, {zm_mime::kScreenElementProperty, zm_mime::kScreenProperty}))
        sheet->CommitLinkedRow(IZMPropertySheetRows::RowTab::Properties);
    else if (data->hasFormat(QLatin1String(zm_mime::kScreenElementItem)))
        sheet->CommitLinkedRow(IZMPropertySheetRows::RowTab::Items);
    else
        sheet->CommitLinkedRow(IZMPropertySheetRows::RowTab::Events);
}

// Makes the link in both ends from the record kept by enableDragEnterEvent. The checks come first,
// then the question about replacing an old source, then the row's own half, the far half, the
// repainting and the modified mark. False means that no new link was made.
template <class Settings>
bool ZMProgramVariablesWidgetItem<Settings>::LinkKeptRecord(const QMimeData* data)
{
    ZM_ASSERT(m_pHolder);
    ZM_ASSERT(m_pZMCore);
    if (!m_bRecord || !data)
        return false;
    const zm_program_links::LinkHalves halves = halvesOfRecord();
    QString note;
    // The note is filled only for a link that converts its value. It is held back until the link
    // exists, so a cancelled replacement does not announce one.
    if (!halves.valid || !wrongWayRefusal().isEmpty() || !dimensionsAllowLink(data, note))
        return false;
    const CZMDirection own = halves.own;
    const CZMDirection far = halves.far;
    const ZMLinkType type =
        m_Record.LinkType == 0 ? ZMLinkType::element_link : ZMLinkType(m_Record.LinkType);
    const auto dimension = CZMDataDimension(m_Record.Dimension);
    const bool isEvent = m_sDragFormat == QLatin1String(zm_mime::kScreenElementEvent);
    const QString subname = m_Record.NameText();
    // The far end is either a row of the property sheet or an element, not both: the element is
    // looked up only when no sheet was found.
    IZMPropertySheetRows* sheet = m_Record.Widget ? propertySheetOf(m_Record) : nullptr;
    ZMCoreBaseElement* farElement = sheet ? nullptr : m_Record.ResolveElement();
    auto* farLinks = dynamic_cast<IZMCoreElementLinksInterface*>(farElement);
    // A sheet needs its model item, an element its links interface. Without either there is
    // nowhere to write the far half, so it stops before old links are touched.
    if ((!sheet || !m_Record.ModelItem) && !farLinks)
        return false;
    const long farId = long(m_Record.Id);
    // The receiving end may have only one source. As own and far are opposite, at most one of this
    // question and the next is asked for a drop.
    if (own == tdIN && !isEvent && !replaceSources(farId, subname))
        return false;
    if (far == tdIN && !isEvent && farElement && !replaceFarSources(farElement))
        return false;
    // The far half is written only after this one succeeded, so a refused link does not leave the
    // far end pointing at the variable.
    if (!m_pHolder->AddLink(farId, type, own, dimension, isEvent, subname, QString(), false))
        return false;
    if (sheet) {
        linkSheetRow(sheet, data, type, far, dimension, isEvent, subname);
    } else {
        farLinks->AddLink(m_pHolder->GetID(), type, far, dimension, false, subname, QString(),
                          false);
        farLinks->Repaint();
    }
    update();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    m_pZMCore->SetModified(true);
    if (!note.isEmpty())
        showOnStatusLine(scene(), note);
    return true;
}

// Makes room for a new source of this variable. True means that linking may go on, either because
// there was no source or because the user agreed and the old ones are deleted; false leaves the
// links as they were.
template <class Settings>
bool ZMProgramVariablesWidgetItem<Settings>::replaceSources(long farId, const QString& farName)
{
    const QList<LinkRecord>& records = m_pHolder->GetSettings().GetLinks().GetLinkRecords();
    QList<int> others;
    for (int i = 0; i < records.size(); ++i) {
        const LinkRecord& record = records.at(i);
        if (record.direction != tdIN || record.is_event)
            continue;
        // Already fed by this far end: refused before the question, so dropping the same thing
        // twice neither asks nor adds a second link.
        if (record.external_id == farId)
            return false;
        others.append(i);
    }
    if (others.isEmpty())
        return true;
    // The names are gathered while the links still exist, since the question has to show them.
    const QStringList sources = zm_program_links::SourceNames(m_pHolder->GetSettings().GetLinks());
    if (!askToReplace(m_pHolder->GetName(), sources, farName))
        return false;
    // Last first: the positions before stay as they were.
    for (int i = others.size() - 1; i >= 0; --i)
        zm_program_variables::DeleteVariableLinks(m_pZMCore, m_pHolder, others.at(i));
    return true;
}

// Only Yes replaces. Enter takes Yes by default, and Escape counts as Cancel, which the callers
// turn into a refused drop.
template <class Settings>
bool ZMProgramVariablesWidgetItem<Settings>::askToReplace(const QString& receiver,
                                                          const QStringList& sources,
                                                          const QString& giver) const
{
    WaitCursor cursor;
    zm_kit::MessageBoxRequest request;
    request.title = translated("Replace the link");
    request.text = translated("\"%1\" already takes its value from %2, and a value has one "
                              "source. Replace that link with the one from \"%3\"?")
                       .arg(receiver, quoted(sources), giver);
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    return zm_kit::ShowCenteredMessageBox(views.isEmpty() ? nullptr : views.first(), request,
                                          cursor) == QMessageBox::Yes;
}

// Does for the far end what replaceSources does for this variable, when the row gives the value.
// Far ends without links, or that hold no value of their own, pass without a question.
template <class Settings>
bool ZMProgramVariablesWidgetItem<Settings>::replaceFarSources(ZMCoreBaseElement* far)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(far);
    if (!links || !zm_link_roles::HoldsValue(far))
        return true;
    const QList<LinkRecord> incoming = zm_link_roles::Incoming(far);
    // The far end already takes from this variable, so there is nothing to replace or add.
    for (const LinkRecord& record : incoming)
        if (record.external_id == m_pHolder->GetID())
            return false;
    if (incoming.isEmpty())
        return true;
    if (!askToReplace(far->GetName(), zm_program_links::SourceNames(links->GetLinks()),
                      m_pHolder->GetName()))
        return false;
    // Each source loses its half first, then the far end its own; last first, so that the
    // positions before stay as they were.
    QList<LinkRecord>& records = links->GetLinks().GetLinkRecords();
    for (int i = records.size() - 1; i >= 0; --i) {
        // A copy and not a reference, so that its fields stay readable while the source removes
        // its half of the link.
        const LinkRecord record = records.at(i);
        if (record.direction != tdIN || record.is_event)
            continue;
        // A source that can no longer be found has no half to remove, but the far end's record of
        // it is still dropped below.
        if (ZMCoreBaseElement* source = ZMCoreIDContainer::instance()->Find(record.external_id)) {
            source->RemoveLink(record.self_id, record.subname, ZMLinkRemoveCmd::any);
            if (auto* sourceLinks = dynamic_cast<IZMCoreElementLinksInterface*>(source))
                sourceLinks->Repaint();
        }
        records.removeAt(i);
    }
    links->Repaint();
    return true;
}

// Says whether the dimensions let the two ends be linked, and fills the note when the value will
// be converted. An impossible pair is reported to the user here, so the caller only has to stop.
template <class Settings>
bool ZMProgramVariablesWidgetItem<Settings>::dimensionsAllowLink(const QMimeData* data,
                                                                 QString& note)
{
    // Only far ends holding a value of their own take it as a number; property-sheet rows and
    // screens take values through their converters.
    if (m_Record.Widget ||
        !offersAny(data,
                   {zm_mime::kDriverTag, zm_mime::kScreenVariable, zm_mime::kProgramStVariable,
                    zm_mime::kProgramFbdVariable, zm_mime::kProgramVariable}))
        return true;
    using zm_program_links::DimensionFit;
    const CZMDataDimension own = m_pHolder->GetSettings().Dimension();
    const auto farDimension = CZMDataDimension(m_Record.Dimension);
    const QString farName = m_Record.NameText();
    switch (zm_program_links::FitOf(own, farDimension)) {
    case DimensionFit::Same:
        return true;
    case DimensionFit::Converted: {
        // The row takes when its own half is tdIN, and then the far name comes first in the text,
        // as the giver.
        const bool farGives = halvesOfRecord().own == tdIN;
        const QString text = farGives
                                 ? conversionText(farName, farDimension, m_pHolder->GetName(), own)
                                 : conversionText(m_pHolder->GetName(), own, farName, farDimension);
        note = translated("Linked with a conversion: %1").arg(text);
        return true;
    }
    case DimensionFit::Impossible:
        break;
    }
    const QString text =
        translated("\"%1\" (%2) and \"%3\" (%4) are not linked: a link carries numbers only.")
            .arg(m_pHolder->GetName(), dimensionName(own), farName, dimensionName(farDimension));
    showOnStatusLine(scene(), text);
    ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, text);
    return false;
}

// The method bodies are in this source file, so other files can link only to the kinds
// instantiated here. Another kind of settings would need its own line.
template class ZMProgramVariablesWidgetItem<ZMProgramSTVariableSettings>;
template class ZMProgramVariablesWidgetItem<ZMProgramFBDVariableSettings>;
