// Modbus drivers, status variables and registers as project elements: the classes the factory
// makes (the fire-alarm TCP variant by position), the add command with its "Failure" and "Error"
// children, what the status variables and registers report as link ends, their filter and
// dictionary references, deletion, and all of them kept across a real save and open of the
// project in the exact stored order.

#include "core/elements/zm_core_driver_modbus_elements.h"

#include "core/base/zm_core.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/settings/zm_processing_data_test_support.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using zm_test::ptree;
using T = ZMElementType;

// Both halves of a link made by the fixture get this same parameter text, so the two records
// differ only in the id they name and in their direction.
const QString kParams = QStringLiteral("11;11;0;0;0;0=0");

// The helper sits in the fixture because both the tests on single elements and the project tests
// derived from it below need linked pairs.
class ModbusElementsTest : public zm_test::CoreTest
{
protected:
    // One link is stored as two records, one at each end. For link(failure, 5, variable, 20, tdIN)
    // the status variable gets a record naming 20 with tdIN, and the variable gets one naming 5
    // with the mirrored direction. The ids are passed separately, so the caller must give the ids
    // the two elements really have, or later removal by id would not find the halves.
    static void link(IZMCoreElementLinksInterface& a, long aId, IZMCoreElementLinksInterface& b,
                     long bId, CZMDirection direction)
    {
        EXPECT_TRUE(a.AddLink(bId, ZMLinkType::property, direction, dtLREAL, false,
                              QStringLiteral("Value"), kParams, false));
        // The far end sees the same link from its own side, hence the mirrored direction. The
        // checks are EXPECT, so a refusal at the first end is reported and the second half is
        // still tried.
        EXPECT_TRUE(b.AddLink(aId, ZMLinkType::property, MirrorDirection(direction), dtLREAL, false,
                              QStringLiteral("Value"), kParams, false));
    }
};

// --- Creation

TEST_F(ModbusElementsTest, FactoryMakesTheClassOfEachKind)
{
    // Each row holds a type, a position text and a check of the class made from them. The check is
    // a function rather than a class name so that a row can also demand that the object is not of
    // a derived class.
    const struct
    {
        ZMElementType type;
        const char* position;
        std::function<bool(ZMCoreBaseElement*)> is;
        const char* editor;
    } cases[] = {
        {T::Modbus, "",
         [](ZMCoreBaseElement* e) {
             // The second cast is what tells the two apart: the fire-alarm class derives from the
             // plain TCP class, so the first cast alone would also accept the variant.
             return dynamic_cast<ZMCoreDriverModbusTCPElement*>(e) &&
                    !dynamic_cast<ZMCoreDriver_DezedoA_ModbusTCPElement*>(e);
         },
         "ZMDriverModbusTCPEditorWidget"},
        {T::Modbus, "Dezedo",
         [](ZMCoreBaseElement* e) {
             // The match on the position is case-sensitive. "Dezedo" with a capital letter still
             // makes the plain TCP driver, and only "dezedo" in the next row makes the variant.
             return !dynamic_cast<ZMCoreDriver_DezedoA_ModbusTCPElement*>(e) &&
                    dynamic_cast<ZMCoreDriverModbusTCPElement*>(e);
         },
         "ZMDriverModbusTCPEditorWidget"},
        {T::Modbus, "dezedo",
         [](ZMCoreBaseElement* e) {
             return dynamic_cast<ZMCoreDriver_DezedoA_ModbusTCPElement*>(e) != nullptr;
         },
         "ZMDriverModbusTCPEditorWidget"},
        {T::Modbus_RTU, "",
         [](ZMCoreBaseElement* e) { return dynamic_cast<ZMCoreDriverModbusRTUElement*>(e); },
         "ZMDriverModbusRTUEditorWidget"},
        {T::Modbus_Failure, "",
         [](ZMCoreBaseElement* e) {
             return dynamic_cast<ZMCoreDriverModbusErrorFailureElement*>(e);
         },
         "ZMDriverModbusErrorEditorWidget"},
        {T::Modbus_Error, "",
         [](ZMCoreBaseElement* e) { return dynamic_cast<ZMCoreDriverModbusErrorErrorElement*>(e); },
         "ZMDriverModbusErrorEditorWidget"},
        {T::Modbus_Register, "",
         [](ZMCoreBaseElement* e) { return dynamic_cast<ZMCoreDriverModbusRegisterElement*>(e); },
         "ZMDriverModbusRegisterEditorWidget"},
    };
    // GetTreeNodeElement takes the id from its caller, so the loop supplies its own. With the
    // increment before use, the seven rows get 11 to 17 and no two share an id.
    long id = 10;
    for (const auto& c : cases) {
        // The element has no parent, so the unique_ptr is its only owner here and destroys it at
        // the end of each pass.
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, c.type, ++id, QStringLiteral("E"), -1, QString::fromLatin1(c.position),
            false));
        EXPECT_TRUE(c.is(element.get())) << static_cast<int>(c.type) << " " << c.position;
        // The assertion has to stop the test on a failed cast, because the next check calls
        // through this pointer.
        auto* editable = dynamic_cast<ZMCoreEditableElementBase*>(element.get());
        ASSERT_NE(editable, nullptr);
        EXPECT_STREQ(editable->EditorKey(), c.editor);
        // Drivers themselves take no links; only the two status variables and the register do.
        // Comparing two booleans checks the absence of the interface on the drivers as well as its
        // presence on the others.
        const bool linkEnd = c.type == T::Modbus_Failure || c.type == T::Modbus_Error ||
                             c.type == T::Modbus_Register;
        EXPECT_EQ(dynamic_cast<IZMCoreElementLinksInterface*>(element.get()) != nullptr, linkEnd);
        // The register alone takes part in filter and dictionary lookups. A status variable also
        // has a message log index, yet lacks this interface, which is why its dictionary id does
        // not count as used in the project test below.
        EXPECT_EQ(dynamic_cast<IZMFilterAndMessageLogElement*>(element.get()) != nullptr,
                  c.type == T::Modbus_Register);
    }
}

TEST_F(ModbusElementsTest, AddingADriverGivesItFailureThenErrorAsItsOnlyChildren)
{
    // The folder has id 1, and the counter is moved to 100 so that the ids drawn for drivers and
    // their children stay clear of it.
    ZMCoreBaseElement folder(nullptr, T::Net_RS_Protocols, 1, QStringLiteral("Net/RS Protocols"));
    ZMIDCountContainer::instance()->SetCurrentID(100);
    for (const ZMElementType type : {T::Modbus, T::Modbus_RTU}) {
        ZMCoreBaseElement* driver = AddModbusDriver(&folder, type);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->GetParent(), &folder);
        EXPECT_EQ(driver->GetType(), type);
        // std::as_const makes the call go through the const access, so the list of children is
        // only read.
        const auto& children = std::as_const(*driver).GetChildren();
        ASSERT_EQ(children.size(), 2);
        // The position in the list is part of the check: the project test below picks the Failure
        // and Error children by index 0 and 1.
        auto* failure = dynamic_cast<ZMCoreDriverModbusErrorFailureElement*>(children[0].data());
        auto* error = dynamic_cast<ZMCoreDriverModbusErrorErrorElement*>(children[1].data());
        // Both casts must hold before the pointers are used in the checks that follow.
        ASSERT_TRUE(failure && error);
        EXPECT_EQ(failure->GetName(), QStringLiteral("Failure"));
        EXPECT_EQ(error->GetName(), QStringLiteral("Error"));
        // Names can be edited, while this number tells the two kinds apart in the stored project:
        // 0 for Failure and 1 for Error.
        EXPECT_EQ(failure->Parameter(), 0);
        EXPECT_EQ(error->Parameter(), 1);
        EXPECT_TRUE(failure->GetElementPosition().isEmpty());
    }
    EXPECT_EQ(std::as_const(folder).GetChildren().size(), 2);
    // A type that is not a Modbus driver and a null parent are both refused with a null result.
    // The count of 2 afterwards shows that the refused call left no half-made child in the folder.
    EXPECT_EQ(AddModbusDriver(&folder, T::Read_Write_Driver), nullptr);
    EXPECT_EQ(AddModbusDriver(nullptr, T::Modbus), nullptr);
    EXPECT_EQ(std::as_const(folder).GetChildren().size(), 2);
    // The add command hands the position on to the factory, so the variant can be made this way
    // too and not only by a direct factory call.
    ZMCoreBaseElement* fireAlarm = AddModbusDriver(&folder, T::Modbus, QStringLiteral("dezedo"));
    EXPECT_NE(dynamic_cast<ZMCoreDriver_DezedoA_ModbusTCPElement*>(fireAlarm), nullptr);
}

// --- Link ends

TEST_F(ModbusElementsTest, StatusVariablesReportLINTAndBothDirectionsWhateverTheSettingsHold)
{
    // The stored direction is 0, which stands for tdIN in the settings, but the element overrides
    // it: its own answer is tdINOUT, so it can be linked either way.
    ZMCoreDriverModbusErrorFailureElement failure(nullptr, T::Modbus_Failure, 5,
                                                  QStringLiteral("F"));
    // GetDirection is reachable through the element base and through the link interface. Both
    // references point to the same object, and both paths must give the same answer.
    ZMCoreBaseElement& element = failure;
    IZMCoreElementLinksInterface& end = failure;
    EXPECT_EQ(failure.GetSettings().Direction(), 0);
    EXPECT_EQ(element.GetDirection(), tdINOUT);
    EXPECT_EQ(end.GetDirection(), tdINOUT);
    EXPECT_EQ(end.GetDimension(), dtLINT);
    EXPECT_TRUE(end.GetToolTip(false, 0).isEmpty());

    ZMCoreVariableElement variable(nullptr, T::Channel, 20, QStringLiteral("V"));
    // The link is made as tdIN seen from the status variable, although the element itself reports
    // tdINOUT.
    link(failure, 5, variable, 20, tdIN);
    // These queries look at the directions of the records and not at the element's own direction,
    // so one tdIN record counts as IN only.
    EXPECT_TRUE(end.IsLinks_IN());
    EXPECT_FALSE(end.IsLinks_OUT());
    // The element's own id comes first and the far id second in this lookup.
    EXPECT_NE(element.GetLink(5, 20, QStringLiteral("Value")), nullptr);
    // The search by GUID returns the link field inside the element, so the address is compared and
    // not just the contents.
    EXPECT_EQ(element.GetLink(failure.GetLinks().GetLinkGUID()), &failure.GetLinks());
    EXPECT_FALSE(end.GetToolTip(false, 0).isEmpty());
}

TEST_F(ModbusElementsTest, RegisterDimensionFollowsTheFormatAndDirectionTheSettings)
{
    ZMCoreDriverModbusRegisterElement reg(nullptr, T::Modbus_Register, 5, QStringLiteral("R"));
    IZMCoreElementLinksInterface& end = reg;
    const struct
    {
        // Formats 0 and 1 have dimensions of their own and everything else tried falls to dtLREAL:
        // 2 is the regular case, while 9 checks a number outside the known set.
        int format;
        CZMDataDimension dimension;
    } formats[] = {{0, dtUINT}, {1, dtUDINT}, {2, dtLREAL}, {9, dtLREAL}};
    for (const auto& f : formats) {
        // The interface reference was taken before the change, so the result shows that the
        // dimension is worked out from the current settings on each call and not fixed at
        // construction.
        reg.GetSettings().setFormat(f.format);
        EXPECT_EQ(end.GetDimension(), f.dimension) << f.format;
    }
    // Unlike a status variable, a register passes on whatever direction its settings hold.
    for (const CZMDirection direction : {tdIN, tdOUT, tdINOUT}) {
        reg.GetSettings().setDirection(direction);
        EXPECT_EQ(end.GetDirection(), direction);
    }
}

TEST_F(ModbusElementsTest, DeletingLinkedStatusAndRegisterClearsTheFarHalves)
{
    // The sheet stands in for the property widget and counts its resets. It is a local object, so
    // the service may hold its address only while this test runs.
    zm_test::FakeSheet sheet;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    ZMCoreVariableElement variable(nullptr, T::Channel, 20, QStringLiteral("V"));
    // Status and register are held by unique_ptr so that each can be destroyed at a chosen moment
    // while the variable lives on.
    auto status = std::make_unique<ZMCoreDriverModbusErrorErrorElement>(nullptr, T::Modbus_Error, 5,
                                                                        QStringLiteral("E"));
    auto reg = std::make_unique<ZMCoreDriverModbusRegisterElement>(nullptr, T::Modbus_Register, 6,
                                                                   QStringLiteral("R"));
    link(*status, 5, variable, 20, tdIN);
    link(*reg, 6, variable, 20, tdOUT);
    ASSERT_EQ(variable.GetLinks().GetLinkRecords().size(), 2);
    // Destroying the status variable has to take its half out of the variable. Of the records
    // naming 5 and 6, only the one naming 6 may remain.
    status.reset();
    ASSERT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().at(0).external_id, 6);
    reg.reset();
    EXPECT_FALSE(variable.IsLinks());
    // One reset for each deleted element: two deletions, two resets.
    EXPECT_EQ(sheet.m_iResets, 2);
    // The service must drop the pointer before the local sheet goes out of scope.
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

// --- The project file

class ModbusProjectTest : public ModbusElementsTest
{
protected:
    // Sources/Destinations / { Filters / filter, Net/RS Protocols / { fresh TCP, fresh RTU,
    //   configured TCP / { Failure, Error, Group / { fresh register, configured register } } } }
    // and objects / ARM / Variables / level.
    void build(ZMCore& core)
    {
        // Ids are drawn from the counter in the order of the calls below, so each element in the
        // tree gets its own. The function returns void because the ASSERT macros it uses need
        // that.
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, T::Objects);
        ZMCoreBaseElement* arm = zm_test::addNew(objects, T::ARM);
        auto* level =
            zm_test::addNew<ZMCoreVariableElement>(zm_test::addNew(arm, T::Channels), T::Channel);

        ZMCoreBaseElement* sources = zm_test::addTopLevel(core, T::Sources_Destinations);
        ZMCoreBaseElement* filter =
            zm_test::addNew(zm_test::addNew(sources, T::Filters), T::Filter);
        // The filter is filled through Load, as from a stored project. The same two values are
        // expected later in the register that refers to it.
        filter->Load(
            zm_test::propertiesNode({{"filter_value", "11;11;1;2;0;0=0"}, {"filter_usage", "1"}}),
            std::string());
        ZMCoreBaseElement* net = zm_test::addNew(sources, T::Net_RS_Protocols);
        // Only the ids are kept. They are what finds the elements again in the reopened project,
        // where pointers into the first core would be of no use.
        m_lFreshTCP = AddModbusDriver(net, T::Modbus)->GetID();
        m_lFreshRTU = AddModbusDriver(net, T::Modbus_RTU)->GetID();
        // The variant is reached through the plain TCP class, which is enough for the settings
        // used below. That it really is the variant is checked after opening.
        auto* tcp = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
            AddModbusDriver(net, T::Modbus, QStringLiteral("dezedo")));
        ASSERT_TRUE(level && tcp);
        m_lFailure = std::as_const(*tcp).GetChildren().at(0)->GetID();
        m_lError = std::as_const(*tcp).GetChildren().at(1)->GetID();
        ZMCoreBaseElement* group = zm_test::addNew(tcp, T::Group_Modbus);
        // This register is left untouched so that its stored keys show the defaults; the next one
        // gets the values.
        m_lFreshRegister = zm_test::addNew(group, T::Modbus_Register)->GetID();
        auto* reg = zm_test::addNew<ZMCoreDriverModbusRegisterElement>(group, T::Modbus_Register);
        ASSERT_NE(reg, nullptr);

        tcp->GetSettings().setIPAddress1(QStringLiteral("192.168.0.10"));
        tcp->GetSettings().setPort1(1502);
        tcp->GetSettings().setNumberOfRetries(5);
        // Both status variables share this base class. The element is fetched from the id
        // container, which also shows that the add command registered its children there.
        auto* error = dynamic_cast<ZMCoreDriverModbusErrorElement*>(
            ZMCoreIDContainer::instance()->Get(m_lError));
        // The value differs from the 77 given to the register, so that the two dictionary searches
        // after opening cannot be mixed up.
        error->GetSettings().setMessageLogIndex(88);
        link(*error, m_lError, *level, level->GetID(), tdIN);

        ZMDriverModbusRegisterSettings& s = reg->GetSettings();
        s.setHA(0.1);
        s.setRegisterType(QStringLiteral("INPUT REGISTERS"));
        s.setRegisterAddress(300);
        s.setFormat(2);
        // Ids are long while the setting is an int, hence the cast. Only the index is set here;
        // the filter's parameters and usage are left alone, so that the save has to fill them in
        // from the filter.
        s.setFilterIndex(static_cast<int>(filter->GetID()));
        s.setMessageLogIndex(77);
        // This is the second link of the level variable, which now holds one half from the Error
        // child and one from the register.
        link(*reg, reg->GetID(), *level, level->GetID(), tdOUT);

        m_lFilter = filter->GetID();
        m_lTCP = tcp->GetID();
        m_lRegister = reg->GetID();
        m_lLevel = level->GetID();
    }

    QTemporaryDir m_Dir;
    // The ids start at -1, which belongs to no element here, and are filled in by build.
    long m_lFilter = -1, m_lFreshTCP = -1, m_lFreshRTU = -1, m_lTCP = -1, m_lFailure = -1;
    long m_lError = -1, m_lFreshRegister = -1, m_lRegister = -1, m_lLevel = -1;
};

TEST_F(ModbusProjectTest, DriversStatusVariablesAndRegistersSurviveSaveAndOpen)
{
    const QString file = m_Dir.filePath(QStringLiteral("modbus.zm_scada_prj"));
    {
        // The block destroys the first core before the file is read, so nothing checked later can
        // come from objects still in memory.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }

    const QStringList head = {"comment=", "description="};
    const QStringList tcp = zm_test::storedElementChildren(file, m_lFreshTCP);
    // The expected start is 2 common properties, 4 external data keys and 31 driver keys, 37 in
    // all. A lower bound is enough for the slices below, and what follows those keys is left
    // unchecked.
    ASSERT_GE(tcp.size(), 2 + 4 + 31);
    EXPECT_EQ(tcp.mid(0, 6), head + zm_test::kDefaultExternalData);
    // Indexes 6 to 36 hold the driver's own keys, so the first and last of that slice pin where
    // the block begins and ends.
    EXPECT_EQ(tcp.mid(6, 31).first(), QStringLiteral("device_id=1"));
    EXPECT_EQ(tcp.mid(6, 31).last(), QStringLiteral("network=true"));
    EXPECT_TRUE(tcp.contains(QStringLiteral("modbus_type=0")));
    const QStringList rtu = zm_test::storedElementChildren(file, m_lFreshRTU);
    // The type key separates the two drivers in the file: 0 for TCP and 1 for RTU.
    EXPECT_TRUE(rtu.contains(QStringLiteral("modbus_type=1")));
    EXPECT_TRUE(rtu.contains(QStringLiteral("parity_bit1=None")));
    EXPECT_EQ(zm_test::storedElementChildren(file, m_lFailure),
              head + QStringList({"parameter=0", "message_log_index=-1"}));
    EXPECT_EQ(zm_test::storedElementChildren(file, m_lError),
              head + QStringList({"parameter=1", "message_log_index=88", "link"}));
    const QStringList freshRegister = zm_test::storedElementChildren(file, m_lFreshRegister);
    // There are 2 common keys, 14 processing keys and 11 register keys, 27 together. Dropping the
    // first 16 with mid(16) leaves exactly the register's own part.
    ASSERT_EQ(freshRegister.size(), 2 + 14 + 11);
    EXPECT_EQ(
        freshRegister.mid(16),
        (QStringList{"register_type=HOLDING REGISTERS", "address=0", "direction=0", "format=0",
                     "execute=0", "work_at_start=false", "default_value=0", "filter_index=-1",
                     "message_log_index=-1", "filter_params=", "filter_usage=0"}));
    const QStringList configured = zm_test::storedElementChildren(file, m_lRegister);
    // The value 0.1 has no exact binary form. It is written with 17 significant digits, which is
    // enough to read back the very same double.
    EXPECT_TRUE(configured.contains(QStringLiteral("ha=0.10000000000000001")));
    // build set only the filter index, so these two values were copied from the filter itself.
    EXPECT_TRUE(configured.contains(QStringLiteral("filter_params=11;11;1;2;0;0=0")));
    EXPECT_TRUE(configured.contains(QStringLiteral("filter_usage=1")));
    EXPECT_EQ(configured.last(), QStringLiteral("link"));

    // The id container is shared by the whole process. Releasing it after the first core is gone
    // means that the lookups below can only find elements made by ZMOpen.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    ZMCoreIDContainer* ids = ZMCoreIDContainer::instance();
    // The cast to the variant succeeds only if the position went through the file too, since the
    // type alone would give the plain TCP class.
    auto* driver = dynamic_cast<ZMCoreDriver_DezedoA_ModbusTCPElement*>(ids->Get(m_lTCP));
    auto* failure = dynamic_cast<ZMCoreDriverModbusErrorFailureElement*>(ids->Get(m_lFailure));
    auto* error = dynamic_cast<ZMCoreDriverModbusErrorErrorElement*>(ids->Get(m_lError));
    auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(ids->Get(m_lRegister));
    ASSERT_TRUE(driver && failure && error && reg);
    EXPECT_EQ(driver->GetSettings().IPAddress1(), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(driver->GetSettings().Port1(), 1502);
    EXPECT_EQ(driver->GetSettings().NumberOfRetries(), 5);
    EXPECT_EQ(dynamic_cast<ZMCoreDriverModbusRTUElement*>(ids->Get(m_lFreshRTU))
                  ->GetSettings()
                  .ModbusType(),
              1);
    EXPECT_EQ(failure->Parameter(), 0);
    EXPECT_EQ(error->Parameter(), 1);
    EXPECT_EQ(error->GetSettings().MessageLogIndex(), 88);
    EXPECT_EQ(reg->GetSettings().RegisterType(), QStringLiteral("INPUT REGISTERS"));
    EXPECT_EQ(reg->GetSettings().RegisterAddress(), 300);
    EXPECT_EQ(reg->GetDimension(), dtLREAL);
    EXPECT_EQ(reg->GetSettings().FilterParams(), QStringLiteral("11;11;1;2;0;0=0"));

    // The register protects its filter and dictionary; the status variable's dictionary is free.
    EXPECT_TRUE(core.IsSushFilterInDrivers(m_lFilter));
    // The search finds 77 through the register. The 88 held by the Error child is not found,
    // because that class does not take part in these lookups.
    EXPECT_TRUE(core.IsSushMessageLogInDrivers(77));
    EXPECT_FALSE(core.IsSushMessageLogInDrivers(88));

    auto* level = dynamic_cast<ZMCoreVariableElement*>(ids->Get(m_lLevel));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLinks().GetLinkRecords().size(), 2);
    // Each removal goes through the parent and must also take away the half at the level variable.
    // With both of its links gone, the variable has none left.
    error->GetParent()->Remove(error);
    reg->GetParent()->Remove(reg);
    EXPECT_FALSE(level->IsLinks());
}

TEST_F(ModbusProjectTest, AStoredParameterWinsOverTheKindsOwn)
{
    ZMCoreDriverModbusErrorFailureElement failure(nullptr, T::Modbus_Failure, 5,
                                                  QStringLiteral("F"));
    // A Failure element begins with 0, so reading 1 shows that the stored value replaces the one
    // given by its kind.
    failure.Load(zm_test::propertiesNode({{"parameter", "1"}}), std::string());
    EXPECT_EQ(failure.Parameter(), 1);
    ZMCoreDriverModbusErrorErrorElement error(nullptr, T::Modbus_Error, 6, QStringLiteral("E"));
    // This node has no parameter key, so the Error element must keep its own 1 and not fall back
    // to 0.
    error.Load(zm_test::propertiesNode({{"message_log_index", "3"}}), std::string());
    EXPECT_EQ(error.Parameter(), 1);
}

} // namespace
