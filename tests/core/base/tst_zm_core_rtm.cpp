// The runtime's project core opening damaged and unusual runtime project files: every load error
// with its exact text, and the records the loader takes as they come.

#include "core/base/zm_core.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_general_group_element.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "tests/core/zm_plugin_test_support.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// Uses EXPECT because ASSERT cannot return from a function with a result. A fixture that cannot be
// opened fails the test and gives an empty array.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ZM_TEST_DATA_DIR "/rtm/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class RuntimeCoreTest : public ::testing::Test
{
protected:
    // The containers are singletons shared by the whole test program, so what an earlier test left
    // in them is released before this one begins.
    void SetUp() override
    {
        release();
        ASSERT_TRUE(m_Dir.isValid());
        // Points at the program's own templates, from which the system messages are read. Two
        // tests below redirect it to the temporary folder to see what happens when that file is
        // absent or damaged.
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        // The receiver is global state too; TearDown takes it out again, so that it does not reach
        // tests outside this fixture.
        zm_rtm::InstallDictionariesReceiver();
        // Keeps each progress signal in the order it was sent; the tests look at the first and the
        // last of them.
        QObject::connect(&m_Core, &ZMCore::signalOnLoading,
                         [this](Zm::int32_t total, Zm::uint32_t count) {
                             m_lSignals.emplace_back(total, count);
                         });
    }
    // The order matters: the project is closed while its containers and the receiver are still in
    // place, and the singletons go last. Released first, they would be gone while the core was
    // still closing.
    void TearDown() override
    {
        m_Core.ZMClose();
        ZMCore::SetDictionariesReceiver({});
        ZMCoreProgramFiles::Reset();
        release();
    }
    // Static and callable more than once: the tests that open one broken file after another in a
    // loop call it before each, so that ids and settings of one case do not reach the next.
    static void release()
    {
        ZMSingletonReset<ZMDictionariesContainer, ZMCoreArmSettingsContainer, ZMCoreIDContainer,
                         ZMIDCountContainer>::release();
    }
    // xml as a runtime project file (one line of Base64) in the temporary folder.
    QString write(const QByteArray& xml, const char* name = "project.rtm")
    {
        const QString path = m_Dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when this object goes out of scope at the return, so the text is
        // complete on disk before the caller opens the path. An existing file of the same name is
        // replaced.
        file.write(xml.toBase64());
        return path;
    }
    // What a failed open keeps: "Error: " + the failure text + ".".
    static QString lastError(const QString& text) { return QStringLiteral("Error: ") + text + "."; }
    // A damaged file's refusal: its text, then how the operator gets a whole file.
    static QString refused(QString text)
    {
        // Texts come with and without a closing full stop, and exactly one has to stand before the
        // advice. "... Error 2." stays as it is, "... project file" gets its stop, and lastError
        // adds the one after "new file".
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        return lastError(text + QStringLiteral(" Export the project again in the development "
                                               "environment (F5) and open the new file"));
    }
    // The rest has to bring its own leading space, as in " Error 5.". Both values go in with a
    // single arg call, so a percent sign in the path is not taken for a place to fill.
    static QString damaged(const QString& path, const char* rest)
    {
        return QStringLiteral("The file \"%1\" is damaged or not in the correct format.%2")
            .arg(path, QString::fromUtf8(rest));
    }

    QTemporaryDir m_Dir;
    // Declared before the core, so the plugin folder is set up before the core is constructed and
    // lasts until after it is destroyed.
    ZMTestPluginDir m_Plugins;
    ZMCore m_Core;
    // The two arguments of signalOnLoading, total first and count second. The pair (-1, 1) begins
    // the display and (-1, 0) ends it.
    std::vector<std::pair<Zm::int32_t, Zm::uint32_t>> m_lSignals;
};

// The failure text already ends in "Error 1." and the core adds its own full stop, which gives
// "Error 1..". This refusal carries no advice to export the project again.
TEST_F(RuntimeCoreTest, AMissingFileEndsWithTwoFullStopsAndEndsTheProgressDisplay)
{
    const QString path = m_Dir.filePath(QStringLiteral("absent.rtm"));
    EXPECT_FALSE(m_Core.ZMOpen(path, false, nullptr));
    EXPECT_EQ(m_Core.GetLastSError(),
              QStringLiteral("Error: The file \"%1\" not exists. Error 1..").arg(path));
    // Reading the last entry of an empty vector is undefined, so an empty list has to end the test
    // here.
    ASSERT_FALSE(m_lSignals.empty());
    EXPECT_EQ(m_lSignals.back(), std::make_pair(Zm::int32_t(-1), Zm::uint32_t(0)));
}

// A link at the project's name that leads nowhere or round is told as a file that is not there,
// followed by what it is and the mend.
TEST_F(RuntimeCoreTest, ALinkThatLeadsNowhereOrRoundIsNamedWithItsMend)
{
    const QString gone = m_Dir.filePath(QStringLiteral("gone.rtm"));
    const QString round = m_Dir.filePath(QStringLiteral("round.rtm"));
    // The first argument is the target, the second the link made. The target is relative and does
    // not exist, and the message is expected to show it as stored in the link, without the folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("moved.rtm"), gone));
    // This link and the next point at each other, so following either never arrives. The reason in
    // brackets is the system's own text for that error.
    ASSERT_TRUE(QFile::link(round + QStringLiteral("2"), round));
    ASSERT_TRUE(QFile::link(round, round + QStringLiteral("2")));
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {gone, QStringLiteral("Error: The file \"%1\" not exists. Error 1. %1 is a symbolic "
                              "link to moved.rtm, which does not exist: mend the link, or name "
                              "the file itself.")
                   .arg(gone)},
        {round, QStringLiteral("Error: The file \"%1\" not exists. Error 1. %1 is a symbolic "
                               "link that cannot be followed (Too many levels of symbolic links): "
                               "mend the link, or name the file itself.")
                    .arg(round)},
    };
    // Both paths go through the same core, so a refused open must leave it able to try the next
    // file and must replace the error text of the one before.
    for (const auto& c : cases) {
        EXPECT_FALSE(m_Core.ZMOpen(c.path, false, nullptr));
        EXPECT_EQ(m_Core.GetLastSError(), c.error);
    }
}

TEST_F(RuntimeCoreTest, AFileThatCannotBeReadIsReportedByName)
{
    // A folder under the project's name exists, so it must not be told as missing; it is refused
    // because it is no regular file. The text has no advice to export again, hence lastError and
    // not refused.
    const QString path = m_Dir.filePath(QStringLiteral("folder.rtm"));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(m_Core.ZMOpen(path, false, nullptr));
    EXPECT_EQ(m_Core.GetLastSError(),
              lastError(QStringLiteral("Error opening file \"%1\"! %1 is not a regular file (a "
                                       "pipe, a folder or a device)")
                            .arg(path)));
}

TEST_F(RuntimeCoreTest, PlainXmlInsteadOfBase64IsNamedAsNoProjectFile)
{
    const QString path = m_Dir.filePath(QStringLiteral("plain.rtm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as it is, without the Base64 step that write() would add.
    file.write(fixture("untyped_nested.xml"));
    file.close();
    EXPECT_FALSE(m_Core.ZMOpen(path, false, nullptr));
    // The reader names the file and what it is not, rather than the XML parser's complaint.
    EXPECT_EQ(m_Core.GetLastSError(),
              refused(QStringLiteral("The file \"%1\" is not a ZM SCADA project file").arg(path)));
    // The refusal must come before any element has reached the lists.
    EXPECT_TRUE(m_Core.GetDrivers()->isEmpty());
}

TEST_F(RuntimeCoreTest, EachDamageGivesItsOwnText)
{
    struct Case
    {
        const char* fixture;
        const char* text; // %1 is the file's path
    };
    // The number alone does not tell the damage: a repeated id and a variable among the screens
    // both give Error 5. That is why whole texts are compared.
    const Case cases[] = {
        {"root_without_children.xml",
         "The file \"%1\" is damaged or not in the correct format. Error 2."},
        {"untyped_nested.xml", "The file \"%1\" is damaged or not in the correct format. Error 3."},
        {"no_arm.xml", "The file \"%1\" is damaged: it holds no workstation settings. Error 4."},
        {"duplicate_id.xml",
         "The file \"%1\" is damaged: the element id 7 occurs more than once. Error 5."},
        {"screens_with_variable.xml",
         "The file \"%1\" is damaged: the element 2 of the screens section is not a screen. "
         "Error 5."},
        {"screen_item_without_subtype.xml",
         "The file \"%1\" is damaged: the screen item 2 has the invalid type id -1. Error 7."},
        {"generator_in_screen.xml",
         "The file \"%1\" is damaged: the element 2 of the kind \"generator1\" stands inside the "
         "element 1 of the kind \"screen\", where it cannot stand: its kind works only below "
         "an element of the kind \"generator_source\" or below an element of the kind "
         "\"group_generators\" or at the top of the section \"drivers\". Move it there in the "
         "file, or remove it, and open the file again. Error 11."},
        {"dictionaries_without_system.xml",
         "The file \"%1\" is damaged: the dictionaries section does not begin with the system "
         "message dictionary. Error 10."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Every case has its own core as well as fresh containers; otherwise ids registered by one
        // damaged file could count as duplicates in the next.
        release();
        const QString path = write(fixture(c.fixture));
        ZMCore core;
        EXPECT_FALSE(core.ZMOpen(path, false, nullptr));
        EXPECT_EQ(core.GetLastSError(), refused(QString::fromUtf8(c.text).arg(path)));
        // These files fail at different stages of the load, but after any of them the lists must
        // be empty, with no half-loaded project left behind.
        EXPECT_TRUE(core.GetScreens()->isEmpty() && core.GetVariables()->isEmpty() &&
                    core.GetSysVariables()->isEmpty() && core.GetDrivers()->isEmpty());
    }
}

TEST_F(RuntimeCoreTest, ADocumentNestedTooDeepIsRefusedBeforeItIsParsed)
{
    // The workstation section is there so that the refusal for missing workstation settings, Error
    // 4, cannot come first. The 600 nested groups are then past the limit of 512 named in the
    // message.
    QByteArray xml = "<ZM_SCADA><arm><property name=\"recalc_period\" value=\"100\"/></arm>"
                     "<screens>";
    for (int level = 0; level < 600; ++level)
        xml += "<element type=\"group\">";
    for (int level = 0; level < 600; ++level)
        xml += "</element>";
    xml += "</screens></ZM_SCADA>";
    const QString path = write(xml);
    EXPECT_FALSE(m_Core.ZMOpen(path, false, nullptr));
    EXPECT_EQ(m_Core.GetLastSError(),
              refused(QStringLiteral("The file \"%1\" is nested more than 512 levels deep. "
                                     "Error 6.")
                          .arg(path)));
}

TEST_F(RuntimeCoreTest, ARecordWithoutTypeNamesItsSectionsNumber)
{
    // Pairs each section with the end of its message. All but the users section give only a
    // number; there a sentence is needed, as Error 1 by itself is also what a missing file gives.
    const std::pair<const char*, const char*> sections[] = {
        {"screens", " Error 5."},
        {"variables", " Error 6."},
        {"sys_variables", " Error 7."},
        {"programs", " Error 8."},
        {"drivers", " Error 9."},
        {"dictionaries", " Error 10."},
        // The missing file's number: the text says that a user record failed.
        {"users", " A record of the users section has no type. Error 1."},
    };
    for (const auto& [section, suffix] : sections) {
        SCOPED_TRACE(section);
        release();
        // One fixture serves all seven sections: its placeholder word is replaced by the section's
        // name, so the record without a type stands in a different section each time.
        const QString path = write(fixture("untyped_top_level.xml").replace("SECTION", section));
        ZMCore core;
        EXPECT_FALSE(core.ZMOpen(path, false, nullptr));
        EXPECT_EQ(core.GetLastSError(), refused(damaged(path, suffix)));
    }
}

TEST_F(RuntimeCoreTest, RecordsAreTakenAsTheyComeAndNestedOldGroupNamesAreRenamed)
{
    // The handler holds this list by reference, so it has to be removed before the list goes out
    // of scope.
    QStringList unknownKinds;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&unknownKinds](ZMCoreMessageKind, const QString& text) {
            // Other messages may come during the open; only those about unknown kinds are counted.
            if (text.contains(QStringLiteral("is no kind of element this program knows")))
                unknownKinds << text;
        });
    const QString path = write(fixture("odd_records.xml"));
    const bool opened = m_Core.ZMOpen(path, false, nullptr);
    // Removed before the ASSERT that follows, which can leave the test and with it the list the
    // handler writes to.
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    ASSERT_TRUE(opened) << m_Core.GetLastSError().toStdString();
    // The unknown kind opens as a plain folder, and the station's log says where to mend it.
    ASSERT_EQ(unknownKinds.size(), 1);
    EXPECT_TRUE(unknownKinds[0].startsWith(
        QStringLiteral("The element \"\" (id 32) in the file \"%1\": \"no_such_kind\"").arg(path)))
        << unknownKinds[0].toStdString();
    EXPECT_TRUE(unknownKinds[0].contains(
        QStringLiteral("the element is opened as a plain folder that keeps the elements below "
                       "it, and the settings of its kind are not loaded. Export the project "
                       "again in the development environment (F5)")))
        << unknownKinds[0].toStdString();

    const ChildElements_sp_t& screens = *m_Core.GetScreens();
    ASSERT_EQ(screens.size(), 2);
    // Stored without an id: it gets a fresh one after every stored id.
    EXPECT_EQ(screens[0]->GetID(), 44);
    EXPECT_EQ(screens[0]->GetSubtype(), -1);
    EXPECT_EQ(screens[0]->GetName(), QStringLiteral("Каналы")); // top level: kept
    // The main screen is the second in the list, so the core must not simply take the first.
    // Pointers are compared: it has to be the very object the list holds.
    EXPECT_EQ(m_Core.GetMainScreen(), screens[1].data());

    const ChildElements_sp_t& programs = *m_Core.GetPrograms();
    ASSERT_EQ(programs.size(), 1);
    // The cast also accepts a class derived from the FBD program, unlike the typeid comparisons
    // below, which demand the exact class.
    ASSERT_TRUE(dynamic_cast<ZMCoreProgramFBDElement*>(programs[0].data()));
    ASSERT_EQ(programs[0]->ChildrenCount(), 2);
    ZMCoreBaseElement* breakpoint = programs[0]->Get(0);
    EXPECT_EQ(breakpoint->GetType(), ZMElementType::Breakpoint);
    EXPECT_EQ(breakpoint->GetSubtype(), 4);
    // The breakpoint keeps its type and its subtype 4 although the object is of the plain group
    // class.
    EXPECT_EQ(typeid(*breakpoint), typeid(ZMCoreGroupElement));
    EXPECT_EQ(programs[0]->Get(1)->GetType(), ZMElementType::Undefined);

    const ChildElements_sp_t& drivers = *m_Core.GetDrivers();
    ASSERT_EQ(drivers.size(), 1);
    EXPECT_EQ(typeid(*drivers[0]), typeid(ZMCoreDriverModbusTCPElement));
    EXPECT_EQ(drivers[0]->GetElementPosition(), QStringLiteral("Dezedo"));
    ASSERT_EQ(drivers[0]->ChildrenCount(), 2);
    // Below the driver the group must show the new name, whereas the first screen, at the top
    // level, has kept "Каналы".
    EXPECT_EQ(drivers[0]->Get(0)->GetName(), QStringLiteral("Переменные"));
    // The parent must be the driver object in the list itself, not merely one with equal contents.
    EXPECT_EQ(drivers[0]->Get(0)->GetParent(), drivers[0].data());
    // The runtime's register groups have no table to edit them in.
    auto* registers = dynamic_cast<ZMCoreGeneralGroupElement*>(drivers[0]->Get(1));
    // Stops here when the cast fails, since the next line uses the pointer.
    ASSERT_TRUE(registers);
    EXPECT_EQ(registers->GetModel(), nullptr);

    // The counter stays above every stored id, whatever the stored counter says: the system
    // dictionary made for the project without dictionaries takes the next free id.
    EXPECT_EQ(ZMDictionariesContainer::instance({})->Dictionaries().first()->GetID(), 45);
    // This is the next id to hand out: 44 went to the screen stored without one and 45 to the
    // system dictionary, so 46 follows.
    EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), 46);
    ZMARMSettings arm;
    // Fills the local object with the loaded settings; the recalculation period shows that the
    // file's value arrived.
    ZMCoreArmSettingsContainer::instance()->GetSettings(arm);
    EXPECT_EQ(arm.RecalculationPeriod(), 150u);
    // One progress step per element node, after the begin request.
    EXPECT_EQ(m_lSignals.front(), std::make_pair(Zm::int32_t(-1), Zm::uint32_t(1)));
    // The closing pair is sent after a successful open too, just as after the missing file above.
    EXPECT_EQ(m_lSignals.back(), std::make_pair(Zm::int32_t(-1), Zm::uint32_t(0)));
    // The entry before the closing one is the last progress step, and its count of 8 is the number
    // of element nodes in this file.
    EXPECT_EQ(m_lSignals[m_lSignals.size() - 2], std::make_pair(Zm::int32_t(0), Zm::uint32_t(8)));
}

// A number of the runtime file past its range loads at the nearer end, or an entry past its list as
// the list's safe one, with one warning that names the file besides the element and the key: the
// workstation's section, which no element holds, as much as a driver's tag.
TEST_F(RuntimeCoreTest, AStoredNumberPastItsRangeWarnsOnceNamingTheFile)
{
    // Collects every message without a filter, so the count below also proves that nothing else
    // was reported.
    QStringList warnings;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
    // Two values are out of range: a recalculation period of 0 and a direction of 3. The stored
    // counter of 3 is below the ids 40 and 41 but brings no warning. The element's name is read
    // from the title of "elementname", which is why the message says "Level". The file name has a
    // space, so it shows that the path is quoted whole.
    const QString path = write(R"(<ZM_SCADA>
	<project_settings><property name="id_count" value="3"/></project_settings>
	<arm type="arm"><property name="recalc_period" value="0"/></arm>
	<drivers>
		<element type="modbus">
			<property name="id" value="40"/>
			<property name="elementname" title="Line" value=""/>
			<element type="modbus_register">
				<property name="id" value="41"/>
				<property name="elementname" title="Level" value=""/>
				<property name="direction" value="3"/>
			</element>
		</element>
	</drivers>
</ZM_SCADA>
)",
                               "hand edited.rtm");
    const bool opened = m_Core.ZMOpen(path, false, nullptr);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    ASSERT_TRUE(opened) << m_Core.GetLastSError().toStdString();
    // Exactly one warning for each bad value. On failure the joined texts are printed, so that an
    // unexpected one can be read.
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("A setting stored in the file \"%1\": \"recalc_period\" holds 0").arg(path)))
        << warnings[0].toStdString();
    // An element's warning gives name and id ahead of the file, whereas the workstation's value
    // above has no element to name and starts with the setting.
    EXPECT_TRUE(warnings[1].startsWith(
        QStringLiteral("The element \"Level\" (id 41) in the file \"%1\": \"direction\" holds 3,")
            .arg(path)))
        << warnings[1].toStdString();
}

// A status variable or a tag stored where no driver of its kind reads it opens with a warning
// naming it, where it stands and where it belongs, and the run leaves it out: the read/write
// driver it stands in serves only its own tag.
TEST_F(RuntimeCoreTest, AValueWhereNoDriverOfItsKindStandsOpensWithAWarningAndIsLeftOut)
{
    QStringList warnings;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
    const QString path = write(fixture("misplaced_values.xml"));
    const bool opened = m_Core.ZMOpen(path, false, nullptr);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    ASSERT_TRUE(opened) << m_Core.GetLastSError().toStdString();
    // The four places are the file, the element, the element around it and where it belongs. They
    // are filled by one arg call, so a percent sign in an inserted text is not filled in turn.
    const QString told = QStringLiteral(
        "The file \"%1\": the element %2 stands inside the element %3, where no driver reads or "
        "writes it: its value is never set and nothing written to it reaches a device. It is "
        "opened as it stands; move it %4, or delete it.");
    // Shared by both misplaced registers, 21 and 12; the status variable is told a shorter list,
    // without "group_modbus".
    const QString registerPlaces =
        QStringLiteral("below an element of the kind \"modbus\" or below an element of the kind "
                       "\"group_modbus\" or below an element of the kind \"modbus_rtu\"");
    // Whole lists are compared, so number and order count as well: the register in the channel
    // group, id 21, is reported before 11 and 12.
    EXPECT_EQ(
        warnings,
        QStringList(
            {told.arg(path, QStringLiteral("21 of the kind \"modbus_register\""),
                      QStringLiteral("20 of the kind \"group_channels\""), registerPlaces),
             told.arg(path, QStringLiteral("11 of the kind \"modbus_error\""),
                      QStringLiteral("10 of the kind \"read_write_driver\""),
                      QStringLiteral("below an element of the kind \"modbus\" or "
                                     "below an element of the kind "
                                     "\"modbus_rtu\"")),
             told.arg(path, QStringLiteral("12 of the kind \"modbus_register\""),
                      QStringLiteral("10 of the kind \"read_write_driver\""), registerPlaces)}));
    ASSERT_EQ(m_Core.GetDrivers()->size(), 1);
    ZMCoreBaseElement* driver = m_Core.GetDrivers()->first().data();
    // as_const selects the const form of GetChildren, which is enough for looking.
    const ChildElements_sp_t& children = std::as_const(*driver).GetChildren();
    // The warning removes nothing: all three values are still children of the driver, and only the
    // lookup of the driver that serves them tells them apart.
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(ZMTagDriverParent(children[0].data()), nullptr);            // the status variable
    EXPECT_EQ(ZMTagDriverParent(children[1].data()), nullptr);            // the register
    // The read/write driver's own tag is the one child for which the lookup leads back to that
    // driver.
    EXPECT_EQ(ZMTagDriverParent(children[2].data()), driver->AsDriver()); // its own tag
}

// A link whose far element the file does not hold carries no value, so the value linked through
// it would stand still on the screens as if current: the open says so, naming the link and the
// far id as the file holds it (one past 2^63 too). A direction that is none of a link's is told
// with the element, the file, the direction used and how to mend it.
TEST_F(RuntimeCoreTest, ALinkToAnElementTheFileDoesNotHoldIsToldAtTheOpen)
{
    // The file as stored has one link whose far id, 8, belongs to none of its elements. The cases
    // are made by replacing text in copies of it, because replace changes the array it is called
    // on.
    const QByteArray whole = fixture("linked_variables.xml");
    // Only this attribute is exchanged: with "4" the link leads to an element of the file and the
    // warning must vanish. With the id of twenty nines no 64-bit integer can hold the value, and
    // the message still has to show its digits.
    const QByteArray dangling = "external_id=\"8\"";
    const struct
    {
        const char* name;
        // For the wrong direction two replacements are chained: the first mends the far id, and
        // the second searches for text that contains this new id, so their order cannot be
        // swapped. The mended id leaves the direction as the only thing to report.
        QByteArray xml;
        QStringList told; // "{file}" stands for the path
        // Cases that name no file of their own get this one.
        const char* file = "project.rtm";
    } cases[] = {
        {"a link to an element the file lacks",
         whole,
         {QStringLiteral(
             "The file \"{file}\" holds links to elements it does not hold, which carry "
             "no value (1 in all): \"Level\" (id 3), link \"\" to id 8. Export the project "
             "again in the development environment (F5) and open the new file.")}},
        {"every far end there", QByteArray(whole).replace(dangling, "external_id=\"4\""), {}},
        {"a far id past 2^63",
         QByteArray(whole).replace(dangling, "external_id=\"99999999999999999999\""),
         {QStringLiteral(
             "The file \"{file}\" holds links to elements it does not hold, which carry no value "
             "(1 "
             "in all): \"Level\" (id 3), link \"\" to id 99999999999999999999. Export the "
             "project again in the development environment (F5) and open the new file.")}},
        {"a direction of no link",
         QByteArray(whole)
             .replace(dangling, "external_id=\"4\"")
             .replace("external_id=\"4\" link_type=\"1\" direction=\"1\"",
                      "external_id=\"4\" link_type=\"1\" direction=\"7\""),
         {QStringLiteral(
             "The element \"Level\" (id 3) in the file \"{file}\": the link \"\" to id 4 "
             "holds \"7\" as \"direction\", which cannot be read as its value; 1 is "
             "used. Export the project again in the development environment (F5) and "
             "open the new file.")}},
        // Names and folders hold what plant engineers type: a "%1" in them stays as it is, and
        // the numbers after them go where the text puts them, not into the name.
        {"a name and a file with percent signs",
         QByteArray(whole).replace("title=\"Level\"", "title=\"Уровень %1 #w# 50%\""),
         {QStringLiteral("The file \"{file}\" holds links to elements it does not hold, which "
                         "carry no value (1 in all): \"Уровень %1 #w# 50%\" (id 3), link \"\" to "
                         "id 8. Export the project again in the development environment (F5) and "
                         "open the new file.")},
         "Завод 50%2 'А'.rtm"},
    };
    // One core opens all the files in turn, which is why each round ends with ZMClose.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList warnings;
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
        const QString path = write(c.xml, c.file);
        const bool opened = m_Core.ZMOpen(path, false, nullptr);
        // The handler refers to this round's list, so it is removed before anything can leave the
        // round.
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        ASSERT_TRUE(opened) << m_Core.GetLastSError().toStdString();
        QStringList expected;
        // The mark "{file}" is used in place of "%1" because the names in the texts contain
        // percent signs that arg would fill. The copy is needed because the cases are const and
        // replace changes the string.
        for (const QString& text : c.told)
            expected << QString(text).replace(QLatin1String("{file}"), path);
        // An empty list of expected texts is a real check: the file whose links all lead somewhere
        // must open without a single message.
        EXPECT_EQ(warnings, expected);
        m_Core.ZMClose();
    }
}

TEST_F(RuntimeCoreTest, AProjectWithoutDictionariesStillHasTheSystemMessages)
{
    const QString path = write(fixture("odd_records.xml"));
    ASSERT_TRUE(m_Core.ZMOpen(path, false, nullptr));
    // Asked before the first call of instance, so that the container is known to come from the
    // open and not from the access.
    ASSERT_TRUE(ZMDictionariesContainer::isInstance());
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});
    // The file has no dictionaries, so the one found here is the system dictionary the open has
    // added.
    ASSERT_EQ(dictionaries->Dictionaries().size(), 1);
    EXPECT_EQ(dictionaries->Dictionaries().first()->GetType(),
              ZMElementType::Message_System_Dictionary);
    ZMDictionaryMessageItem loaded;
    // The result tells whether the number is known: 0 is found and fills the item, while 99 below
    // is refused.
    ASSERT_TRUE(dictionaries->GetSystemMessage(0, loaded));
    EXPECT_EQ(loaded.message, QStringLiteral("The project is loaded"));
    EXPECT_EQ(loaded.category, QStringLiteral("system"));
    EXPECT_FALSE(dictionaries->GetSystemMessage(99, loaded));
}

TEST_F(RuntimeCoreTest, WithoutTheSystemMessagesFileTheProjectOpensAndTheUserIsTold)
{
    // Replaces the path set in SetUp with a folder that holds no system.zmdic.
    ZMCoreProgramFiles::SetTemplatesDirPath(m_Dir.path());
    QStringList reported;
    ZMCoreProgramFiles::SetErrorReporter([&reported](const QString& text) { reported << text; });
    const QString path = write(fixture("odd_records.xml"));
    // Missing system messages are no reason to refuse the project: the open succeeds, and the loss
    // is told through the reporter instead of the last error.
    EXPECT_TRUE(m_Core.ZMOpen(path, false, nullptr)) << m_Core.GetLastSError().toStdString();
    EXPECT_EQ(
        reported,
        QStringList{QStringLiteral("Error opening file \"%1/system.zmdic\"!").arg(m_Dir.path())});
    // The container is still there to be asked, only without messages.
    EXPECT_TRUE(ZMDictionariesContainer::instance({})->SystemMessages().isEmpty());
}

// The dictionary is installed by the program and not read from the project, so its id must be one
// that no element of the file uses.
TEST_F(RuntimeCoreTest, TheInstalledSystemDictionaryTakesNoIdOfTheFile)
{
    const QString path = write(fixture("variables_without_settings.xml"));
    ASSERT_TRUE(m_Core.ZMOpen(path, false, nullptr)) << m_Core.GetLastSError().toStdString();
    ASSERT_EQ(m_Core.GetVariables()->size(), 2);
    const ZMCoreBaseElement* system =
        ZMDictionariesContainer::instance({})->Dictionaries().first().data();
    EXPECT_EQ(system->GetID(), 2);
    // Id 0 is a valid id here and finds the first variable; code that took 0 for "none" would lose
    // it.
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(0), m_Core.GetVariables()->at(0).data());
    // The id must lead to the dictionary object itself, which shows that it was registered under 2
    // and displaced nobody.
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(2), system);
}

TEST_F(RuntimeCoreTest, CloseEmptiesTheListsAndAFreshCoreIsEmpty)
{
    // Before any open there is no main screen, and the answer has to be a null pointer.
    EXPECT_EQ(m_Core.GetMainScreen(), nullptr);
    const QString path = write(fixture("odd_records.xml"));
    ASSERT_TRUE(m_Core.ZMOpen(path, false, nullptr));
    EXPECT_TRUE(m_Core.ZMClose());
    EXPECT_TRUE(m_Core.GetScreens()->isEmpty() && m_Core.GetPrograms()->isEmpty() &&
                m_Core.GetDrivers()->isEmpty());
    // The elements went with the lists, so the pointer to the main screen must have been cleared
    // too and must not refer to a closed project.
    EXPECT_EQ(m_Core.GetMainScreen(), nullptr);
    // With no project open, marking the core as modified must have no effect.
    m_Core.SetModified(true);
    EXPECT_FALSE(m_Core.IsModified());
}

} // namespace

// Stands after the unnamed namespace, whose fixture class can still be used here because it is the
// same source file.
TEST_F(RuntimeCoreTest, ADamagedSystemMessagesFileKeepsItsFirstMessagesAndTheUserIsTold)
{
    ZMCoreProgramFiles::SetTemplatesDirPath(m_Dir.path());
    QFile file(m_Dir.filePath(QStringLiteral("system.zmdic")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<messages><message value=\"1\" text=\"one\"/><group><message value=\"2\" "
               "text=\"two\"/></group><message value=\"3\" text=\"th");
    // Closed so that the text is on disk before the open reads it.
    file.close();
    QStringList reported;
    ZMCoreProgramFiles::SetErrorReporter([&reported](const QString& text) { reported << text; });
    const QString path = write(fixture("odd_records.xml"));
    EXPECT_TRUE(m_Core.ZMOpen(path, false, nullptr)) << m_Core.GetLastSError().toStdString();
    const auto& messages = ZMDictionariesContainer::instance({})->SystemMessages();
    // The two messages read before the break are kept, and the one cut short is left out.
    ASSERT_EQ(messages.size(), 2);
    // The message from inside the group stands in the same flat list, right after the first.
    EXPECT_EQ(messages.at(1).value, 2);
    ASSERT_EQ(reported.size(), 1);
    // Only the beginning is compared; what follows the line number is left open.
    EXPECT_TRUE(reported.first().startsWith(
        QStringLiteral("Error reading file \"%1/system.zmdic\" at line 1: ").arg(m_Dir.path())))
        << reported.first().toStdString();
}
