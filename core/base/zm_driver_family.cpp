// The data-source families' table and its lookups.

#include "core/base/zm_driver_family.h"

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_general_group_element.h"
#include "core/elements/zm_core_generator_elements.h"
#include "zm_common/plugins/zm_driver_database_interface.h"
#include "zm_common/plugins/zm_driver_generator_interface.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace {

using T = ZMElementType;

// These names stand for the two neighbouring bool fields numbered and scope of a kind. The rows
// below are filled by position, so two values in the wrong order would still compile; the names
// make each column readable.
constexpr bool kNumbered = true;
constexpr bool kPlain = false;
constexpr bool kScope = true;
constexpr bool kInside = false;

// Where a kind's own menu has no entry.
constexpr const char* kNoEntries = "";

// --- Read/write library

constexpr ZMDriverFamilyKind kRWDriver{
    T::Read_Write_Driver,
    "read_write_driver",
    QT_TRANSLATE_NOOP("QObject", "Read/Write Driver"),
    kNumbered,
    kScope,
    QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Read/Write Driver"),
    "ERD",
    kDriverRWEditor,
    "Tree/controller.png"};
// The editor key kGeneralGroupEditor does more than name a page: IsGeneralDriverGroup tests it, so
// this key is what puts the kind into GetGeneralDriverGroupKinds.
constexpr ZMDriverFamilyKind kRWGroup{T::Group_Read_Write_Driver,
                                      "group_read_write_driver",
                                      QT_TRANSLATE_NOOP("QObject", "Group"),
                                      kNumbered,
                                      kScope,
                                      QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"),
                                      "ERD",
                                      kGeneralGroupEditor,
                                      nullptr};
constexpr ZMDriverFamilyKind kRWTag{T::Read_Write_Driver_Tag,
                                    "read_write_driver_tag",
                                    QT_TRANSLATE_NOOP("QObject", "Read/Write Tag"),
                                    kNumbered,
                                    kInside,
                                    QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Read/Write Tag"),
                                    "ERTD",
                                    kDriverRWTagEditor,
                                    nullptr};

// --- Modbus: the TCP and RTU drivers share everything below them.

constexpr ZMDriverFamilyKind kModbusTCPDriver{
    T::Modbus,
    "modbus",
    QT_TRANSLATE_NOOP("QObject", "MODBUS TCP"),
    kNumbered,
    kScope,
    QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "MODBUS TCP"),
    "ERD",
    kDriverModbusTCPEditor,
    "Tree/controller.png"};
constexpr ZMDriverFamilyKind kModbusRTUDriver{
    T::Modbus_RTU,
    "modbus_rtu",
    QT_TRANSLATE_NOOP("QObject", "MODBUS RTU"),
    kNumbered,
    kScope,
    QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "MODBUS RTU"),
    "ERD",
    kDriverModbusRTUEditor,
    "Tree/controller.png"};
// The null caption keeps this kind out of the parent's "Add" menu. It is listed under status in
// the table, not under tags, which is why IsRuntimeMadeDriverValue accepts it and
// IsArchivedDriverTag does not.
constexpr ZMDriverFamilyKind kModbusFailure{T::Modbus_Failure,
                                            "modbus_failure",
                                            QT_TRANSLATE_NOOP("QObject", "Failure"),
                                            kPlain,
                                            kInside,
                                            nullptr,
                                            kNoEntries,
                                            kDriverModbusErrorEditor,
                                            nullptr};
constexpr ZMDriverFamilyKind kModbusError{T::Modbus_Error,
                                          "modbus_error",
                                          QT_TRANSLATE_NOOP("QObject", "Error"),
                                          kPlain,
                                          kInside,
                                          nullptr,
                                          kNoEntries,
                                          kDriverModbusErrorEditor,
                                          nullptr};
constexpr ZMDriverFamilyKind kModbusRegister{
    T::Modbus_Register,
    "modbus_register",
    QT_TRANSLATE_NOOP("QObject", "MODBUS Register"),
    kNumbered,
    kInside,
    QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "MODBUS Register"),
    "ERTD",
    kDriverModbusRegisterEditor,
    nullptr};
// Both Modbus rows point at this one object. GetDriverFamilyKinds drops repeats by address, so a
// second object with the same type would appear there twice.
constexpr ZMDriverFamilyKind kModbusGroup{T::Group_Modbus,
                                          "group_modbus",
                                          QT_TRANSLATE_NOOP("QObject", "Group"),
                                          kNumbered,
                                          kScope,
                                          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"),
                                          "ERD",
                                          kGeneralGroupEditor,
                                          nullptr};

// --- Generators: each generator is its own driver.

constexpr ZMDriverFamilyKind kGeneratorGroup{T::Group_Generators,
                                             "group_generators",
                                             QT_TRANSLATE_NOOP("QObject", "Group"),
                                             kNumbered,
                                             kScope,
                                             QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"),
                                             "DER",
                                             kGeneralGroupEditor,
                                             nullptr};
// The digits in the type names start at the second generator: this one is plain "generator",
// Triangle is "generator0" and Random Number, the fifth, is "generator3". Position in the menu and
// digit therefore differ by two when counted from one.
constexpr ZMDriverFamilyKind kSawSignal{
    T::Generator, "generator",      QT_TRANSLATE_NOOP("QObject", "Saw_Signal"),
    kNumbered,    kInside,          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Saw Signal"),
    "ERTD",       kGeneratorEditor, "Generators/saw_signal.png"};
constexpr ZMDriverFamilyKind kTriangle{
    T::Generator0, "generator0",     QT_TRANSLATE_NOOP("QObject", "Triangle"),
    kNumbered,     kInside,          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Triangle"),
    "ERTD",        kGeneratorEditor, "Generators/triangle.png"};
constexpr ZMDriverFamilyKind kSine{
    T::Generator1, "generator1",     QT_TRANSLATE_NOOP("QObject", "Sine"),
    kNumbered,     kInside,          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Sine"),
    "ERTD",        kGeneratorEditor, "Generators/sine.png"};
constexpr ZMDriverFamilyKind kMeander{
    T::Generator2, "generator2",     QT_TRANSLATE_NOOP("QObject", "Meander"),
    kNumbered,     kInside,          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Meander"),
    "ERTD",        kGeneratorEditor, "Generators/meander.png"};
constexpr ZMDriverFamilyKind kRandomNumber{
    T::Generator3, "generator3",     QT_TRANSLATE_NOOP("QObject", "Random Number"),
    kNumbered,     kInside,          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Random Number"),
    "ERTD",        kGeneratorEditor, "Generators/random_number.png"};

// --- SQL databases: the queries sit directly below their database; the group kind is stored
// and written, never offered.

constexpr ZMDriverFamilyKind kDatabase{
    T::Database, "database",      QT_TRANSLATE_NOOP("QObject", "Database"),
    kNumbered,   kScope,          QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Database"),
    "ERD",       kDatabaseEditor, "Tree/Database.svg"};
// Unlike the other families' tags, a query bounds the numbering below it (kScope) and has a
// picture of its own, though the table still lists it under tags.
constexpr ZMDriverFamilyKind kSQLQuery{T::SQL_Database,
                                       "sql_database",
                                       QT_TRANSLATE_NOOP("QObject", "SQL query"),
                                       kNumbered,
                                       kScope,
                                       QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "SQL query"),
                                       "ERTD",
                                       kSQLDatabaseEditor,
                                       "Tree/SQLDatabase.svg"};
// With no editor key this group fails the test of IsGeneralDriverGroup. GetDriverGroupKinds still
// returns it, while GetGeneralDriverGroupKinds leaves it out.
constexpr ZMDriverFamilyKind kDatabaseGroup{
    T::Group_Database, "group_database", QT_TRANSLATE_NOOP("QObject", "Group"),
    kNumbered,         kScope,           nullptr,
    kNoEntries,        nullptr,          nullptr};

// --- What the runtime does with a family's tags: whether it archives them, and the external-data
// part of the drivers that can read them from another station over R5 instead.

constexpr bool kArchived = true;
constexpr bool kNotArchived = false;

// The overloads hide that the read/write driver reaches its settings through GetDriverSettings and
// the Modbus drivers through GetSettings, so externalDataOf can be written once for all three
// classes.
const ZMExternalDataSettings& externalPart(const ZMCoreDriverRWElement& driver)
{
    return driver.GetDriverSettings().m_ExternalData;
}
const ZMExternalDataSettings& externalPart(const ZMCoreDriverModbusTCPElement& driver)
{
    return driver.GetSettings().m_ExternalData;
}
const ZMExternalDataSettings& externalPart(const ZMCoreDriverModbusRTUElement& driver)
{
    return driver.GetSettings().m_ExternalData;
}

// Each instantiation has the plain function signature of the externalData column, so its address
// can be stored in a row. A new driver class used here needs its own externalPart overload, or the
// instantiation does not compile.
template <class Driver>
const ZMExternalDataSettings* externalDataOf(const ZMCoreBaseElement& driver)
{
    // The pointer form of dynamic_cast gives null for an element of another class instead of
    // throwing, and that null is passed on as the answer.
    const auto* d = dynamic_cast<const Driver*>(&driver);
    return d ? &externalPart(*d) : nullptr;
}

} // namespace

const std::vector<ZMDriverFamily>& GetDriverFamilies()
{
    // The row order carries meaning beyond the menus: FindDriverFamily returns the first match, so
    // for the group, register and status kinds shared by both Modbus rows it answers with the TCP
    // row. The fields are set by position, and the kind pointers stay valid because the constants
    // above live as long as the process.
    static const std::vector<ZMDriverFamily> families = {
        {"Read/Write",
         T::Custom_Drivers,
         &kRWDriver,
         &kRWGroup,
         false,
         {&kRWTag},
         {},
         &kZMRWDriverPlugin,
         kArchived,
         externalDataOf<ZMCoreDriverRWElement>},
        {"Modbus TCP",
         T::Net_RS_Protocols,
         &kModbusTCPDriver,
         &kModbusGroup,
         false,
         {&kModbusRegister},
         {&kModbusFailure, &kModbusError},
         &kZMModbusTCPClientPlugin,
         kArchived,
         externalDataOf<ZMCoreDriverModbusTCPElement>},
        {"Modbus RTU",
         T::Net_RS_Protocols,
         &kModbusRTUDriver,
         &kModbusGroup,
         false,
         {&kModbusRegister},
         {&kModbusFailure, &kModbusError},
         &kZMModbusRTUClientPlugin,
         kArchived,
         externalDataOf<ZMCoreDriverModbusRTUElement>},
        {"Generators",
         T::Generator_Source,
         nullptr,
         &kGeneratorGroup,
         true,
         {&kSawSignal, &kTriangle, &kSine, &kMeander, &kRandomNumber},
         {},
         &kZMGeneratorDriverPlugin,
         kNotArchived,
         nullptr},
        {"SQL database",
         T::Databases,
         &kDatabase,
         &kDatabaseGroup,
         false,
         {&kSQLQuery},
         {},
         &kZMDatabaseDriverPlugin,
         kNotArchived,
         nullptr},
    };
    return families;
}

namespace {

// The family's kinds, driver first.
std::vector<const ZMDriverFamilyKind*> kindsOf(const ZMDriverFamily& family)
{
    std::vector<const ZMDriverFamilyKind*> kinds;
    // Either pointer may be null and is then skipped. The generators have no driver, so their list
    // is the group and five tags, six kinds; Modbus TCP gives driver, group, one register and two
    // status kinds, five in all.
    for (const ZMDriverFamilyKind* kind : {family.driver, family.group}) {
        if (kind)
            kinds.push_back(kind);
    }
    kinds.insert(kinds.end(), family.tags.begin(), family.tags.end());
    kinds.insert(kinds.end(), family.status.begin(), family.status.end());
    return kinds;
}

} // namespace

const std::vector<const ZMDriverFamilyKind*>& GetDriverFamilyKinds()
{
    // The lambda is called at once, so collecting and sorting happen only during the
    // initialisation of the static, and later calls return the finished list.
    static const std::vector<const ZMDriverFamilyKind*> kinds = [] {
        std::vector<const ZMDriverFamilyKind*> all;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            for (const ZMDriverFamilyKind* kind : kindsOf(family)) {
                // Compares addresses, not types. Modbus RTU thus adds only its driver, since its
                // other four kinds came in with Modbus TCP, and the five families give 18 kinds in
                // total.
                if (std::find(all.begin(), all.end(), kind) == all.end())
                    all.push_back(kind);
            }
        }
        // Sorts by the enumerator's number, which replaces the table order the kinds were
        // collected in. Callers that need menu order have to go through GetDriverFamilies.
        std::sort(all.begin(), all.end(), [](const auto* a, const auto* b) {
            return static_cast<int>(a->type) < static_cast<int>(b->type);
        });
        return all;
    }();
    return kinds;
}

const ZMDriverFamilyKind* FindDriverFamilyKind(ZMElementType type)
{
    // The pointer returned is to one of the constants, not into a temporary, so callers may keep
    // it.
    for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds()) {
        if (kind->type == type)
            return kind;
    }
    return nullptr;
}

const ZMDriverFamily* FindDriverFamily(ZMElementType type)
{
    // A shared kind does not tell which Modbus driver stands above it: Modbus_RTU finds the RTU
    // row, but Modbus_Register finds the TCP row even for a register below an RTU driver. Columns
    // read through a shared kind must therefore agree in both rows.
    for (const ZMDriverFamily& family : GetDriverFamilies()) {
        // The list from kindsOf is a temporary that lives for this loop only; what is returned is
        // the address of the row in the static table.
        for (const ZMDriverFamilyKind* kind : kindsOf(family)) {
            if (kind->type == type)
                return &family;
        }
    }
    return nullptr;
}

std::vector<ZMElementType> GetDriverGroupKinds()
{
    std::vector<ZMElementType> groups;
    for (const ZMDriverFamily& family : GetDriverFamilies()) {
        // The null test has to come before the type is read. Five families give four group kinds
        // here, as Group_Modbus is met twice and kept once.
        if (family.group &&
            std::find(groups.begin(), groups.end(), family.group->type) == groups.end())
            groups.push_back(family.group->type);
    }
    return groups;
}

bool IsGeneralDriverGroup(const ZMDriverFamilyKind& kind)
{
    // The null test comes first because strcmp must not be given a null pointer. The text is
    // compared, not the address, since equal string constants need not share one. Only the editor
    // key is looked at, so a kind that is no group but had this key would also pass.
    return kind.editor && std::strcmp(kind.editor, kGeneralGroupEditor) == 0;
}

namespace {

bool holds(const std::vector<const ZMDriverFamilyKind*>& kinds, ZMElementType type)
{
    return std::any_of(kinds.begin(), kinds.end(),
                       [type](const ZMDriverFamilyKind* kind) { return kind->type == type; });
}

} // namespace

bool IsDriverFamilyValue(ZMElementType type)
{
    const ZMDriverFamily* family = FindDriverFamily(type);
    // Drivers and groups belong to a family too but give false: Modbus_Register and Modbus_Error
    // pass, Modbus and Group_Modbus do not.
    return family && (holds(family->tags, type) || holds(family->status, type));
}

bool IsRuntimeMadeDriverValue(ZMElementType type)
{
    const ZMDriverFamily* family = FindDriverFamily(type);
    // Modbus_Failure passes as a status kind, and Generator1 passes because its family has no
    // driver. Read_Write_Driver_Tag and SQL_Database fail, as their families have one.
    return family &&
           (holds(family->status, type) || (!family->driver && holds(family->tags, type)));
}

bool IsArchivedDriverTag(ZMElementType type)
{
    const ZMDriverFamily* family = FindDriverFamily(type);
    // Status kinds fail even in an archived family. For Modbus_Register the flag comes from the
    // TCP row, so a different flag in the RTU row would have no effect here.
    return family && family->archived && holds(family->tags, type);
}

const ZMExternalDataSettings* DriverExternalData(const ZMCoreBaseElement& element)
{
    const ZMDriverFamily* family = FindDriverFamily(element.GetType());
    // Tags and groups find their family as well, so the element's type must equal the driver's.
    // The order of the tests matters: the driver is null for the generators, and the function
    // pointer is null for the databases, which must not be called.
    if (!family || !family->driver || family->driver->type != element.GetType() ||
        !family->externalData)
        return nullptr;
    // Driver types are not shared between rows, so the function called is the one that casts to
    // the class of this driver. It can still answer null when the element is of another class.
    return family->externalData(element);
}

std::vector<ZMElementType> GetGeneralDriverGroupKinds()
{
    std::vector<ZMElementType> groups;
    for (ZMElementType type : GetDriverGroupKinds()) {
        // The lookup is dereferenced without a null test because each type here was taken from a
        // row's group, which GetDriverFamilyKinds also lists. A type from elsewhere would need the
        // test.
        if (IsGeneralDriverGroup(*FindDriverFamilyKind(type)))
            groups.push_back(type);
    }
    return groups;
}
