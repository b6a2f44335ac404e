/*
 * Builds a panel's project elements, finds those of existing panels and links either to a panel
 * element's settings. Creation has two phases: makePanel builds everything detached in a Made,
 * whose smart pointers release the pieces if a step fails; then linkAndIndex ties the settings to
 * the new tree, and CreatePanel moves it into the project through a ZMFireAlarmAddedElements that
 * can take it out and put it back. The kRegisters table drives both phases as well as the lookups,
 * which know a panel only by its driver's name and a register by that name plus a suffix. The
 * project tree is walked afresh on each lookup, so no element pointer is cached here between
 * calls.
 */
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "zm_ide/dialogs/zm_dezedo_a_message_dictionaries.h"

#include <QCoreApplication>

namespace zm_fire_alarm_panel {

namespace {

using T = ZMElementType;
using Shared = QSharedPointer<ZMCoreBaseElement>;

const QString kConverter = QStringLiteral("6;5;0;0;0;0=0");

// A dictionary of the panel's set, remembered as one this run made.
Shared remembered(Shared dictionary)
{
    zm_fire_alarm_dictionaries::Remember(dictionary);
    return dictionary;
}
const QString kLoopName = QStringLiteral("Шлейф-%1");
const QString kZones = QStringLiteral("Зоны");

// One row per panel register. The member pointer lets the same loop link any status field of
// whichever settings object it is given.
struct PanelRegister
{
    const char* suffix;
    int address;
    ZMLinkInt ZMDezedoSettings::*field; // null: not linked
    const char* fieldName;
    const char* dictionary;
};

// Row order matters: makeDriverChildren creates the registers in it, linkAndIndex pairs them with
// the rows by index, and RegisterSuffixes passes it on to PanelRegisterIds. Suffixes begin with a
// space because they are appended directly to the panel's name. Several rows may share one
// dictionary; its name is matched exactly, and if it is not found the register's message log index
// is left alone.
const PanelRegister kRegisters[] = {
    {" Значение", 910, nullptr, nullptr, nullptr},
    {" Звук", 911, nullptr, nullptr, nullptr},
    {" Вскрытие корпуса", 1, &ZMDezedoSettings::m_ValueOpeningCase, "ValueOpeningCase",
     "Словарь сообщений Вскрытия корпуса"},
    {" Контроль линия 1", 2, &ZMDezedoSettings::m_LineControlValue1, "LineControlValue1",
     "Словарь сообщений Контрольной линии 1"},
    {" Контроль линия 2", 3, &ZMDezedoSettings::m_LineControlValue2, "LineControlValue2",
     "Словарь сообщений Контрольной линии 1"},
    {" Контрольная РИП", 4, &ZMDezedoSettings::m_LineControlValueRIP, "LineControlValueRIP",
     "Словарь сообщений Контрольной линии 1"},
    {" Состояние Ethernet порт А", 5, &ZMDezedoSettings::m_StatusValueEthernetPortA,
     "StatusValueEthernetPortA", "Словарь сообщений Состояние Ethernet port A"},
    {" Состояние Ethernet порт B", 6, &ZMDezedoSettings::m_StatusValueEthernetPortB,
     "StatusValueEthernetPortB", "Словарь сообщений Состояние Ethernet port A"},
    {" Основное питание 220В", 7, &ZMDezedoSettings::m_ValueMainPower220V, "ValueMainPower220V",
     "Словарь сообщений Состояние Ethernet port A"},
    {" Резервное питание 220В", 8, &ZMDezedoSettings::m_ValueBackupPower220V,
     "ValueBackupPower220V", "Словарь сообщений Состояние Ethernet port A"},
    {" Основное/Резервное Питание 24В", 9, &ZMDezedoSettings::m_ValueMainBackupPower220V,
     "ValueMainBackupPower220V", "Словарь сообщений Состояние Ethernet port A"},
};

constexpr char kConnectionDictionary[] = "Словарь сообщений связь";
constexpr char kLoopDictionary[] = "Словарь сообщений Состояние Шлейфов";

// The last bit dictionary of that name directly in the dictionaries folder; -1 when none.
long dictionaryId(const QString& name,
                  const std::vector<std::unique_ptr<ZMCoreBaseElement>>& pending = {})
{
    long id = -1;
    if (ZMCoreBaseElement* folder = ZMCoreConfigContainer::instance()->m_pMessageDictionaries)
        for (const Shared& child : std::as_const(*folder).GetChildren())
            if (dynamic_cast<ZMCoreMessageDictionaryBitElement*>(child.data()) &&
                child->GetName() == name)
                id = child->GetID();
    // Searched after the folder so that a dictionary just made wins over one of the same name
    // already in the project. The new ones are not in the folder yet at this point, so the first
    // loop cannot see them.
    for (const auto& made : pending)
        if (made->GetName() == name)
            id = made->GetID();
    return id;
}

// The link pair between the panel's field and a register or status element.
template <class Element>
void linkPair(ZMDezedoSettings& settings, ZMLinkInt& field, long elementId, Element& end,
              const QString& fieldName)
{
    // Without a screen element (an FBD block's dialog) there is nothing to link.
    if (elementId >= 0) {
        // Each half names the other side's id: the register or status element gets the outgoing
        // link, the settings field the incoming one. Both are needed for a complete pair.
        end.AddLink(elementId, ZMLinkType::property, tdOUT, dtUINT, false, fieldName, QString(),
                    false);
        field.AddLink(elementId, end.GetID(), ZMLinkType::property, tdIN, dtUINT, false, fieldName,
                      kConverter, QString(), false);
    }
    // Set on every call, even when no link is made, so after a run of calls the id set last is
    // that of the last element passed. Reordering the calls changes which one that is.
    settings.setSpecialId(end.GetID());
}

QString translatedField(const char* name)
{
    // The name comes from a table at run time and serves as the lookup key; Qt returns it
    // unchanged when no translation is loaded for it.
    return QCoreApplication::translate("QObject", name);
}

ZMCoreBaseElement* make(ZMCoreBaseElement* parent, ZMElementType type, const QString& name,
                        const QString& position = QString())
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, position);
    // An empty name keeps whatever name the factory gave, which is how the failure and error
    // elements are made.
    if (element && !name.isEmpty())
        element->SetName(name);
    return element;
}

// The panel's tree, made but not yet in the project.
struct Made
{
    Shared folder; // null when the project's folder is used
    Shared driver;
    // The raw pointers here and in the two vectors point into the driver's tree. They are valid
    // only while the driver lives and must not be deleted through.
    ZMCoreDriverModbusErrorErrorElement* error = nullptr;
    std::vector<ZMCoreDriverModbusRegisterElement*> registers;
    std::vector<ZMCoreDriverModbusRegisterElement*> loopRegisters;
    std::vector<std::unique_ptr<ZMCoreBaseElement>> dictionaries;
};

ZMCoreBaseElement* existingFolder(ZMCoreBaseElement* root)
{
    // Both name and type must match, so another kind of element with the folder's name is passed
    // over. The name is the translated one, so the match depends on the translation in use.
    for (const Shared& child : std::as_const(*root).GetChildren())
        if (child->GetName() == ControllersFolderName() &&
            dynamic_cast<ZMCoreGroupElement*>(child.data()))
            return child.data();
    return nullptr;
}

// Makes a child and hands it to the parent only if it has the expected type. A null from the
// factory and a wrong type both end in the failure branch, where the element belongs to nobody yet
// and deleting null does nothing.
template <class Element>
Element* addChild(ZMCoreBaseElement* parent, ZMElementType type, const QString& name)
{
    ZMCoreBaseElement* element = make(parent, type, name);
    auto* typed = dynamic_cast<Element*>(element);
    if (!typed) {
        delete element;
        return nullptr;
    }
    parent->Add(element);
    return typed;
}

ZMCoreDriverModbusRegisterElement* addRegister(ZMCoreBaseElement* parent, const QString& name,
                                               int address)
{
    auto* reg = addChild<ZMCoreDriverModbusRegisterElement>(parent, T::Modbus_Register, name);
    if (reg) {
        reg->GetSettings().setRegisterAddress(address);
        reg->GetSettings().setDirection(2);
    }
    return reg;
}

// Everything below the driver; false when an element could not be made.
bool makeDriverChildren(Made& m, const NewPanel& panel)
{
    ZMCoreBaseElement* driver = m.driver.data();
    if (!addChild<ZMCoreDriverModbusErrorFailureElement>(driver, T::Modbus_Failure, QString()))
        return false;
    m.error = addChild<ZMCoreDriverModbusErrorErrorElement>(driver, T::Modbus_Error, QString());
    if (!m.error)
        return false;
    // Pushes exactly one entry per table row, keeping m.registers parallel to kRegisters. For a
    // panel "ППКПУ-1" the third row gives "ППКПУ-1 Вскрытие корпуса" at address 1.
    for (const PanelRegister& r : kRegisters) {
        m.registers.push_back(
            addRegister(driver, panel.name + QString::fromUtf8(r.suffix), r.address));
        if (!m.registers.back())
            return false;
    }
    for (int loop : panel.loops) {
        const QString name = kLoopName.arg(loop);
        ZMCoreBaseElement* group = make(driver, T::Group_Modbus, name);
        if (!group)
            return false;
        // The group joins the driver before its register is made, so if the register fails the
        // group goes with the driver's tree. Group and register share one name: loop 4 gives
        // "Шлейф-4" for both, with the register at address 23.
        driver->Add(group);
        m.loopRegisters.push_back(addRegister(group, name, LoopRegisterAddress(loop)));
        if (!m.loopRegisters.back())
            return false;
    }
    ZMCoreBaseElement* zones = make(driver, T::Group_Modbus, kZones);
    if (!zones)
        return false;
    driver->Add(zones);
    return true;
}

bool makePanel(Made& m, ZMCoreBaseElement* root, const NewPanel& panel)
{
    // A project without a dictionaries folder still gets its panel, just without dictionaries. An
    // empty set from Make, by contrast, counts as a failure and stops the whole creation.
    if (panel.withDictionaries) {
        ZMCoreBaseElement* folder = ZMCoreConfigContainer::instance()->m_pMessageDictionaries;
        if (folder) {
            m.dictionaries = zm_fire_alarm_dictionaries::Make(folder, panel.address1);
            if (m.dictionaries.empty())
                return false;
        }
    }
    ZMCoreBaseElement* folder = existingFolder(root);
    if (!folder) {
        m.folder = Shared(make(root, T::Net_RS_Protocols, ControllersFolderName()));
        if (!m.folder)
            return false;
        folder = m.folder.data();
    }
    // The driver is made for the folder but not added to it; that is left to CreatePanel, so an
    // existing folder stays unchanged if a later step fails.
    m.driver = Shared(make(folder, T::Modbus, panel.name, QString::fromLatin1(kDezedoPosition)));
    auto* tcp = dynamic_cast<ZMCoreDriverModbusTCPElement*>(m.driver.data());
    if (!tcp)
        return false;
    tcp->GetSettings().setIPAddress1(panel.address1);
    tcp->GetSettings().setIPAddress2(panel.address2);
    tcp->GetSettings().setPort1(1502);
    tcp->GetSettings().setPort2(1502);
    return makeDriverChildren(m, panel);
}

void linkAndIndex(Made& m, ZMDezedoSettings& settings, long elementId)
{
    linkPair(settings, settings.m_Ethernet, elementId, *m.error, translatedField("Ethernet"));
    for (std::size_t i = 0; i < std::size(kRegisters); ++i) {
        const PanelRegister& r = kRegisters[i];
        // The value and sound rows have no field. Going on would dereference a null member
        // pointer, so they are skipped and get neither a link nor a dictionary.
        if (!r.field)
            continue;
        linkPair(settings, settings.*r.field, elementId, *m.registers[i],
                 translatedField(r.fieldName));
        const long dictionary = dictionaryId(QString::fromUtf8(r.dictionary), m.dictionaries);
        if (dictionary >= 0)
            m.registers[i]->GetSettings().setMessageLogIndex(int(dictionary));
    }
    const long connection = dictionaryId(QString::fromUtf8(kConnectionDictionary), m.dictionaries);
    if (connection >= 0)
        m.error->GetSettings().setMessageLogIndex(int(connection));
    const long loops = dictionaryId(QString::fromUtf8(kLoopDictionary), m.dictionaries);
    if (loops >= 0)
        for (ZMCoreDriverModbusRegisterElement* reg : m.loopRegisters)
            reg->GetSettings().setMessageLogIndex(int(loops));
}

} // namespace

QString ControllersFolderName()
{
    // The source text is the translation key and must stay as it is, character for character. The
    // dialog compares folder names with this function's result too, so both sides change together.
    return QCoreApplication::translate("ZMPPKPConfigDialog", "Сontrollers");
}

const QStringList& RegisterSuffixes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList suffixes = [] {
        QStringList list;
        for (const PanelRegister& r : kRegisters)
            list << QString::fromUtf8(r.suffix);
        return list;
    }();
    return suffixes;
}

int LoopRegisterAddress(int loop)
{
    // The spacing is not even (18 is followed by 23), so the address is looked up, not computed.
    // Loop 3 reads index 2 and gives 18; a loop outside 1 to 10 gives 0.
    static const int addresses[] = {10, 14, 18, 23, 27, 31, 35, 39, 43, 47};
    return loop >= 1 && loop <= 10 ? addresses[loop - 1] : 0;
}

void ZMFireAlarmAddedElements::Add(ZMCoreBaseElement* parent, Shared element)
{
    // Taken before the element is added, so it is the position the element is appended at: with
    // three children already there, the new one is recorded at 3. redo needs this to restore the
    // order.
    const int index = parent->ChildrenCount();
    parent->Add(element);
    m_lAdded.push_back({parent, index, std::move(element)});
}

void ZMFireAlarmAddedElements::undo()
{
    // Newest first, so a driver leaves its folder before the folder leaves the root. Elements are
    // found by identity, not by the stored index, so siblings that have moved since do not cause
    // the wrong one to be removed; one already gone is skipped.
    for (auto it = m_lAdded.rbegin(); it != m_lAdded.rend(); ++it) {
        auto& children = it->parent->GetChildren();
        const int index = children.indexOf(it->element);
        if (index >= 0)
            children.removeAt(index);
    }
}

void ZMFireAlarmAddedElements::redo()
{
    // Oldest first, because each index was recorded with the earlier additions in place: two
    // dictionaries recorded at 3 and 4 must go back in that order.
    for (const Added& added : m_lAdded)
        added.parent->Insert(added.index, added.element);
}

std::unique_ptr<ZMFireAlarmAddedElements> CreatePanel(ZMDezedoSettings& settings, long elementId,
                                                      const NewPanel& panel)
{
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return nullptr;
    Made m;
    if (!makePanel(m, root, panel))
        return nullptr;
    // Runs only once everything has been made, since it writes to the caller's settings and has no
    // way to report failure. It must also come before the dictionaries are released below, as it
    // looks them up in m.dictionaries.
    linkAndIndex(m, settings, elementId);
    auto step = std::make_unique<ZMFireAlarmAddedElements>();
    // Ownership passes from the unique pointer to a shared one held by the step. Dictionaries are
    // remembered only here, on their way into the project, so a set dropped by a failed creation
    // is not counted as made.
    for (auto& dictionary : m.dictionaries)
        step->Add(ZMCoreConfigContainer::instance()->m_pMessageDictionaries,
                  remembered(Shared(dictionary.release())));
    if (m.folder) {
        step->Add(root, m.folder);
        settings.setTooltip(panel.name);
    }
    // A new folder is recorded before its driver, which is the order redo relies on. Without a new
    // one, makePanel has already found the existing folder, and nothing in between takes it out.
    ZMCoreBaseElement* folder = m.folder ? m.folder.data() : existingFolder(root);
    step->Add(folder, m.driver);
    return step;
}

std::unique_ptr<ZMFireAlarmAddedElements> AddDictionaries(const QString& firstAddress)
{
    ZMCoreBaseElement* folder = ZMCoreConfigContainer::instance()->m_pMessageDictionaries;
    if (!folder)
        return nullptr;
    auto made = zm_fire_alarm_dictionaries::Make(folder, firstAddress);
    if (made.empty())
        return nullptr;
    auto step = std::make_unique<ZMFireAlarmAddedElements>();
    for (auto& dictionary : made)
        step->Add(folder, remembered(Shared(dictionary.release())));
    return step;
}

QPair<QString, QString> PanelAddresses(const QString& name)
{
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return {};
    // The group's own name and type are not checked, so a driver counts wherever it stands at this
    // depth. The first match in tree order wins.
    for (const Shared& group : std::as_const(*root).GetChildren())
        for (const Shared& child : std::as_const(*group).GetChildren())
            if (auto* tcp = dynamic_cast<ZMCoreDriverModbusTCPElement*>(child.data());
                tcp && tcp->GetName() == name)
                return {tcp->GetSettings().IPAddress1(), tcp->GetSettings().IPAddress2()};
    return {};
}

void LinkExistingPanel(ZMDezedoSettings& settings, long elementId, const QString& name)
{
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return;
    for (const Shared& group : std::as_const(*root).GetChildren())
        for (const Shared& child : std::as_const(*group).GetChildren()) {
            if (!dynamic_cast<ZMCoreDriverModbusTCPElement*>(child.data()) ||
                child->GetName() != name)
                continue;
            for (const Shared& c : std::as_const(*child).GetChildren()) {
                // The panel's connection state, as a new panel's element shows it: unlinked, the
                // element would look connected while the panel cannot be reached.
                if (auto* error = dynamic_cast<ZMCoreDriverModbusErrorErrorElement*>(c.data()))
                    linkPair(settings, settings.m_Ethernet, elementId, *error,
                             translatedField("Ethernet"));
                auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(c.data());
                if (!reg)
                    continue;
                // A register with this name is accepted as a source of the connection state as
                // well, alongside the driver's error element.
                if (reg->GetName() == QStringLiteral("Ошибка"))
                    linkPair(settings, settings.m_Ethernet, elementId, *reg,
                             translatedField("Ethernet"));
                // Compares the full name, so for "ППКПУ-1" the register "ППКПУ-1 Контроль линия 1"
                // goes to m_LineControlValue1. Registers whose names do not start with the
                // driver's present name are left unlinked.
                for (const PanelRegister& r : kRegisters)
                    if (r.field && reg->GetName() == name + QString::fromUtf8(r.suffix))
                        linkPair(settings, settings.*r.field, elementId, *reg,
                                 translatedField(r.fieldName));
            }
        }
}

long DictionaryId(const QString& name)
{
    // Passes no pending list, so it sees only dictionaries already in the project.
    return dictionaryId(name);
}

QStringList PanelRegisterIds(const QString& name)
{
    QStringList ids;
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return ids;
    for (const Shared& group : std::as_const(*root).GetChildren())
        for (const Shared& child : std::as_const(*group).GetChildren()) {
            if (!dynamic_cast<ZMCoreDriverModbusTCPElement*>(child.data()) ||
                child->GetName() != name)
                continue;
            // The suffix loop is outside so that the ids come out in table order whatever the
            // order of the children. The break takes the first register of each name. A missing
            // register adds no placeholder, so an id's position matches its suffix only when all
            // the earlier ones were found.
            for (const QString& suffix : RegisterSuffixes())
                for (const Shared& c : std::as_const(*child).GetChildren())
                    if (dynamic_cast<ZMCoreDriverModbusRegisterElement*>(c.data()) &&
                        c->GetName() == name + suffix) {
                        ids << QString::number(c->GetID());
                        break;
                    }
        }
    return ids;
}

QStringList PanelNames()
{
    QStringList names;
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return names;
    // Names are neither sorted nor made unique: two drivers of the same name appear twice.
    for (const Shared& group : std::as_const(*root).GetChildren())
        for (const Shared& child : std::as_const(*group).GetChildren())
            if (dynamic_cast<ZMCoreDriverModbusTCPElement*>(child.data()))
                names << child->GetName();
    return names;
}

} // namespace zm_fire_alarm_panel
