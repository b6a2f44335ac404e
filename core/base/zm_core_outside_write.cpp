/*
 * Decides whether a number stored from outside the cycle would stay and arrive, as two separate
 * questions. Refusal asks whether something overwrites the element, taking the project's part from
 * the model helpers and adding manual control; WrittenValueRefusal asks whether the element and
 * the output tags it feeds can hold the number. OperatorChangeRefusal puts the user's right before
 * the first question and does not judge the number. Nothing is stored here, and an empty text
 * means no objection.
 */
#include "core/base/zm_core_outside_write.h"

#include "core/base/zm_core_outside_write_model.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_value_fit.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_driver_modbus_register_settings.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/values/zm_register_format.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Values of a tag's ProcessingSettings().Direction(): the two whose tags are written to the
// device.
constexpr int kDirectionOutput = 1;
constexpr int kDirectionInOut = 2;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMOutsideWrite", text);
}

} // namespace

namespace zm_outside_write {

// The first reason found is the one told: what the cycle produces, then manual control, then a
// feeding link. The order matters for an input tag, which LinkSource would also accept as an
// element that pulls its links.
QString Refusal(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element)
{
    const QString produced = ProducedValue(element);
    if (!produced.isEmpty())
        return produced;
    // Its reads store the test value, and its writes are dropped without reaching the device.
    if (const ZMCoreManualControl* manual = element.AsManualControl();
        manual && manual->ManualControl())
        return tr("it is under manual control in the debug window, which keeps its device from "
                  "being read or written");
    const ElementFinder find = [&reading](long id) { return reading.Find(id); };
    // Here any element that gives a datable interface counts as a source; ProjectRefusal goes by a
    // list of kinds instead.
    const auto holdsValue = [](ZMCoreBaseElement& far) { return far.AsDatable() != nullptr; };
    if (ZMCoreBaseElement* source = LinkSource(element, find, holdsValue))
        return LinkSourceClause(*source);
    return QString();
}

QString ValueRefusal(ZMCoreBaseElement& element, double value,
                     zm_register_format::Fraction fraction)
{
    const auto* item = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(&element);
    if (!item)
        return QString();
    const ZMDriverModbusRegisterSettings& settings = item->GetSettings();
    // The runtime takes any table it does not know as holding registers.
    const QString table = settings.RegisterType().toUpper();
    // The name was put in upper case, so "Coils" and "COILS" match alike; an empty or unknown name
    // matches none of the three and is judged as a holding register.
    const bool holding = table != QLatin1String("COILS") &&
                         table != QLatin1String("DISCRETE INPUTS") &&
                         table != QLatin1String("INPUT REGISTERS");
    const QString why =
        zm_register_format::OutOfFormat(holding, value, settings.Format(), fraction);
    if (why.isEmpty())
        return why;
    return tr("%1, which its Modbus %2 cannot hold")
        .arg(why, holding ? tr("register") : tr("coil"));
}

QString WrittenValueRefusal(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element,
                            double value)
{
    // What one element makes of the number: its device's item, then its own type.
    const auto heldBy = [value](ZMCoreBaseElement& holder) {
        // The device is asked before the type, so its reason wins when both object. An element
        // that holds no data has only the device's answer.
        QString why = ValueRefusal(holder, value, zm_register_format::Fraction::Refused);
        IZMCoreDatableElement* data = holder.AsDatable();
        if (!why.isEmpty() || !data)
            return why;
        CZMData own;
        data->getData(own, true);
        if (own.type == zmdtValue && isNumericDimension(own.dimension))
            why = zm_value_fit::Refusal(own, value, zm_value_fit::Taker::Outside);
        return why;
    };
    const QString own = heldBy(element);
    if (!own.isEmpty())
        return own;
    // Reached only when the element itself holds the number. A fed tag is judged by its own device
    // and type, not by what it feeds in turn, and the first that cannot take the number is named.
    for (long id : FedOutputTags(reading, element)) {
        ZMCoreBaseElement* tag = reading.Find(id);
        const QString far = tag ? heldBy(*tag) : QString();
        if (!far.isEmpty())
            return tr("the output tag \"%1\" (id %2) it feeds cannot take it: %3")
                .arg(tag->GetName(), QString::number(id), far);
    }
    return QString();
}

ZMCoreScreenElement* ScreenOf(ZMCoreBaseElement* item)
{
    // Begins with the item itself, so a screen yields itself and null yields null.
    for (ZMCoreBaseElement* up = item; up; up = up->GetParent())
        if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(up))
            return screen;
    return nullptr;
}

OperatorRefusal OperatorChangeRefusal(ZMCoreBaseElement& origin, ZMCoreBaseElement* target,
                                      const std::function<bool(long screenId)>& mayOperateScreen)
{
    OperatorRefusal refusal;
    const ZMCoreScreenElement* screen = ScreenOf(&origin);
    // An empty function counts as no right. The right is asked before the registry reading below
    // is taken, so the function runs without that reading held.
    if (!mayOperateScreen || !mayOperateScreen(screen ? screen->GetID() : -1L)) {
        refusal.why = OperatorRefusal::Why::NoRight;
        refusal.screen = screen ? screen->GetName() : QString();
        return refusal;
    }
    if (!target)
        return refusal;
    // A value the cycle overwrites would show the operator a change that never happens.
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    refusal.reason = Refusal(reading, *target);
    if (!refusal.reason.isEmpty())
        refusal.why = OperatorRefusal::Why::NoEffect;
    return refusal;
}

std::vector<long> FedOutputTags(const ZMCoreIDContainer::Reading& reading,
                                ZMCoreBaseElement& element)
{
    const auto valueLinks = [](ZMCoreBaseElement& from, CZMDirection direction) {
        std::vector<long> ids;
        if (auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&from))
            for (const LinkRecord& record : links->GetLinks().GetLinkRecords())
                if (record.direction == direction && !record.is_event)
                    ids.push_back(record.external_id);
        return ids;
    };
    const auto ofDriver = [](ZMCoreBaseElement& tag) {
        // Begins at the parent, so the driver may stand any number of levels above the tag.
        for (ZMCoreBaseElement* up = tag.GetParent(); up; up = up->GetParent())
            if (up->AsDriver())
                return true;
        return false;
    };
    std::vector<long> fed;
    for (long id : valueLinks(element, tdOUT)) {
        ZMCoreBaseElement* far = reading.Find(id);
        // The cast gives null for a null far, so an id that the registry does not know is dropped
        // here as well.
        const auto* tag = dynamic_cast<const IZMDriverTagElement*>(far);
        if (!tag || !far->AsDatable() || !ofDriver(*far))
            continue;
        const int direction = tag->ProcessingSettings().Direction();
        if (direction != kDirectionOutput && direction != kDirectionInOut)
            continue;
        // Both halves of the link must be there: for element 12 with an outgoing link to tag 40,
        // the tag counts only when its own incoming value links name 12. Two outgoing links to the
        // same tag give its id twice.
        const std::vector<long> sources = valueLinks(*far, tdIN);
        if (std::find(sources.begin(), sources.end(), element.GetID()) != sources.end())
            fed.push_back(id);
    }
    return fed;
}

} // namespace zm_outside_write
