#pragma once

// ZMScreenDropsGraphicsRectItem<TSettings>: the base of every rectangle-drawn screen item of the
// editor, one instance per settings class. It reaches the settings through its holder element
// (ZMScreenSettingsGraphicsItemElement<TSettings>, which owns them), and makes the item a drop
// target: a variable, driver tag or program variable dragged from the project tree or a
// variables list is offered the item's link fields in a drop menu, and the chosen field is bound
// to it with the mirrored record on the source, as one undo step of the screen editor. It also
// answers the editor's links menu (the converter text of each field's first link) and shows the
// item's links and geometry as its tool tip.
//
// Drag records name elements by address in the process that wrote them; the item takes a
// record's element only when the open project's registry holds that address under the record's
// id (ZMMimeData::ResolveElement), so a drag from another instance is refused, never followed.
//
// Ownership: the holder owns the settings; the drop menus are made without parent and deleted
// when they close; the item keeps a guarded pointer to the last one.
// Thread: GUI thread only.
// Errors: a binding with a missing screen widget, undo stack or holder of this settings kind is a
// programming error (ZM_ASSERT); an item without a holder refuses drags and shows no links menu.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_mime_data.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_attribute_menu_data.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_attributes.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_item_adding_link_undo.h"
#include "zm_common/process/zm_assert.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneHoverEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <memory>
#include <optional>

namespace zm_drops {

// The formats a screen item binds, in the order a drag's data is asked for them.
const QStringList& BindableFormats();
// The record of a drag's data under the first bindable format it carries, when its size is right
// and its element is in the open project; that format in format.
std::optional<ZMMimeData> BindableRecord(const QMimeData* data, QString* format);
// The converter text a new link of a field of link class type starts with: the field's first
// code, the source's dimension, no processing, constant "0", the field's value as text, "0=0".
QString DefaultParams(const QString& type, CZMDataDimension source, const QString& valueText);
// The field value as the converter text carries it.
QString ValueText(const ZMLinkColor& value);
QString ValueText(const ZMLinkInt& value);
QString ValueText(const ZMLinkBool& value);
QString ValueText(const ZMLinkDouble& value);
QString ValueText(const ZMLinkString& value); // ConverterText of the text
// A text as a field of a converter text holds it: ",", "-" and ";" as "#comma#", "#dash#" and
// "#semicolon#".
QString ConverterText(QString text);
// The dimension the field's own record of a new link carries.
CZMDataDimension FieldDimension(const QString& type);
// The translated title of the drop menu's one entry for a dropped element called name.
QString AssociateTitle(const QString& name);
// Registers the action data types with Qt's meta types once.
void RegisterMetaTypes();
// The tool tips of an item's element: its name and stored geometry; its name, the entries of its
// linked fields (heading and line breaks already taken out) and of its events.
QString GeometryToolTip(ZMScreenBaseGraphicsItemElement* element);
QString LinksToolTip(ZMScreenBaseGraphicsItemElement* element, const QStringList& fields,
                     const QStringList& events);

// Binds the field fieldName of settings (of the element selfId) to the dropped source: the field
// gets an IN record with the default converter parameters for dimension, the source its OUT
// mirror, and the source repaints. before and after receive the field's records around the
// change, for the undo step. The field must be registered under linkTypeName.
template <class S>
void LinkFieldToSource(S& settings, long selfId, ZMCoreBaseElement& sourceElement,
                       const QString& linkTypeName, const QString& fieldName,
                       CZMDataDimension dimension, QList<LinkRecord>& before,
                       QList<LinkRecord>& after)
{
    auto* source = dynamic_cast<IZMCoreElementLinksInterface*>(&sourceElement);
    ZM_ASSERT(source);
    const long sourceId = sourceElement.GetID();
    const bool known = zm_link_class::Visit(linkTypeName, [&](auto tag) {
        using L = decltype(tag);
        bool ok = false;
        L value = attributes::GetValue<S, L>(&settings, fieldName, &ok);
        ZM_ASSERT(ok);
        before = value.GetLinkRecords();
        const QString params = DefaultParams(linkTypeName, dimension, ValueText(value));
        value.AddLink(selfId, sourceId, ZMLinkType::property, tdIN, FieldDimension(linkTypeName),
                      false, fieldName, params, QString(), false);
        after = value.GetLinkRecords();
        attributes::SetValue<S, L>(&settings, fieldName, value, &ok);
        ZM_ASSERT(ok);
    });
    ZM_ASSERT(known);
    source->AddLink(selfId, ZMLinkType::property, tdOUT, dtDINT, false, fieldName, QString(),
                    false);
    source->Repaint();
}

} // namespace zm_drops

template <class TSettings> class ZMScreenDropsGraphicsRectItem : public ZMScreenBaseGraphicsRectItem
{
public:
    using Settings = TSettings;
    using Element = ZMScreenSettingsGraphicsItemElement<TSettings>;

    // At the row's default size, or at one of its own (the base's two forms).
    ZMScreenDropsGraphicsRectItem(ZMCoreBaseElement* parent, int typeId,
                                  QGraphicsItem* parentItem = nullptr,
                                  const QString& libraryName = QString())
        : ZMScreenBaseGraphicsRectItem(parent, typeId, parentItem, libraryName)
    {
        takeDropsAndHovers();
    }
    ZMScreenDropsGraphicsRectItem(ZMCoreBaseElement* parent, int typeId, double defaultWidth,
                                  double defaultHeight, QGraphicsItem* parentItem = nullptr,
                                  const QString& text = QString())
        : ZMScreenBaseGraphicsRectItem(parent, typeId, defaultWidth, defaultHeight, parentItem,
                                       text)
    {
        takeDropsAndHovers();
    }

    // The holder as this settings kind's element; null without one or with another kind.
    Element* settingsElement() { return dynamic_cast<Element*>(getHolder()); }
    // The holder's settings; null without a matching holder.
    TSettings* getSettings()
    {
        Element* element = settingsElement();
        return element ? &element->GetSettings() : nullptr;
    }

    int GetLayerIndex() override
    {
        TSettings* settings = getSettings();
        return settings ? settings->Layer() : 0;
    }
    void ResetLayerIndex() override
    {
        if (TSettings* settings = getSettings())
            settings->setLayer(0);
    }
    ZMEventsContainer* GetEventsContainer() override
    {
        TSettings* settings = getSettings();
        return settings ? settings->GetEventsContainer() : nullptr;
    }

    bool getLinksMenu(QMenu* menu) override;
    bool updateLinks(AttributeMenuData& data) override;

    // Binds source to every field called fieldName, without a menu; nothing for an unknown name.
    void autoCreateLink(ZMCoreBaseElement* source, CZMDataDimension dimension,
                        const QString& fieldName, bool beginGroup, bool endGroup);
    // Binds the element of the last drop (or autoCreateLink) to the field and records the step.
    void UpdateField(const QString& linkTypeName, const QString& fieldName,
                     CZMDataDimension dimension, bool beginGroup, bool endGroup);

    // The last drop's outer menu (while open) and the opacity of the last paint.
    QMenu* dropMenu() const { return m_pDropMenu.data(); }
    double paintedOpacity() const { return m_opacity; }

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent*) override {}
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    // Shift shows the geometry, Ctrl the links, both or neither no tool tip of the item's own.
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override
    {
        const Qt::KeyboardModifiers keys =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (keys == Qt::NoModifier)
            ZMScreenBaseGraphicsRectItem::hoverEnterEvent(event);
        else if (keys == Qt::ShiftModifier)
            applyToolTip(zm_drops::GeometryToolTip(getHolder()));
        else if (keys == Qt::ControlModifier)
            applyToolTip(linksToolTip());
        else
            applyToolTip(QString());
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override
    {
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            applyToolTip(m_sToolTip);
        else
            applyToolTip(QString());
    }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override { applyToolTip(QString()); }

    // Builds the drop menu for the record just stored; shown by dropEvent. Tests pick its
    // actions without a modal loop.
    QMenu* buildDropMenu();

    double m_opacity = 1.0;

private:
    void takeDropsAndHovers()
    {
        setAcceptDrops(true);
        setAcceptHoverEvents(true);
    }
    void applyToolTip(const QString& text)
    {
        m_sToolTip = text;
        setToolTip(text);
    }
    // The element row, then the incoming links of every linked field in registry order, then
    // the links of the events.
    QString linksToolTip()
    {
        TSettings* settings = getSettings();
        if (settings == nullptr)
            return QString();
        QStringList fields;
        const QString heading = ZMLinkBase::GetIncomingCommunicationsStr();
        for (const attributes::Attr& attr : attributes::GetAttributesArr<TSettings>()) {
            zm_link_class::Visit(attr.type, [&](auto tag) {
                using L = decltype(tag);
                bool ok = false;
                const L value = attributes::GetValue<TSettings, L>(settings, attr.name, &ok);
                QString entry = ok ? value.GetLinksToolTip(false, tdIN) : QString();
                if (entry.isEmpty())
                    return;
                entry.remove(heading, Qt::CaseSensitive);
                fields << entry.remove(QLatin1Char('\n'));
            });
        }
        QStringList events;
        if (ZMEventsContainer* container = settings->GetEventsContainer())
            container->GetLinksToolTip(events);
        return zm_drops::LinksToolTip(getHolder(), fields, events);
    }

    QString m_sToolTip;
    QString m_mimeFormat;
    ZMMimeData m_mimeData;
    QPointer<QMenu> m_pDropMenu;
};

template <class TSettings>
void ZMScreenDropsGraphicsRectItem<TSettings>::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    event->ignore();
    Element* element = settingsElement();
    if (element == nullptr)
        return;
    QString format;
    std::optional<ZMMimeData> record = zm_drops::BindableRecord(event->mimeData(), &format);
    if (!record)
        return;
    m_mimeFormat = format;
    // A screen variable belongs to its screen: only that screen's items take it.
    if (format == QLatin1String(zm_mime::kScreenVariable) &&
        record->ParentId != element->GetParentID())
        return;
    event->accept();
}

template <class TSettings>
void ZMScreenDropsGraphicsRectItem<TSettings>::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (m_mimeFormat.isEmpty() || settingsElement() == nullptr || event->mimeData() == nullptr)
        return;
    std::optional<ZMMimeData> record = ZMMimeData::FromBytes(event->mimeData()->data(m_mimeFormat));
    if (!record || record->ResolveElement() == nullptr)
        return;
    m_mimeData = *record;
    QMenu* menu = buildDropMenu();
    menu->popup(event->screenPos());
}

template <class TSettings> QMenu* ZMScreenDropsGraphicsRectItem<TSettings>::buildDropMenu()
{
    zm_drops::RegisterMetaTypes();
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_pDropMenu = menu;
    auto* fields = new QMenu(zm_drops::AssociateTitle(m_mimeData.NameText()), menu);
    menu->addMenu(fields);
    const auto dimension = CZMDataDimension(m_mimeData.Dimension);
    for (const attributes::Attr& attr : attributes::GetAttributesArr<TSettings>()) {
        auto* action = new QAction(attr.name, fields);
        action->setData(QVariant::fromValue(AttributeData_t{attr.name, attr.type, dimension}));
        fields->addAction(action);
        QObject::connect(action, &QAction::triggered, this, [this, action]() {
            // The menu stays open while the project changes: a source deleted meanwhile is
            // not bound.
            if (m_mimeData.ResolveElement() == nullptr)
                return;
            const auto data = action->data().value<AttributeData_t>();
            UpdateField(data.Type, data.Name, data.Dimension, false, false);
        });
    }
    return menu;
}

template <class TSettings>
void ZMScreenDropsGraphicsRectItem<TSettings>::autoCreateLink(ZMCoreBaseElement* source,
                                                              CZMDataDimension dimension,
                                                              const QString& fieldName,
                                                              bool beginGroup, bool endGroup)
{
    for (const attributes::Attr& attr : attributes::GetAttributesArr<TSettings>()) {
        if (attr.name != fieldName)
            continue;
        m_mimeData.Element = source;
        m_mimeData.Dimension = std::int32_t(dimension);
        m_mimeData.Id = source ? source->GetID() : -1;
        UpdateField(attr.type, attr.name, dimension, beginGroup, endGroup);
    }
}

template <class TSettings>
void ZMScreenDropsGraphicsRectItem<TSettings>::UpdateField(const QString& linkTypeName,
                                                           const QString& fieldName,
                                                           CZMDataDimension dimension,
                                                           bool beginGroup, bool endGroup)
{
    IZMScreenEditorScreenWidgetInterface* screenInterface = getParentScreenInterface();
    ZM_ASSERT(screenInterface);
    Element* element = settingsElement();
    ZM_ASSERT(element);
    const int itemIndex = screenInterface->IndexOf(element);
    ZM_ASSERT(itemIndex >= 0);
    ZMCoreScreenElement* pScreen = screenInterface->GetScreenElement();
    ZM_ASSERT(pScreen);
    IZMScreenUndoRedo* pUndoRedo = screenInterface->GetUndoRedo();
    ZM_ASSERT(pUndoRedo);
    // The record is looked up again: the element may have gone since the drop.
    ZMCoreBaseElement* sourceElement = m_mimeData.ResolveElement();
    ZM_ASSERT(sourceElement);
    QList<LinkRecord> before;
    QList<LinkRecord> after;
    zm_drops::LinkFieldToSource(element->GetSettings(), element->GetID(), *sourceElement,
                                linkTypeName, fieldName, dimension, before, after);
    element->ShowProperties(QFlags<GetPropertiesFlag>());
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    setModified(true, false);
    pUndoRedo->addItemStep(std::make_unique<ZMUndoScreenItemAddingLink<TSettings>>(
        pScreen, itemIndex, linkTypeName, fieldName, before, after, beginGroup, endGroup));
}

template <class TSettings> bool ZMScreenDropsGraphicsRectItem<TSettings>::getLinksMenu(QMenu* menu)
{
    TSettings* settings = getSettings();
    if (settings == nullptr || menu == nullptr)
        return false;
    zm_drops::RegisterMetaTypes();
    for (const attributes::Attr& attr : attributes::GetAttributesArr<TSettings>()) {
        AttributeMenuData data{this, attr.name, attr.type, QString()};
        bool linked = false;
        const bool known = zm_link_class::Visit(attr.type, [&](auto tag) {
            using L = decltype(tag);
            bool ok = false;
            const L value = attributes::GetValue<TSettings, L>(settings, attr.name, &ok);
            ZM_ASSERT(ok);
            linked = value.IsLinks();
            if (linked)
                data.Params = value.GetLinkRecords().first().params;
        });
        ZM_ASSERT(known);
        auto* action = new QAction(attr.name, menu);
        action->setEnabled(linked);
        action->setData(QVariant::fromValue(data));
        menu->addAction(action);
    }
    return !menu->actions().isEmpty();
}

template <class TSettings>
bool ZMScreenDropsGraphicsRectItem<TSettings>::updateLinks(AttributeMenuData& data)
{
    Element* element = settingsElement();
    ZM_ASSERT(element);
    TSettings* settings = &element->GetSettings();
    bool result = false;
    for (const attributes::Attr& attr : attributes::GetAttributesArr<TSettings>()) {
        if (attr.name != data.Name)
            continue;
        const bool known = zm_link_class::Visit(attr.type, [&](auto tag) {
            using L = decltype(tag);
            bool ok = false;
            L value = attributes::GetValue<TSettings, L>(settings, attr.name, &ok);
            ZM_ASSERT(ok);
            if (!value.IsLinks() || value.GetLinkRecords().first().params == data.Params)
                return;
            value.GetLinkRecords().first().params = data.Params;
            attributes::SetValue<TSettings, L>(settings, attr.name, value, &ok);
            result = ok;
        });
        ZM_ASSERT(known);
    }
    if (result) {
        element->ShowProperties(QFlags<GetPropertiesFlag>());
        ZMCoreChangeContainer::instance()->Repaint(QVariant());
        setModified(true, false);
    }
    return result;
}
