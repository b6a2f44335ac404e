#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_general_group_element.h"
#include "core/link_fields/zm_link_fields.h"

#include <QCoreApplication>

#include <functional>

namespace zm_fire_alarm_device {

namespace {

using Shared = QSharedPointer<ZMCoreBaseElement>;
using Register = ZMCoreDriverModbusRegisterElement;
using Group = ZMCoreGeneralGroupElement;

const QString kConverter = QStringLiteral("6;5;0;0;0;0=0");
const QString kZones = QStringLiteral("Зоны");
const QString kOffset400 = QStringLiteral(" Оффсет 400");
const QString kOffset600 = QStringLiteral(" Оффсет 600");
const char kZoneDictionary[] = "Словарь сообщений зоны";
constexpr int kZoneBase = 12000;
const char kDeviceDictionary[] = "Словарь сообщений исполнительных устройств Сальтор-А";

// The extended dictionaries of the blocks at offsets 400 and 600, by KDRN model 1 to 7.
const char* const kExtended[][2] = {
    {"Словарь сообщений КДРН-01 - расширенный 1",
     "Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2"},
    {"Словарь сообщений КДРН-02 - расширенный 1", nullptr},
    {"Словарь сообщений КДРН-03 - расширенный 1", nullptr},
    {"Словарь сообщений КДРН-04 - расширенный 1",
     "Словарь сообщений КДРН-04 и КДРН-05 - расширенный 2"},
    {"Словарь сообщений КДРН-05 - расширенный 1",
     "Словарь сообщений КДРН-04 и КДРН-05 - расширенный 2"},
    {"Словарь сообщений КДРН-06 - расширенный 1",
     "Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2"},
    {"Словарь сообщений КДРН-06 - расширенный 1",
     "Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2"},
};

QString fieldName(const char* name)
{
    return QCoreApplication::translate("QObject", name);
}

// The OUT record on the project element and the IN record on the screen element's field.
void linkPair(ZMLinkInt* field, long elementId, ZMCoreBaseElement& end, const char* name)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&end);
    // Without a screen element (an FBD block's dialog) there is nothing to link.
    if (!field || !links || elementId < 0)
        return;
    const QString subname = fieldName(name);
    links->AddLink(elementId, ZMLinkType::property, tdOUT, dtUINT, false, subname, QString(),
                   false);
    field->AddLink(elementId, end.GetID(), ZMLinkType::property, tdIN, dtUINT, false, subname,
                   kConverter, QString(), false);
}

void setDictionary(Register& reg, const char* dictionary)
{
    if (!dictionary)
        return;
    const long id = zm_fire_alarm_panel::DictionaryId(QString::fromUtf8(dictionary));
    if (id >= 0)
        reg.GetSettings().setMessageLogIndex(int(id));
}

// A register made below parent but not yet added to it; null when it could not be made.
Register* newRegister(ZMCoreBaseElement* parent, const QString& name, int address,
                      const char* dictionary)
{
    ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        parent, ZMElementType::Modbus_Register, -1, QString());
    auto* reg = dynamic_cast<Register*>(element);
    if (!reg) {
        delete element;
        return nullptr;
    }
    reg->SetName(name);
    reg->GetSettings().setRegisterAddress(address);
    reg->GetSettings().setDirection(2);
    setDictionary(*reg, dictionary);
    return reg;
}

void collect(Result& result, const ZMCoreBaseElement& reg, bool main)
{
    result.ids << QString::number(reg.GetID());
    if (main)
        result.mainId = reg.GetID();
}

void addStep(Result& result, ZMCoreBaseElement* parent, Shared element)
{
    if (!result.step)
        result.step = std::make_unique<zm_fire_alarm_panel::ZMFireAlarmAddedElements>();
    result.step->Add(parent, std::move(element));
}

// Runs onLoop for every loop of the place and links the connection state. The element's field
// holds one link, a new one replacing the old, so only the status element it would end with is
// linked: linking each in turn would leave the others holding halves whose far end is gone.
template <class F> Result walk(const Place& place, const Links& links, F onLoop)
{
    Result result;
    ZMCoreBaseElement* status = nullptr;
    for (ZMCoreBaseElement* panel : Panels(place.panel)) {
        for (ZMCoreBaseElement* loop : Loops(panel))
            if (loop->GetName() == place.loop)
                onLoop(result, loop);
        if (ZMCoreBaseElement* last = LastStatus(panel))
            status = last;
    }
    if (status)
        linkPair(links.ethernet, links.elementId, *status, "Ethernet");
    return result;
}

// Runs onFolder for every zone folder of the panels and links the connection state.
template <class F> Result walkZones(const QString& panel, const Links& links, F onFolder)
{
    Result result;
    ZMCoreBaseElement* status = nullptr;
    for (ZMCoreBaseElement* p : Panels(panel)) {
        for (const Shared& child : std::as_const(*p).GetChildren())
            if (dynamic_cast<Group*>(child.data()) && child->GetName() == kZones)
                onFolder(result, child.data());
        if (ZMCoreBaseElement* last = LastStatus(p))
            status = last;
    }
    if (status)
        linkPair(links.ethernet, links.elementId, *status, "Ethernet");
    return result;
}

// The KDRN group: made with its registers, or null.
Shared newKdrnGroup(ZMCoreBaseElement* loop, const Place& place, const QString& name, int model,
                    const Links& links, Result& result)
{
    Shared group(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(loop, ZMElementType::Group_Modbus,
                                                                  -1, QString()));
    if (!dynamic_cast<Group*>(group.data()))
        return nullptr;
    group->SetName(name);
    const bool known = model >= 1 && model <= 7;
    const struct
    {
        QString suffix;
        int offset;
        ZMLinkInt* field;
        const char* fieldName;
        const char* dictionary;
    } rows[] = {
        {QString(), 0, links.value, "Value", kDeviceDictionary},
        {kOffset400, 400, links.offset400, "Offset400Value",
         known ? kExtended[model - 1][0] : nullptr},
        {kOffset600, 600, links.offset600, "Offset600Value",
         known ? kExtended[model - 1][1] : nullptr},
    };
    QStringList ids;
    for (const auto& row : rows) {
        Register* reg = newRegister(group.data(), name + row.suffix,
                                    place.RegisterAddress() + row.offset, row.dictionary);
        if (!reg)
            return nullptr;
        group->Add(reg);
        ids << QString::number(reg->GetID());
    }
    // Links only once the whole group could be made.
    for (int i = 0; i < 3; ++i)
        linkPair(rows[i].field, links.elementId, *group->GetChildren().at(i), rows[i].fieldName);
    result.ids << ids;
    result.mainId = ids.first().toLong();
    return group;
}

} // namespace

QList<int> Place::RegisterAddresses(bool kdrn) const
{
    QList<int> addresses{RegisterAddress()};
    if (kdrn)
        for (int offset : kKdrnOffsets)
            if (offset != 0)
                addresses << RegisterAddress() + offset;
    return addresses;
}

Occupant OccupantOf(const QString& panel, const QList<int>& addresses, long ignored)
{
    // Every register of the driver counts, wherever it lies: one the dialog made before the
    // address was bounded may sit in another loop's block.
    std::function<Occupant(const ZMCoreBaseElement&)> find =
        [&](const ZMCoreBaseElement& element) -> Occupant {
        if (element.GetID() == ignored)
            return {};
        if (auto* reg = dynamic_cast<const Register*>(&element)) {
            const int address = reg->GetSettings().RegisterAddress();
            if (!addresses.contains(address))
                return {};
            const ZMCoreBaseElement* holder = reg->GetParent();
            const bool inKdrn = dynamic_cast<const Group*>(holder) &&
                                dynamic_cast<const Group*>(holder->GetParent());
            return {true, inKdrn ? holder->GetName() : reg->GetName(), address};
        }
        for (const Shared& child : element.GetChildren()) {
            const Occupant found = find(*child);
            if (found.found)
                return found;
        }
        return {};
    };
    for (ZMCoreBaseElement* p : Panels(panel)) {
        const Occupant found = find(*p);
        if (found.found)
            return found;
    }
    return {};
}

ZMCoreBaseElement* LastStatus(ZMCoreBaseElement* panel)
{
    ZMCoreBaseElement* status = nullptr;
    for (const Shared& child : std::as_const(*panel).GetChildren())
        if (dynamic_cast<ZMCoreDriverModbusErrorElement*>(child.data()))
            status = child.data();
    return status;
}

void LinkField(ZMLinkInt* field, long elementId, ZMCoreBaseElement& end, const char* fieldName)
{
    linkPair(field, elementId, end, fieldName);
}

QList<ZMCoreBaseElement*> Kdrns(const QString& panel, const QString& loop, const QString& kdrn)
{
    QList<ZMCoreBaseElement*> kdrns;
    for (ZMCoreBaseElement* l : Loops(panel, loop))
        for (const Shared& child : std::as_const(*l).GetChildren())
            if (dynamic_cast<Group*>(child.data()) && child->GetName() == kdrn)
                kdrns << child.data();
    return kdrns;
}

QList<ZMCoreBaseElement*> Panels(const QString& name)
{
    QList<ZMCoreBaseElement*> panels;
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return panels;
    for (const Shared& folder : std::as_const(*root).GetChildren())
        for (const Shared& child : std::as_const(*folder).GetChildren())
            if (dynamic_cast<ZMCoreDriverModbusTCPElement*>(child.data()) &&
                child->GetName() == name)
                panels << child.data();
    return panels;
}

QList<ZMCoreBaseElement*> Loops(ZMCoreBaseElement* panel)
{
    QList<ZMCoreBaseElement*> loops;
    for (const Shared& child : std::as_const(*panel).GetChildren())
        if (dynamic_cast<Group*>(child.data()) && child->GetName() != kZones)
            loops << child.data();
    return loops;
}

QList<ZMCoreBaseElement*> Loops(const QString& panel, const QString& loop)
{
    QList<ZMCoreBaseElement*> loops;
    for (ZMCoreBaseElement* p : Panels(panel))
        for (ZMCoreBaseElement* l : Loops(p))
            if (l->GetName() == loop)
                loops << l;
    return loops;
}

QStringList DeviceNames(const QString& panel, const QString& loop, bool kdrn)
{
    QStringList names;
    for (ZMCoreBaseElement* l : Loops(panel, loop)) {
        names.clear();
        for (const Shared& child : std::as_const(*l).GetChildren())
            if (kdrn ? dynamic_cast<Group*>(child.data()) != nullptr
                     : dynamic_cast<Register*>(child.data()) != nullptr)
                names << child->GetName();
    }
    return names;
}

bool NameTaken(const QString& panel, const QString& loop, const QString& name)
{
    for (ZMCoreBaseElement* l : Loops(panel, loop))
        for (const Shared& child : std::as_const(*l).GetChildren())
            if ((dynamic_cast<Group*>(child.data()) || dynamic_cast<Register*>(child.data())) &&
                child->GetName() == name)
                return true;
    return false;
}

Result CreateDetector(const Place& place, const QString& name, const Links& links)
{
    return walk(place, links, [&](Result& result, ZMCoreBaseElement* loop) {
        Register* reg = newRegister(loop, name, place.RegisterAddress(), kDeviceDictionary);
        if (!reg)
            return;
        Shared held(reg);
        collect(result, *reg, true);
        linkPair(links.value, links.elementId, *reg, "Value");
        addStep(result, loop, held);
    });
}

Result BindDetector(const Place& place, const QString& name, const Links& links)
{
    return walk(place, links, [&](Result& result, ZMCoreBaseElement* loop) {
        for (const Shared& child : std::as_const(*loop).GetChildren())
            if (dynamic_cast<Register*>(child.data()) && child->GetName() == name) {
                collect(result, *child, true);
                result.registerAddresses[0] = RegisterAddressOf(child.data());
                linkPair(links.value, links.elementId, *child, "Value");
            }
    });
}

Result CreateKDRN(const Place& place, const QString& name, int model, const Links& links)
{
    return walk(place, links, [&](Result& result, ZMCoreBaseElement* loop) {
        Shared group = newKdrnGroup(loop, place, name, model, links, result);
        if (group)
            addStep(result, loop, group);
    });
}

Result BindKDRN(const Place& place, const QString& name, const Links& links)
{
    // In the order of kKdrnOffsets.
    const struct
    {
        QString suffix;
        ZMLinkInt* field;
        const char* fieldName;
    } rows[] = {{QString(), links.value, "Value"},
                {kOffset400, links.offset400, "Offset400Value"},
                {kOffset600, links.offset600, "Offset600Value"}};
    return walk(place, links, [&](Result& result, ZMCoreBaseElement* loop) {
        for (const Shared& group : std::as_const(*loop).GetChildren()) {
            if (!dynamic_cast<Group*>(group.data()) || group->GetName() != name)
                continue;
            // The addresses go with the main register: a group without one leaves those of the
            // controller whose main register was found before.
            std::array<int, 3> addresses{-1, -1, -1};
            for (const Shared& reg : std::as_const(*group).GetChildren())
                for (const auto& row : rows)
                    if (dynamic_cast<Register*>(reg.data()) &&
                        reg->GetName() == name + row.suffix) {
                        collect(result, *reg, row.suffix.isEmpty());
                        addresses[&row - rows] = RegisterAddressOf(reg.data());
                        linkPair(row.field, links.elementId, *reg, row.fieldName);
                    }
            if (addresses[0] >= 0)
                result.registerAddresses = addresses;
        }
    });
}

QList<ZMCoreBaseElement*> ZoneFolders(const QString& panel)
{
    QList<ZMCoreBaseElement*> folders;
    for (ZMCoreBaseElement* p : Panels(panel))
        for (const Shared& child : std::as_const(*p).GetChildren())
            if (dynamic_cast<Group*>(child.data()) && child->GetName() == kZones)
                folders << child.data();
    return folders;
}

QStringList ZoneNames(const QString& panel)
{
    QStringList names;
    for (ZMCoreBaseElement* folder : ZoneFolders(panel)) {
        names.clear();
        for (const Shared& child : std::as_const(*folder).GetChildren())
            if (dynamic_cast<Register*>(child.data()))
                names << child->GetName();
    }
    return names;
}

bool ZoneNameTaken(const QString& panel, const QString& name)
{
    for (ZMCoreBaseElement* folder : ZoneFolders(panel))
        for (const Shared& child : std::as_const(*folder).GetChildren())
            if (dynamic_cast<Register*>(child.data()) && child->GetName() == name)
                return true;
    return false;
}

int ZoneRegisterAddress(const QString& panel, const QString& name)
{
    for (ZMCoreBaseElement* folder : ZoneFolders(panel))
        for (const Shared& child : std::as_const(*folder).GetChildren())
            if (dynamic_cast<Register*>(child.data()) && child->GetName() == name)
                return RegisterAddressOf(child.data());
    return 0;
}

Result CreateZone(const QString& panel, const QString& name, int address, const Links& links)
{
    return walkZones(panel, links, [&](Result& result, ZMCoreBaseElement* folder) {
        Register* reg = newRegister(folder, name, kZoneBase + address, kZoneDictionary);
        if (!reg)
            return;
        Shared held(reg);
        collect(result, *reg, true);
        linkPair(links.value, links.elementId, *reg, "Value");
        addStep(result, folder, held);
    });
}

Result BindZone(const QString& panel, const QString& name, const Links& links)
{
    return walkZones(panel, links, [&](Result& result, ZMCoreBaseElement* folder) {
        for (const Shared& child : std::as_const(*folder).GetChildren())
            if (dynamic_cast<Register*>(child.data()) && child->GetName() == name) {
                collect(result, *child, true);
                linkPair(links.value, links.elementId, *child, "Value");
            }
    });
}

ZMCoreBaseElement* FirstOfValidIds(const QStringList& ids)
{
    if (ids.isEmpty())
        return nullptr;
    ZMCoreIDContainer* known = ZMCoreIDContainer::instance();
    for (const QString& text : ids) {
        bool ok = false;
        const long id = text.toLong(&ok, 10);
        if (!ok || !known->Contains(id))
            return nullptr;
    }
    return known->Get(ids.first().toLong());
}

Lineage LineageOf(ZMCoreBaseElement* reg, bool kdrnGroup)
{
    if (!dynamic_cast<Register*>(reg))
        return {};
    ZMCoreBaseElement* device = kdrnGroup ? reg->GetParent() : reg;
    ZMCoreBaseElement* group = device ? device->GetParent() : nullptr;
    ZMCoreBaseElement* panel = group ? group->GetParent() : nullptr;
    if ((kdrnGroup && !dynamic_cast<Group*>(device)) || !dynamic_cast<Group*>(group) ||
        !dynamic_cast<ZMCoreDriverModbusTCPElement*>(panel))
        return {};
    return {device, group, panel};
}

int RegisterAddressOf(ZMCoreBaseElement* reg)
{
    auto* r = dynamic_cast<Register*>(reg);
    return r ? r->GetSettings().RegisterAddress() : 0;
}

void ReleaseElement(long id, const QStringList& kept)
{
    ZMCoreIDContainer* known = ZMCoreIDContainer::instance();
    ZMCoreBaseElement* element = known->Find(id);
    ZMCoreBaseElement* parent = element ? element->GetParent() : nullptr;
    if (!dynamic_cast<Group*>(parent))
        return;
    // Removing what the block is bound to now would leave it bound to nothing.
    for (const QString& text : kept)
        for (ZMCoreBaseElement* e = known->Find(text.toLong()); e; e = e->GetParent())
            if (e == element)
                return;
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    changes->CloseTab(element);
    parent->Remove(element); // releases the element's links first
    changes->Changed(QVariant());
    if (ZMCore* core = ZMCoreConfigContainer::instance()->m_pZMCore)
        core->SetModified(true);
    changes->Repaint(QVariant());
}

} // namespace zm_fire_alarm_device
