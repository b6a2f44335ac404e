// What a screen does at run time: its stages over its variables and items, its layers and open
// state driven by links, and the widget that shows it.

#include "core/elements/zm_core_screen_element.h"

#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/izm_runtime_screen_widget.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QObject>

#include <cmath>
#include <limits>

// The widget pointer lives here, shared with the widget's destroy handler, so a widget destroyed
// after its element went finds no element to update.
struct ZMCoreScreenElement::WidgetState
{
    // The element's members go before its children, so the widget can still let go of them.
    ~WidgetState()
    {
        if (widget)
            widget->DetachScreen();
    }

    std::mutex mutex;
    IZMRuntimeScreenWidget* widget = nullptr;
};

namespace {

ZMCoreScreenElement::WidgetCreator& widgetCreator()
{
    static ZMCoreScreenElement::WidgetCreator creator;
    return creator;
}

constexpr double kFloatMax = 3.4028234663852886e38;

Zm::int32_t truncatedToInt32(double number)
{
    if (std::isnan(number))
        return 0;
    const double t = std::trunc(number);
    if (t >= 2147483647.0)
        return std::numeric_limits<Zm::int32_t>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<Zm::int32_t>::min();
    return static_cast<Zm::int32_t>(t);
}

// A value as the integer the open-and-close rule compares: the narrow integers by their width,
// the 32- and 64-bit ones by their low 32 bits, floating values truncated (a double first
// narrowed to single precision). strict (a linked value) refuses a double beyond the single
// range and a dimension without number; otherwise those give the saturated number and 0.
bool openStateNumber(const CZMData& value, bool strict, Zm::int32_t& number)
{
    if (value.type != zmdtValue && value.type != zmdtDimension) {
        number = 0;
        return !strict;
    }
    switch (value.dimension) {
    case dtBIT:
        number = value.data.bytes[0] & 1;
        return true;
    case dtBOOL:
    case dtUSINT:
        number = value.to_byte();
        return true;
    case dtSINT:
        number = value.to_char();
        return true;
    case dtINT:
        number = value.to_short();
        return true;
    case dtUINT:
        number = value.to_word();
        return true;
    case dtDINT:
    case dtUDINT:
    case dtLINT:
    case dtULINT:
        number = static_cast<Zm::int32_t>(static_cast<Zm::uint32_t>(value.to_ulonglong()));
        return true;
    case dtREAL:
        number = truncatedToInt32(value.to_float());
        return true;
    case dtLREAL: {
        const double d = value.to_double();
        if (d > kFloatMax || d < -kFloatMax) {
            number = d > 0 ? std::numeric_limits<Zm::int32_t>::max()
                           : std::numeric_limits<Zm::int32_t>::min();
            return !strict;
        }
        number = truncatedToInt32(static_cast<float>(d));
        return true;
    }
    default:
        number = 0;
        return !strict;
    }
}

} // namespace

std::shared_ptr<ZMCoreScreenElement::WidgetState> ZMCoreScreenElement::makeWidgetState()
{
    return std::make_shared<WidgetState>();
}

void ZMCoreScreenElement::SetWidgetCreator(WidgetCreator creator)
{
    widgetCreator() = std::move(creator);
}

// --- The widget (GUI thread).

QWidget* ZMCoreScreenElement::GetEditor(QWidget* parent, bool* existed)
{
    std::lock_guard<std::mutex> lock(m_pWidgetState->mutex);
    if (existed)
        *existed = m_pWidgetState->widget != nullptr;
    if (m_pWidgetState->widget)
        return m_pWidgetState->widget->ScreenWidget();
    if (!widgetCreator())
        return nullptr;
    IZMRuntimeScreenWidget* widget = widgetCreator()(this, parent);
    if (!widget)
        return nullptr;
    m_pWidgetState->widget = widget;
    storeOpenState(kOpenState, false);

    const std::weak_ptr<WidgetState> weakState = m_pWidgetState;
    widget->SetDestroyHandler([this, weakState, widget] {
        const auto state = weakState.lock();
        if (!state) {
            widget->ScreenObject()->deleteLater();
            return;
        }
        std::lock_guard<std::mutex> closing(state->mutex);
        if (state->widget != widget)
            return;
        widget->ScreenObject()->deleteLater();
        state->widget = nullptr;
        storeOpenState(kClosedState, false);
    });
    return widget->ScreenWidget();
}

IZMRuntimeScreenWidget* ZMCoreScreenElement::GetScreenWidget() const
{
    std::lock_guard<std::mutex> lock(m_pWidgetState->mutex);
    return m_pWidgetState->widget;
}

void ZMCoreScreenElement::OnRepaint()
{
    std::lock_guard<std::mutex> stage(m_StageMutex);
    if (IZMRuntimeScreenWidget* widget = GetScreenWidget())
        widget->OnRepaint();
}

Zm::uint32_t ZMCoreScreenElement::VisibleLayers()
{
    std::lock_guard<std::mutex> stage(m_StageMutex);
    Zm::uint32_t mask = 0;
    for (int n = 1; n <= ZMScreenSettings::kLayerCount; ++n) {
        if (m_Settings.IsLayerVisible(n))
            mask |= 1u << n;
    }
    return mask;
}

void ZMCoreScreenElement::SetDefaultButtonsPressState()
{
    if (IZMRuntimeScreenWidget* widget = GetScreenWidget())
        widget->SetDefaultButtonsPressState();
}

void ZMCoreScreenElement::storeOpenState(Zm::uint32_t state, bool initial)
{
    CZMData value;
    if (initial) {
        value = CZMData(dtUDINT, zmdtValue, state);
    } else {
        getData(value, true);
        if (value.type != zmdtValue || !value.init_from_double(state))
            value = CZMData(dtUDINT, zmdtValue, state);
    }
    setData(value, true, false, true);
}

// --- The stages (worker thread). Children in child order; each kind its own hooks.

namespace {

template <class VariableStep, class ItemStep>
void forChildren(ZMCoreBaseElement& screen, VariableStep variableStep, ItemStep itemStep)
{
    const ChildElements_sp_t children = std::as_const(screen).GetChildren();
    for (const auto& child : children) {
        if (auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
            itemStep(*item);
        else if (auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(child.data()))
            variableStep(*variable);
    }
}

template <class Step> void forVariables(ZMCoreBaseElement& screen, Step step)
{
    forChildren(screen, step, [](ZMScreenBaseGraphicsItemElement&) {});
}

template <class Step> void forItems(ZMCoreBaseElement& screen, Step step)
{
    forChildren(
        screen, [](ZMCoreScreenElement_Variable&) {}, step);
}

} // namespace

void ZMCoreScreenElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    std::lock_guard<std::mutex> stage(m_StageMutex);
    forVariables(*this, [&](ZMCoreScreenElement_Variable& v) { v.DoThreadInit(thread); });
    forItems(*this,
             [&](ZMScreenBaseGraphicsItemElement& i) { i.DoThreadInit(thread, count, index); });
    DoThreadInit(thread);
}

void ZMCoreScreenElement::OnThreadStart(ZMMainThread* thread, int count, int index)
{
    std::lock_guard<std::mutex> stage(m_StageMutex);
    forVariables(*this, [&](ZMCoreScreenElement_Variable& v) { v.DoThreadStart(thread); });
    forItems(*this,
             [&](ZMScreenBaseGraphicsItemElement& i) { i.DoThreadStart(thread, count, index); });
    DoThreadStart(thread);
}

void ZMCoreScreenElement::OnThreadRead(ZMMainThread* thread)
{
    Zm::uint32_t request = 0;
    {
        std::lock_guard<std::mutex> stage(m_StageMutex);
        forVariables(*this, [&](ZMCoreScreenElement_Variable& v) { v.DoThreadRead(thread); });
        forItems(*this, [&](ZMScreenBaseGraphicsItemElement& i) { i.DoThreadRead(thread); });
        request = DoThreadRead(thread);
    }
    // The request waits until the GUI thread has opened or closed the screen, and the GUI may
    // be waiting for the stage mutex to repaint this screen: so never with the mutex held.
    if (request == kOpenState)
        ZMCoreRTMCommandContainer::instance()->OpenScreen1(this, 0, QString());
    else if (request == kClosedState)
        ZMCoreRTMCommandContainer::instance()->CloseScreen1(this, 0, QString());
}

void ZMCoreScreenElement::OnThreadWrite(ZMMainThread* thread)
{
    std::lock_guard<std::mutex> stage(m_StageMutex);
    DoThreadWrite(thread);
    forItems(*this, [&](ZMScreenBaseGraphicsItemElement& i) { i.DoThreadWrite(thread); });
    forVariables(*this, [&](ZMCoreScreenElement_Variable& v) { v.DoThreadWrite(thread); });
}

void ZMCoreScreenElement::OnThreadStop(ZMMainThread* thread, int count, int index)
{
    std::lock_guard<std::mutex> stage(m_StageMutex);
    forVariables(*this, [&](ZMCoreScreenElement_Variable& v) { v.DoThreadStop(thread); });
    forItems(*this,
             [&](ZMScreenBaseGraphicsItemElement& i) { i.DoThreadStop(thread, count, index); });
    DoThreadStop(thread);
}

void ZMCoreScreenElement::DoThreadInit(ZMMainThread*)
{
    storeOpenState(GetScreenWidget() ? kOpenState : kClosedState, true);
}

Zm::uint32_t ZMCoreScreenElement::DoThreadRead(ZMMainThread*)
{
    if (updateLayers())
        SetNeedRepaint(true);
    if (GetNeedRepaint(false)) {
        // Under the widget mutex, so the widget cannot be scheduled for deletion meanwhile. The
        // request is answered once a widget has it: kept, it would repaint the whole screen in
        // every cycle after the first change of a layer. Without a widget it waits for one.
        std::lock_guard<std::mutex> lock(m_pWidgetState->mutex);
        if (m_pWidgetState->widget) {
            GetNeedRepaint(true);
            m_pWidgetState->widget->SafeRepaint();
        }
    }
    return IsMainScreen() ? 0 : linkedOpenRequest();
}

// Every incoming record of a layer that takes part, event links included; a far end that is
// gone or holds no value is passed over. True when a layer changed.
bool ZMCoreScreenElement::updateLayers()
{
    bool changed = false;
    CZMData far;
    for (int n = 1; n <= ZMScreenSettings::kLayerCount; ++n) {
        if (!m_Settings.getLayerFlags(unsigned(n)))
            continue;
        ZMLinkBool* field = m_Settings.GetLayerField(n);
        if (!field || !field->IsLinks_IN())
            continue;
        const QList<LinkRecord> records = field->GetLinkRecords_IN();
        for (const LinkRecord& record : records) {
            if (!zm_values::WithValueElement(
                    record.external_id, [&far](IZMCoreDatableElement& e) { e.getData(far, true); }))
                continue;
            QString params = record.params;
            Zm::bool_t present = field->m_Value;
            const bool visible = ZMConvertersHelper::GetBool(far.dimension, far, params, present);
            if (visible != field->m_Value) {
                field->m_Value = visible;
                changed = true;
            }
        }
    }
    return changed;
}

// The first incoming record of the screen's own links whose value is 1 (open) or 2 (close) and
// differs from the open state; 0 when there is none.
Zm::uint32_t ZMCoreScreenElement::linkedOpenRequest()
{
    ZMLinkBase& links = m_Settings.GetLinks();
    if (!links.IsLinks_IN())
        return 0;
    CZMData value;
    getData(value, true);
    Zm::int32_t own = 0;
    openStateNumber(value, false, own);
    const QList<LinkRecord> records = links.GetLinkRecords_IN();
    for (const LinkRecord& record : records) {
        bool other = false;
        const bool found =
            zm_values::WithValueElement(record.external_id, [&](IZMCoreDatableElement& e) {
                other = &e != this;
                if (other)
                    e.getData(value, true);
            });
        if (!found || !other)
            continue;
        Zm::int32_t linked = 0;
        if (!openStateNumber(value, true, linked))
            continue;
        if ((linked == Zm::int32_t(kOpenState) || linked == Zm::int32_t(kClosedState)) &&
            linked != own)
            return Zm::uint32_t(linked);
    }
    return 0;
}
