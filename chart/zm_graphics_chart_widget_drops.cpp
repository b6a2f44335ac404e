// The trend chart as a drop target of the screen editor: a dropped variable, driver tag or
// program variable is bound to one of the chart's linkable fields or to one of its curves.

#include "chart/zm_graphics_chart_widget.h"

#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_attribute_menu_data.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_attributes.h"
#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/base/zm_screen_item_adding_link_undo.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QAction>
#include <QCursor>
#include <QDragEnterEvent>
#include <QGraphicsScene>
#include <QMenu>
#include <QMimeData>

#include <memory>
#include <optional>

namespace {

using ChartElement = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;

// What a binding needs of the editor that shows the item; each is there while it is shown.
struct EditorContext
{
    // The four parts are read together by editorOf and stay valid just for the binding at hand;
    // none of them is stored in the widget.
    IZMScreenEditorScreenWidgetInterface* screenInterface;
    ZMCoreScreenElement* screen;
    IZMScreenUndoRedo* undo;
    // Position of the holder on its screen, which an undo step keeps in place of a pointer to the
    // element.
    int index;
};

// Gathers and asserts everything a binding needs. Callers run it before they change a link record,
// so a missing piece shows up while both ends of the link are still untouched. The -1 is a
// placeholder until IndexOf gives the holder's position, which must be 0 or more.
EditorContext editorOf(ZMGraphicsGeneralWidgetItem* item, ZMCoreBaseElement* holder)
{
    ZM_ASSERT(item);
    EditorContext context{item->getParentScreenInterface(), nullptr, nullptr, -1};
    ZM_ASSERT(context.screenInterface);
    context.screen = context.screenInterface->GetScreenElement();
    ZM_ASSERT(context.screen);
    context.undo = context.screenInterface->GetUndoRedo();
    ZM_ASSERT(context.undo);
    context.index = context.screenInterface->IndexOf(holder);
    ZM_ASSERT(context.index >= 0);
    return context;
}

// The item alone selected, the sheet and the project told.
void showBinding(ZMGraphicsGeneralWidgetItem* item, ZMScreenBaseGraphicsItemElement* holder)
{
    holder->ShowProperties(QFlags<GetPropertiesFlag>());
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    // An item outside a scene has no selection to clear. Clearing comes before setSelected, as the
    // other order would deselect this item again.
    if (item->scene() != nullptr)
        item->scene()->clearSelection();
    item->setSelected(true);
    item->setModified(true, false);
}

// The undo step of binding a dropped element to a curve: the curve is found again by its link
// GUID, since editing the curves rebuilds them with their GUIDs.
class ZMUndoChartCurveLink : public IZMScreenUndoStep
{
public:
    // m_lRemoved and m_lAdded are computed from the members, since the parameters have been moved
    // from by then; this needs m_lBefore and m_lAfter declared ahead of them. With before {A} and
    // after {A, B}, nothing is removed and B is added.
    ZMUndoChartCurveLink(ZMCoreScreenElement* screen, int index, QString guid,
                         QList<LinkRecord> before, QList<LinkRecord> after)
        : m_pScreen(screen), m_iIndex(index), m_sGuid(std::move(guid)),
          m_lBefore(std::move(before)), m_lAfter(std::move(after)),
          m_lRemoved(zm_link_class::Missing(m_lBefore, m_lAfter)),
          m_lAdded(zm_link_class::Missing(m_lAfter, m_lBefore))
    {
    }
    int category() const override { return 10; }
    // Undo is redo with the two differences swapped and the earlier list as the result.
    void undo() override { apply(m_lAdded, m_lRemoved, m_lBefore); }
    void redo() override { apply(m_lRemoved, m_lAdded, m_lAfter); }

private:
    // Brings the curve's link to the list in result. The far ends are handled first, and the
    // records that MirrorFarEnds returns are left out of the list the curve then gets.
    void apply(const QList<LinkRecord>& unlink, const QList<LinkRecord>& link,
               const QList<LinkRecord>& result)
    {
        // Looked up at each undo and redo, so the step holds no pointer to the element; it relies
        // on the index naming the same element again when the step runs.
        auto* element = dynamic_cast<ChartElement*>(m_pScreen->Get(m_iIndex));
        ZM_ASSERT(element);
        ZMLinkBase* curveLink = element->GetLink(m_sGuid);
        if (curveLink == nullptr)
            return; // the curve went with a later edit of the curves
        curveLink->SetLinkRecords(
            zm_link_class::Without(result, zm_link_class::MirrorFarEnds(unlink, link)));
        zm_link_class::RefreshBoundItem(element);
    }

    ZMCoreScreenElement* m_pScreen;
    int m_iIndex;
    QString m_sGuid;
    QList<LinkRecord> m_lBefore;
    QList<LinkRecord> m_lAfter;
    QList<LinkRecord> m_lRemoved;
    QList<LinkRecord> m_lAdded;
};

} // namespace

// --- The widget.

void ZMGraphicsChartWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing first and forgetting the last format means that each early return below leaves the
    // drag refused, with an empty format for dragMoveEvent and dropEvent to see.
    event->ignore();
    m_mimeFormat.clear();
    // Null for a chart without a holder too, since casting a null pointer gives null.
    auto* element = dynamic_cast<ChartElement*>(m_pHolder);
    if (element == nullptr)
        return;
    QString format;
    std::optional<ZMMimeData> record = zm_drops::BindableRecord(event->mimeData(), &format);
    if (!record)
        return;
    // A screen variable belongs to its screen: only that screen's charts take it.
    if (format == QLatin1String(zm_mime::kScreenVariable) &&
        record->ParentId != element->GetParentID())
        return;
    m_mimeFormat = format;
    event->accept();
}

// Repeats the choice made on entering through m_mimeFormat, so the record is not decoded again for
// each mouse move.
void ZMGraphicsChartWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_mimeFormat.isEmpty())
        event->ignore();
    else
        event->accept();
}

void ZMGraphicsChartWidget::dropEvent(QDropEvent* event)
{
    if (m_mimeFormat.isEmpty() || dynamic_cast<ChartElement*>(m_pHolder) == nullptr ||
        event->mimeData() == nullptr)
        return;
    // Decoded afresh from the drop's own data, as dragEnterEvent keeps just the format. A source
    // that no longer resolves ends the drop without a menu.
    std::optional<ZMMimeData> record = ZMMimeData::FromBytes(event->mimeData()->data(m_mimeFormat));
    if (!record || record->ResolveElement() == nullptr)
        return;
    // Stored before the menu is built, because popup returns at once and the actions read the
    // record from this member after dropEvent has ended.
    m_dropRecord = *record;
    if (QMenu* menu = buildDropMenu())
        menu->popup(QCursor::pos());
}

QMenu* ZMGraphicsChartWidget::buildDropMenu()
{
    auto* element = dynamic_cast<ChartElement*>(m_pHolder);
    if (element == nullptr)
        return nullptr;
    zm_drops::RegisterMetaTypes();
    auto* menu = new QMenu();
    // The menu has no parent, so closing it is what deletes it, along with the submenu and actions
    // it owns; m_pDropMenu, a QPointer, then turns null by itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* fields = new QMenu(zm_drops::AssociateTitle(m_dropRecord.NameText()), menu);
    menu->addMenu(fields);
    const auto dimension = CZMDataDimension(m_dropRecord.Dimension);
    for (const attributes::Attr& attr : attributes::GetAttributesArr<ZMChartSettings>()) {
        auto* action = new QAction(attr.name, fields);
        action->setData(QVariant::fromValue(AttributeData_t{attr.name, attr.type, dimension}));
        fields->addAction(action);
        // With this as the context object the connection ends with the chart, so an entry chosen
        // after the chart is gone calls nothing.
        connect(action, &QAction::triggered, this, [this, action]() {
            // The menu stays open while the project changes: a source gone meanwhile is not
            // bound.
            if (m_dropRecord.ResolveElement() == nullptr)
                return;
            const auto data = action->data().value<AttributeData_t>();
            UpdateField(data.Type, data.Name, data.Dimension);
        });
    }
    // Has to follow the loop: the container looks at whether the menu already has actions to
    // choose between a "Curves" submenu and direct entries.
    element->GetSettings().GetCurvesContainer()->GetItemsDropMenu(fields, element, m_dropRecord,
                                                                  m_pGeneralItem);
    if (fields->actions().isEmpty()) {
        // This menu was not shown, so no closing would delete it.
        menu->deleteLater();
        return nullptr;
    }
    m_pDropMenu = menu;
    return menu;
}

void ZMGraphicsChartWidget::UpdateField(const QString& linkTypeName, const QString& fieldName,
                                        CZMDataDimension dimension)
{
    auto* element = dynamic_cast<ChartElement*>(m_pHolder);
    ZM_ASSERT(element);
    const EditorContext editor = editorOf(m_pGeneralItem, element);
    ZMCoreBaseElement* sourceElement = m_dropRecord.ResolveElement();
    ZM_ASSERT(sourceElement);
    // Both lists are filled by LinkFieldToSource, and the undo step is built from them.
    QList<LinkRecord> before;
    QList<LinkRecord> after;
    zm_drops::LinkFieldToSource(element->GetSettings(), element->GetID(), *sourceElement,
                                linkTypeName, fieldName, dimension, before, after);
    showBinding(m_pGeneralItem, element);
    editor.undo->addItemStep(
        std::make_unique<ZMUndoScreenItemAddingLink<ZMChartSettings, ChartElement>>(
            editor.screen, editor.index, linkTypeName, fieldName, before, after, false, false));
}

// --- The curves.

void ZMCurvesContainer::GetItemsDropMenu(QMenu* menu, ZMScreenBaseGraphicsItemElement* holder,
                                         const ZMMimeData& record,
                                         ZMGraphicsGeneralWidgetItem* item)
{
    // Without field entries the curves go straight into the menu given; a submenu would then be
    // its single entry.
    QMenu* target = menu;
    if (!menu->actions().isEmpty())
        target = menu->addMenu(QObject::tr("Curves"));
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves))
        curve->AddDropAction(target, holder, record, item);
}

void ZMCurveSettings::AddDropAction(QMenu* target, ZMScreenBaseGraphicsItemElement* holder,
                                    const ZMMimeData& record, ZMGraphicsGeneralWidgetItem* item)
{
    // Kept in the curve for OnDropAction, which gets no such arguments from the signal. A new menu
    // overwrites them, so they belong to the menu built last.
    m_pDropHolder = holder;
    m_DropRecord = record;
    m_pDropItem = item;
    // The menu owns the action, so it goes when the menu closes.
    auto* action = new QAction(m_sCurveName, target);
    target->addAction(action);
    connect(action, &QAction::triggered, this, &ZMCurveSettings::OnDropAction);
}

void ZMCurveSettings::OnDropAction()
{
    ZM_ASSERT(m_pDropHolder);
    const EditorContext editor = editorOf(m_pDropItem, m_pDropHolder);
    // Looked up again: the element may have left the project since the drop.
    ZMCoreBaseElement* sourceElement = m_DropRecord.ResolveElement();
    // Null both when the source no longer resolves and when it cannot take links; either way
    // nothing has been changed yet.
    auto* source = dynamic_cast<IZMCoreElementLinksInterface*>(sourceElement);
    if (source == nullptr)
        return;
    const long selfId = m_pDropHolder->GetID();
    // Both halves of the link carry this one subname, so it is read once, before either is added.
    const QString subname = LinkSubname();
    // The link's present value goes in with six significant digits: 0.1234567 becomes "0.123457".
    const QString params = ZMConvertersHelper::GetDefaultParams(
        dtLREAL, CZMDataDimension(m_DropRecord.Dimension), ZMProcessing::No, QStringLiteral("0"),
        QString::number(m_Link.m_Value, 'g', 6), QStringLiteral("0=0"));
    // Copied before AddLink; the undo step works from the difference between this list and the one
    // taken after both halves are in place.
    const QList<LinkRecord> before = m_Link.GetLinkRecords();
    // The curve's half points in and the source's half points out. Both must be added, or the link
    // would be known at one end alone.
    m_Link.AddLink(selfId, sourceElement->GetID(), ZMLinkType::property, tdIN, dtLREAL, false,
                   subname, params, QString(), false);
    source->AddLink(selfId, ZMLinkType::property, tdOUT, dtDINT, false, subname, QString(), false);
    const QList<LinkRecord> after = m_Link.GetLinkRecords();
    source->Repaint();
    showBinding(m_pDropItem, m_pDropHolder);
    editor.undo->addItemStep(std::make_unique<ZMUndoChartCurveLink>(
        editor.screen, editor.index, m_Link.GetLinkGUID(), before, after));
}
