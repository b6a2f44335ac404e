#include "core/base/zm_core_outside_write.h"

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
#include "zm_common/zm_register_format.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kDirectionInput = 0;
constexpr int kDirectionOutput = 1;
constexpr int kDirectionInOut = 2;
// A program's execution method that runs it only when a command calls it, not each cycle.
constexpr Zm::uint32_t kRunsOnCall = 1;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMOutsideWrite", text);
}

template <class... Kinds> bool isOneOf(ZMCoreBaseElement& element)
{
    return (... || (dynamic_cast<Kinds*>(&element) != nullptr));
}

// The program whose output element is when that program runs each cycle (its run stores each
// output anew); null for anything else.
ZMCoreBaseElement* cyclingProgramOf(ZMCoreBaseElement& element)
{
    if (element.GetDirection() != tdOUT)
        return nullptr;
    ZMCoreBaseElement* parent = element.GetParent();
    if (isOneOf<ZMCoreProgramSTElement_Variable>(element)) {
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(parent);
        return program && program->GetSettings().ExecutionMethod() != kRunsOnCall ? program
                                                                                  : nullptr;
    }
    if (isOneOf<ZMCoreProgramFBDElement_Variable>(element)) {
        auto* program = dynamic_cast<ZMCoreProgramFBDElement*>(parent);
        return program && program->GetSettings().ExecutionMethod() != kRunsOnCall ? program
                                                                                  : nullptr;
    }
    return nullptr;
}

// What the cycle computes or reads into the element whatever was stored; empty for none.
QString producedValue(ZMCoreBaseElement& element)
{
    if (const ZMCoreBaseElement* program = cyclingProgramOf(element))
        return tr("it is an output of the program \"%1\" (id %2): the program sets its value "
                  "each cycle")
            .arg(program->GetName(), QString::number(program->GetID()));
    if (isOneOf<ZMCoreSystemVariableElement>(element))
        return tr("it is a system variable: the runtime sets its value each cycle");
    if (isOneOf<ZMCoreDriverModbusErrorElement>(element))
        return tr("it is a driver's status: its driver sets the value each cycle");
    if (isOneOf<ZMCoreScreenElement>(element))
        return tr("it is a screen: its value is its open state");
    if (isOneOf<ZMCoreGeneratorElement>(element))
        return tr("it is a generator: it makes its value each cycle");
    const auto* tag = dynamic_cast<IZMDriverTagElement*>(&element);
    if (tag && tag->ProcessingSettings().Direction() == kDirectionInput)
        return tr("it is an input tag: its driver stores the device's reading each cycle");
    // Its reads store the test value, and its writes are dropped without reaching the device.
    if (const ZMCoreManualControl* manual = element.AsManualControl();
        manual && manual->ManualControl())
        return tr("it is under manual control in the debug window, which keeps its device from "
                  "being read or written");
    return QString();
}

// The kinds whose cycle work stores the values of their incoming links into their own: every
// kind of variable (zm_values::IncomingLinks, the message variable's stage 10) and the tags of
// the drivers, whose write stage pulls them unless they only read (refused above).
bool pullsIncomingLinks(ZMCoreBaseElement& element)
{
    return isOneOf<ZMCoreVariableElement, ZMCoreSystemMessageVariableElement,
                   ZMCoreScreenElement_Variable, ZMCoreProgramSTElement_Variable,
                   ZMCoreProgramFBDElement_Variable, IZMDriverTagElement>(element);
}

// The far element of the first incoming value link that feeds element, or null.
ZMCoreBaseElement* linkSource(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (!links || !pullsIncomingLinks(element))
        return nullptr;
    const QList<LinkRecord> records = links->GetLinks().GetLinkRecords();
    for (const LinkRecord& record : records) {
        if (record.direction != tdIN || record.is_event)
            continue;
        ZMCoreBaseElement* far = reading.Find(record.external_id);
        if (far && far != &element && far->AsDatable())
            return far;
    }
    return nullptr;
}

} // namespace

namespace zm_outside_write {

QString Refusal(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element)
{
    const QString produced = producedValue(element);
    if (!produced.isEmpty())
        return produced;
    if (ZMCoreBaseElement* source = linkSource(reading, element)) {
        if (const ZMCoreBaseElement* program = cyclingProgramOf(*source))
            return tr("a link from \"%1\" (id %2), an output of the program \"%3\" (id %4), "
                      "sets its value")
                .arg(source->GetName(), QString::number(source->GetID()), program->GetName(),
                     QString::number(program->GetID()));
        return tr("a link from \"%1\" (id %2) sets its value")
            .arg(source->GetName(), QString::number(source->GetID()));
    }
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
        for (ZMCoreBaseElement* up = tag.GetParent(); up; up = up->GetParent())
            if (up->AsDriver())
                return true;
        return false;
    };
    std::vector<long> fed;
    for (long id : valueLinks(element, tdOUT)) {
        ZMCoreBaseElement* far = reading.Find(id);
        const auto* tag = dynamic_cast<const IZMDriverTagElement*>(far);
        if (!tag || !far->AsDatable() || !ofDriver(*far))
            continue;
        const int direction = tag->ProcessingSettings().Direction();
        if (direction != kDirectionOutput && direction != kDirectionInOut)
            continue;
        const std::vector<long> sources = valueLinks(*far, tdIN);
        if (std::find(sources.begin(), sources.end(), element.GetID()) != sources.end())
            fed.push_back(id);
    }
    return fed;
}

} // namespace zm_outside_write
