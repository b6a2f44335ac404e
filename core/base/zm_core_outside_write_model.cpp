/*
 * Answers from the model alone whether the cycle overwrites an element's value. ProducedValue
 * covers what the element's kind settles, LinkSource what an incoming link settles, and
 * ProjectRefusal asks them in this order and returns the first clause. The finder and the test for
 * holding a value are passed in, so the same link rule serves both the runtime's reading and the
 * project's registry.
 */
#include "core/base/zm_core_outside_write_model.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_processing_data_settings.h"

#include <QCoreApplication>

namespace {

// The value of ProcessingSettings().Direction() for a tag that is only read.
constexpr int kDirectionInput = 0;
// A program's execution method that runs it only when a command calls it, not each cycle.
constexpr Zm::uint32_t kRunsOnCall = 1;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMOutsideWrite", text);
}

template <class... Kinds> bool isOneOf(ZMCoreBaseElement& element)
{
    // Kinds derived from a listed one match too, and the test stops at the first match.
    return (... || (dynamic_cast<Kinds*>(&element) != nullptr));
}

} // namespace

namespace zm_outside_write {

ZMCoreBaseElement* CyclingProgramOf(ZMCoreBaseElement& element)
{
    // Anything but an output leaves here, so a program's input is not taken for a value the
    // program sets.
    if (element.GetDirection() != tdOUT)
        return nullptr;
    ZMCoreBaseElement* parent = element.GetParent();
    if (isOneOf<ZMCoreProgramSTElement_Variable>(element)) {
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(parent);
        // Every method but kRunsOnCall counts as running each cycle: with method 1 the answer is
        // null and the output can take a stored value, with any other number the program is
        // returned. A parent of another kind gives null too.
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

QString ProducedValue(ZMCoreBaseElement& element)
{
    if (const ZMCoreBaseElement* program = CyclingProgramOf(element))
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
    // Only the input direction is refused; a tag that is written gets an empty text here and is
    // left to the link test.
    const auto* tag = dynamic_cast<IZMDriverTagElement*>(&element);
    if (tag && tag->ProcessingSettings().Direction() == kDirectionInput)
        return tr("it is an input tag: its driver stores the device's reading each cycle");
    return QString();
}

bool PullsIncomingLinks(ZMCoreBaseElement& element)
{
    // Tags of every direction pass, an input tag too. ProducedValue therefore has to be asked
    // before LinkSource, as Refusal and ProjectRefusal do, for an input tag's value comes from its
    // device.
    return isOneOf<ZMCoreVariableElement, ZMCoreSystemMessageVariableElement,
                   ZMCoreScreenElement_Variable, ZMCoreProgramSTElement_Variable,
                   ZMCoreProgramFBDElement_Variable, IZMDriverTagElement>(element);
}

ZMCoreBaseElement* LinkSource(ZMCoreBaseElement& element, const ElementFinder& find,
                              const std::function<bool(ZMCoreBaseElement&)>& holdsValue)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (!links || !PullsIncomingLinks(element))
        return nullptr;
    const QList<LinkRecord> records = links->GetLinks().GetLinkRecords();
    for (const LinkRecord& record : records) {
        if (record.direction != tdIN || record.is_event)
            continue;
        ZMCoreBaseElement* far = find(record.external_id);
        // A link to the element itself, to an id the finder does not know or to an element without
        // a value feeds nothing, and the search goes on. With the far ids 7 (gone), the element's
        // own and 12 (a variable), the answer is element 12.
        if (far && far != &element && holdsValue(*far))
            return far;
    }
    return nullptr;
}

QString LinkSourceClause(ZMCoreBaseElement& source)
{
    // The program is named only when it runs each cycle; an output of a program run on call gets
    // the short clause, as its link still sets the value.
    if (const ZMCoreBaseElement* program = CyclingProgramOf(source))
        return tr("a link from \"%1\" (id %2), an output of the program \"%3\" (id %4), "
                  "sets its value")
            .arg(source.GetName(), QString::number(source.GetID()), program->GetName(),
                 QString::number(program->GetID()));
    return tr("a link from \"%1\" (id %2) sets its value")
        .arg(source.GetName(), QString::number(source.GetID()));
}

bool HoldsValueInProject(ZMCoreBaseElement& element)
{
    return PullsIncomingLinks(element) ||
           isOneOf<ZMCoreSystemVariableElement, ZMCoreDriverModbusErrorElement,
                   ZMCoreGeneratorElement>(element);
}

QString ProjectRefusal(ZMCoreBaseElement& element)
{
    const QString produced = ProducedValue(element);
    if (!produced.isEmpty())
        return produced;
    const ElementFinder find = [](long id) -> ZMCoreBaseElement* {
        // Ids below zero are not looked up: a far id that the file held as unreadable text is
        // stored as -1. Without a registry no source is found, and only ProducedValue can give a
        // reason.
        return id >= 0 && ZMCoreIDContainer::isInstance() ? ZMCoreIDContainer::instance()->Find(id)
                                                          : nullptr;
    };
    if (ZMCoreBaseElement* source = LinkSource(element, find, HoldsValueInProject))
        return LinkSourceClause(*source);
    return QString();
}

} // namespace zm_outside_write
