#pragma once

// The runtime's binding of a screen item element's linked settings fields, shared by the element
// templates (zm_core_settings_item_element.h, zm_core_widget_settings_item_element.h). Once per
// cycle, in the screens' read stage, it walks the attribute registry of the settings class S in
// registry order; for every field with incoming links it reads each far end's present value,
// converts it with the link's parameter text, and when the result differs from the value in hand
// writes the whole field back through the registry. It reports whether any field was written, so
// the element asks its item for one repaint however many fields changed. On the way it gathers
// what the item may vouch for of the values it draws (ZMValueTrust): one look at each far
// element's flags, nothing allocated.
//
// Kept between cycles: each link's decoded converter (LinkConverters), decoded again only when
// the link's parameter text or the far value's dimension changes. Nothing else: every cycle
// converts anew and compares with the value the field holds.
//
// Ownership: the converters belong to the element. Thread: the worker thread, in the screens'
// read stage, with the screen's stage mutex held. The settings object has two writers while the
// project runs: this binding (the linked fields) and the GUI thread (operator input and what a
// paint stores back: a switch's state, a slider's value, the shown layout and clamped value).
// So every access takes the element's settings lock: the binding reads a field under the shared
// lock and writes it back under the write lock, one field at a time; the GUI thread paints under
// the shared lock and writes under the write lock. A paint never sees a half-written field, and
// the binding never reads one the GUI thread is writing.
// Errors: a field or link that cannot be bound (a link type name that is none of the five, a
// field that does not read as its link class, a far end that is gone or holds no value, a write
// back that fails) is skipped; the cycle goes on. Exceptions of locks and allocations pass to
// the caller.

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_value_trust.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/qzm_data.h"
#include "zm_common/zm_link_converter.h"

#include <QColor>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

namespace zm_item_binding {

// Whether incoming records marked as event links take part (the widgets apply them too).
enum class EventLinks
{
    Skip,
    Apply
};

// The decoded converters of an element's links: one list per registry entry, one converter per
// incoming record in stored order. A record that moves to another place simply decodes again.
class LinkConverters
{
public:
    template <class T> ZMLinkConverter<T>& At(std::size_t field, int record)
    {
        if (m_Fields.size() <= field)
            m_Fields.resize(field + 1);
        std::vector<Any>& links = m_Fields[field];
        const auto index = static_cast<std::size_t>(record);
        if (links.size() <= index)
            links.resize(index + 1);
        if (!std::holds_alternative<ZMLinkConverter<T>>(links[index]))
            links[index].template emplace<ZMLinkConverter<T>>();
        return std::get<ZMLinkConverter<T>>(links[index]);
    }

private:
    using Any = std::variant<std::monostate, ZMLinkConverter<QColor>, ZMLinkConverter<Zm::int32_t>,
                             ZMLinkConverter<Zm::bool_t>, ZMLinkConverter<Zm::double_t>,
                             ZMLinkConverter<QString>>;
    std::vector<std::vector<Any>> m_Fields;
};

namespace detail {

// The link class's value type and its "counts as different" rule: doubles by IEEE inequality
// (a NaN always differs, +0 equals -0), the others by their inequality.
template <class L> struct ValueOf;
template <> struct ValueOf<ZMLinkColor>
{
    using type = QColor;
};
template <> struct ValueOf<ZMLinkInt>
{
    using type = Zm::int32_t;
};
template <> struct ValueOf<ZMLinkBool>
{
    using type = Zm::bool_t;
};
template <> struct ValueOf<ZMLinkDouble>
{
    using type = Zm::double_t;
};
template <> struct ValueOf<ZMLinkString>
{
    using type = QString;
};

// Binds one field of link class L registered under name; true when it was written.
template <class S, class L>
bool BindField(ZMScreenBaseGraphicsItemElement& element, S& settings, const QString& name,
               LinkConverters& converters, std::size_t field, EventLinks events,
               ZMValueTrust& trust)
{
    using T = typename ValueOf<L>::type;
    // Most fields have no links: looked at in place through the entry's member, they cost no
    // copy. An accessor of another kind is read the long way.
    const auto& registry = attributes::AttributeField<S, attributes::Attr>::getData();
    const auto* holder =
        dynamic_cast<const attributes::FieldHolder<S, L, attributes::FieldSetter>*>(
            registry[field].first);
    bool ok = false;
    L link;
    {
        // The GUI thread writes some fields during a run (a switch's state, a slider's value,
        // what a paint stores back), so the read takes the shared lock too.
        const auto lock = element.SettingsReadLock();
        if (holder && !(settings.*(holder->member)).IsLinks_IN())
            return false;
        link = attributes::GetValue<S, L>(&settings, name, &ok);
    }
    if (!ok || !link.IsLinks_IN())
        return false;
    bool written = false;
    const QList<LinkRecord> records = link.GetLinkRecords_IN();
    for (int i = 0; i < records.size(); ++i) {
        const LinkRecord& record = records.at(i);
        if (record.is_event && events == EventLinks::Skip)
            continue;
        CZMData value(dtUSINT, zmdtValue, 0);
        const long id = record.external_id;
        if (!zm_values::WithValueElement(id, [&value, &trust, id](IZMCoreDatableElement& far) {
                far.getData(value, true);
                trust.Take(far, id);
            }))
            continue;
        const T converted =
            converters.At<T>(field, i).Convert(value.dimension, value, record.params, link.m_Value);
        if (!(converted != link.m_Value))
            continue;
        link.m_Value = converted;
        {
            const auto lock = element.SettingsWriteLock();
            attributes::SetValue<S, L>(&settings, name, link, &ok);
        }
        written = ok || written;
    }
    return written;
}

} // namespace detail

// One pass over the registry of S; true when at least one field was written. trust is what the
// pass found of the far values.
template <class S>
bool BindFields(ZMScreenBaseGraphicsItemElement& element, S& settings, LinkConverters& converters,
                EventLinks events, ZMValueTrust& trust)
{
    const std::vector<attributes::Attr> attrs = attributes::GetAttributesArr<S>();
    bool changed = false;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        const attributes::Attr& attr = attrs[i];
        const auto is = [&attr](const char* type) { return attr.type == QLatin1String(type); };
        bool written = false;
        if (is(attributes::LinkTypeName<ZMLinkColor>::value))
            written = detail::BindField<S, ZMLinkColor>(element, settings, attr.name, converters, i,
                                                        events, trust);
        else if (is(attributes::LinkTypeName<ZMLinkInt>::value))
            written = detail::BindField<S, ZMLinkInt>(element, settings, attr.name, converters, i,
                                                      events, trust);
        else if (is(attributes::LinkTypeName<ZMLinkBool>::value))
            written = detail::BindField<S, ZMLinkBool>(element, settings, attr.name, converters, i,
                                                       events, trust);
        else if (is(attributes::LinkTypeName<ZMLinkDouble>::value))
            written = detail::BindField<S, ZMLinkDouble>(element, settings, attr.name, converters,
                                                         i, events, trust);
        else if (is(attributes::LinkTypeName<ZMLinkString>::value))
            written = detail::BindField<S, ZMLinkString>(element, settings, attr.name, converters,
                                                         i, events, trust);
        changed = written || changed;
    }
    return changed;
}

} // namespace zm_item_binding

namespace zm_item_binding {

// What the element's attached item has been given of the once-per-run stages. The screen shows
// and rebuilds its items on the GUI thread at any time, so an item may be attached after the
// run's init and start: before it takes part in a read, write or stop it gets the init and the
// start it missed (with the numbers the element received), so an item that keeps a copy at init
// and writes it back at stop always writes back a copy it took.
//
// The stages reach the item's core element through its ExecuteThread... entry points, so each
// runs with that element's own mutex held, as the cycle runs every element's handlers.
// Thread: the worker thread only; the item is used under the guard's shared item lock.
class ItemStages
{
public:
    using Item = ZMScreenBaseGraphicsItemElement::AttachedItem;

    void Init(const Item& item, ZMMainThread* thread, int count, int index)
    {
        m_Stage = Stage::Initialised;
        m_iCount = count;
        m_iIndex = index;
        m_uServed = item.generation();
        if (ZMCoreBaseElement* core = item ? item->GetCoreBaseElement() : nullptr)
            core->ExecuteThreadInit(thread, count, index);
    }
    void Start(const Item& item, ZMMainThread* thread, int count, int index)
    {
        ZMCoreBaseElement* core = Serve(item, thread);
        m_Stage = Stage::Started;
        if (core)
            core->ExecuteThreadStart(thread, count, index);
    }
    void Stop(const Item& item, ZMMainThread* thread, int count, int index)
    {
        ZMCoreBaseElement* core = Serve(item, thread);
        m_Stage = Stage::None;
        if (core)
            core->ExecuteThreadStop(thread, count, index);
    }
    // The item's core element, after a newly attached item got the stages it missed; null
    // without an item or core.
    ZMCoreBaseElement* Serve(const Item& item, ZMMainThread* thread)
    {
        if (!item)
            return nullptr;
        ZMCoreBaseElement* core = item->GetCoreBaseElement();
        if (item.generation() == m_uServed)
            return core;
        m_uServed = item.generation();
        if (core && m_Stage != Stage::None) {
            core->ExecuteThreadInit(thread, m_iCount, m_iIndex);
            if (m_Stage == Stage::Started)
                core->ExecuteThreadStart(thread, m_iCount, m_iIndex);
        }
        return core;
    }

private:
    enum class Stage
    {
        None,
        Initialised,
        Started
    };
    Stage m_Stage = Stage::None;
    int m_iCount = -1;
    int m_iIndex = -1;
    Zm::uint64_t m_uServed = 0;
};

} // namespace zm_item_binding
