#pragma once

// The runtime's binding of a screen item element's linked settings fields, shared by the element
// templates (zm_core_settings_item_element.h, zm_core_widget_settings_item_element.h). Once per
// cycle, in the screens' read stage, it walks the attribute registry of the settings class S in
// registry order; for every field with incoming links it reads each far end's present value,
// converts it with the link's parameter text, and when the result differs from the value in hand
// writes the whole field back through the registry. It reports whether any field was written, so
// the element asks its item for one repaint however many fields changed. On the way it gathers
// what the item may vouch for of the values it draws (ZMValueTrust): one look at each far
// element's flags, nothing allocated, and, for a far value that feeds a read-and-written tag,
// whether that tag reads back another number (zm_values::TagHoldingOther).
//
// Kept between cycles: each link's decoded converter (LinkConverters), decoded again only when
// the link's parameter text or the far value's dimension changes, and, once per settings class,
// the link class of each registry entry. Nothing else: every cycle converts anew and compares
// with the value the field holds.
//
// Ownership: the converters belong to the element. Thread: the worker thread, in the screens'
// read stage, with the screen's stage mutex held. The settings object has two writers while the
// project runs: this binding (the linked fields) and the GUI thread (operator input and what a
// paint stores back: a switch's state, a slider's value, the shown layout and clamped value).
// So every access takes the element's settings lock: the binding looks at the fields and copies a
// linked one under the shared lock (one lock for the pass, let go while a linked field's far
// values are read) and writes it back under the write lock, one field at a time; the GUI thread
// paints under the shared lock and writes under the write lock. A paint never sees a half-written
// field, and the binding never reads one the GUI thread is writing.
// Errors: a field or link that cannot be bound (a link type name that is none of the five, a
// field that does not read as its link class, a far end that is gone or holds no value, a write
// back that fails) is skipped; the cycle goes on. A far end that is gone or holds no value makes
// the item's values never delivered (ZMValueTrust::TakeAbsent): the stored value is not shown as
// current. Exceptions of locks and allocations pass to
// the caller.

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_value_trust.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_link_converter.h"

#include <QColor>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <cstddef>
#include <mutex>
#include <shared_mutex>
#include <type_traits>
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

// The link class of each registry entry of S and whether its accessor is the plain member
// holder, found once per class: the registry is complete once an S exists and never changes.
enum class Kind : unsigned char
{
    Other,
    Color,
    Int,
    Bool,
    Double,
    String
};
struct EntryKind
{
    Kind kind = Kind::Other;
    bool plain = false;
};

// A number brought within the range its row states (a stored one loads as stored: only what the
// running binding writes is brought within it); other values as they are.
template <class T> T Within(const attributes::Attr& attr, T value)
{
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (attr.ranged && !(double(value) >= attr.lowest))
            return T(attr.lowest);
        if (attr.ranged && !(double(value) <= attr.highest))
            return T(attr.highest);
    }
    return value;
}

template <class S, class L> EntryKind KindIf(const attributes::Field<S>* field, Kind kind)
{
    return {kind, dynamic_cast<const attributes::FieldHolder<S, L>*>(field) != nullptr};
}

template <class S> EntryKind KindOf(const typename attributes::AttributeField<S>::Entry& entry)
{
    const auto is = [&entry](const char* type) { return entry.second.type == QLatin1String(type); };
    if (is(attributes::LinkTypeName<ZMLinkColor>::value))
        return KindIf<S, ZMLinkColor>(entry.first, Kind::Color);
    if (is(attributes::LinkTypeName<ZMLinkInt>::value))
        return KindIf<S, ZMLinkInt>(entry.first, Kind::Int);
    if (is(attributes::LinkTypeName<ZMLinkBool>::value))
        return KindIf<S, ZMLinkBool>(entry.first, Kind::Bool);
    if (is(attributes::LinkTypeName<ZMLinkDouble>::value))
        return KindIf<S, ZMLinkDouble>(entry.first, Kind::Double);
    if (is(attributes::LinkTypeName<ZMLinkString>::value))
        return KindIf<S, ZMLinkString>(entry.first, Kind::String);
    return {};
}

template <class S> const std::vector<EntryKind>& EntryKinds()
{
    static const std::vector<EntryKind> kinds = [] {
        std::vector<EntryKind> found;
        for (const auto& entry : attributes::AttributeField<S>::getData())
            found.push_back(KindOf<S>(entry));
        return found;
    }();
    return kinds;
}

// Reads the far value id into value and takes its trust in, and whether it is what its device
// holds (zm_values::TagHoldingOther); false when id holds no value.
inline bool takeFarValue(long id, CZMData& value, ZMValueTrust& trust)
{
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = reading.Find(id);
    IZMCoreDatableElement* far = element ? element->AsDatable() : nullptr;
    if (!far)
        return false;
    bool unreliable = false;
    far->getDataAndTrust(value, unreliable);
    trust.Take(*far, id, unreliable);
    if (!unreliable) {
        double held = 0;
        if (const ZMCoreBaseElement* tag =
                zm_values::TagHoldingOther(reading, *element, value, held))
            trust.TakeOtherAtDevice(tag->GetID(), held);
    }
    return true;
}

// The incoming records of link, converted and written into the field when they differ; true
// when it was written. Runs without the settings lock but for each write.
template <class S, class L>
bool BindLinks(ZMScreenBaseGraphicsItemElement& element, S& settings,
               const typename attributes::AttributeField<S>::Entry& entry, bool plain, L link,
               LinkConverters& converters, std::size_t field, EventLinks events,
               ZMValueTrust& trust)
{
    using T = typename ValueOf<L>::type;
    bool written = false;
    // The records in place (the field's copy is not changed but for its value): i counts the
    // incoming ones, each with its converter.
    const QList<LinkRecord>& records = std::as_const(link).GetLinkRecords();
    int i = -1;
    for (const LinkRecord& record : records) {
        if (record.direction != tdIN)
            continue;
        ++i;
        if (record.is_event && events == EventLinks::Skip)
            continue;
        CZMData value(dtUSINT, zmdtValue, 0);
        const long id = record.external_id;
        if (!takeFarValue(id, value, trust)) {
            // The field keeps what the file stored, which no device gave.
            trust.TakeAbsent(id);
            continue;
        }
        const T converted =
            Within(entry.second, converters.At<T>(field, i).Convert(value.dimension, value,
                                                                    record.params, link.m_Value));
        if (!(converted != link.m_Value))
            continue;
        link.m_Value = converted;
        bool ok = true;
        {
            const auto lock = element.SettingsWriteLock();
            if (plain)
                settings.*(static_cast<const attributes::FieldHolder<S, L>*>(entry.first)->member) =
                    link;
            else
                attributes::SetValue<S, L>(&settings, entry.second.name, link, &ok);
        }
        written = ok || written;
    }
    return written;
}

// Binds one field of link class L; true when it was written. lock is the settings read lock,
// held on entry and on return: most fields have no links and are looked at in place under it,
// a linked field is copied under it and bound without it (the far values have locks of their
// own, and the GUI thread may be waiting to write).
template <class S, class L>
bool BindField(ZMScreenBaseGraphicsItemElement& element, S& settings,
               const typename attributes::AttributeField<S>::Entry& entry, bool plain,
               LinkConverters& converters, std::size_t field, EventLinks events,
               ZMValueTrust& trust, std::shared_lock<std::shared_mutex>& lock)
{
    const auto bindUnlocked = [&](L link) {
        lock.unlock();
        const bool written = BindLinks<S, L>(element, settings, entry, plain, std::move(link),
                                             converters, field, events, trust);
        lock.lock();
        return written;
    };
    if (plain) {
        const L& held =
            settings.*(static_cast<const attributes::FieldHolder<S, L>*>(entry.first)->member);
        return held.IsLinks_IN() && bindUnlocked(held);
    }
    // An accessor of another kind is read the long way.
    bool ok = false;
    L link = attributes::GetValue<S, L>(&settings, entry.second.name, &ok);
    return ok && link.IsLinks_IN() && bindUnlocked(std::move(link));
}

// The link class a case of the pass binds, without making one.
template <class L> struct Tag
{
    using type = L;
};

} // namespace detail

// One pass over the registry of S; true when at least one field was written. trust is what the
// pass found of the far values.
template <class S>
bool BindFields(ZMScreenBaseGraphicsItemElement& element, S& settings, LinkConverters& converters,
                EventLinks events, ZMValueTrust& trust)
{
    using detail::Kind;
    const auto& registry = attributes::AttributeField<S>::getData();
    const std::vector<detail::EntryKind>& kinds = detail::EntryKinds<S>();
    // The GUI thread writes some fields during a run (a switch's state, a slider's value, what a
    // paint stores back), so the look at the fields takes the shared lock too.
    auto lock = element.SettingsReadLock();
    bool changed = false;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const auto& entry = registry[i];
        const detail::EntryKind kind = i < kinds.size() ? kinds[i] : detail::KindOf<S>(entry);
        const auto bind = [&](auto tag) {
            using L = typename decltype(tag)::type;
            return detail::BindField<S, L>(element, settings, entry, kind.plain, converters, i,
                                           events, trust, lock);
        };
        bool written = false;
        switch (kind.kind) {
        case Kind::Color:
            written = bind(detail::Tag<ZMLinkColor>());
            break;
        case Kind::Int:
            written = bind(detail::Tag<ZMLinkInt>());
            break;
        case Kind::Bool:
            written = bind(detail::Tag<ZMLinkBool>());
            break;
        case Kind::Double:
            written = bind(detail::Tag<ZMLinkDouble>());
            break;
        case Kind::String:
            written = bind(detail::Tag<ZMLinkString>());
            break;
        case Kind::Other:
            break;
        }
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
