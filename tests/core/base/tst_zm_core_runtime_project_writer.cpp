// From a project built with the model to the runtime's lists, the way a user's export goes: the
// runtime project file's writer walks the tree into the sections, and the runtime's project core
// opens the file into its five lists with the model's ids, nesting and names. Built against both
// flavours: the export writes with the development environment's element classes; the runtime
// opens what the runtime's own classes wrote (one process, so one flavour at a time).

#include "core/base/zm_core_runtime_project_writer.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_unknown_kind_element.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/izm_core_element_links_interface.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/settings/zm_project_settings.h"
#include "tests/core/zm_tree_element_test_support.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_planted_names.h"
#include "tests/zm_singleton_reset.h"
#include "zm_common/passwords/zm_password_verifier.h"
#if defined(ZM_RTM)
#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_library_element.h"
#include "core/base/zm_core_project_file_reader.h"
#include "tests/core/zm_plugin_test_support.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#endif

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <sstream>

namespace {

using ptree = boost::property_tree::ptree;
using T = ZMElementType;

// The decoded text of an exported file.
std::string decoded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return QByteArray::fromBase64(file.readAll()).toStdString();
}

// The exported file as the XML reader reads it, blanks between tags left out.
ptree document(const QString& path)
{
    std::istringstream xml(decoded(path));
    ptree tree;
    boost::property_tree::read_xml(xml, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

// The names of the records directly in node, each with the names of its own records in
// brackets: "A[B,C],D".
std::string recordNames(const ptree& node)
{
    std::string text;
    for (const auto& child : node) {
        if (child.first != "element")
            continue;
        if (!text.empty())
            text += ',';
        for (const auto& property : child.second) {
            if (property.first == "property" &&
                property.second.get<std::string>("<xmlattr>.name") == "elementname")
                text += property.second.get<std::string>("<xmlattr>.title");
        }
        const std::string inner = recordNames(child.second);
        if (!inner.empty())
            text += '[' + inner + ']';
    }
    return text;
}

#if defined(ZM_RTM)
// The ids and names of one element and its subtree, as "name#id(children)".
QString shape(const ZMCoreBaseElement& element)
{
    QString text = element.GetName() + QLatin1Char('#') + QString::number(element.GetID());
    if (element.HasChildren()) {
        QStringList children;
        for (const auto& child : element.GetChildren())
            children << shape(*child);
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

QStringList shapes(const ChildElements_sp_t& list)
{
    QStringList texts;
    for (const auto& element : list)
        texts << shape(*element);
    return texts;
}
#endif

class RuntimeProjectWriterTest : public ::testing::Test
{
protected:
#if defined(ZM_RTM)
    using Singletons = ZMSingletonReset<ZMDictionariesContainer, ZMCoreArmSettingsContainer,
                                        ZMCoreIDContainer, ZMIDCountContainer>;
#else
    using Singletons = ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer>;
#endif
    Singletons m_singletons;

    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
#if defined(ZM_RTM)
        zm_rtm::InstallDictionariesReceiver();
        ZMCore::SetUsersReceiver([this](const ChildElements_sp_t& users) { m_lUsers = users; });
#endif
    }
    void TearDown() override
    {
        m_lUsers.clear();
        m_lProject.clear();
#if defined(ZM_RTM)
        ZMCore::SetDictionariesReceiver({});
        ZMCore::SetUsersReceiver({});
#endif
        ZMCoreProgramFiles::Reset();
    }
    static void release()
    {
        Singletons::release();
    }

    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const char* name = nullptr,
                           const QString& position = QString())
    {
        return zm_tree_element_test::AddElement(m_lProject, parent, type, name, position);
    }

    // A workstation with two screens (one in nested screen groups, marked as the start screen),
    // variables in a group, a system variable, an ST program with a variable, users and
    // dictionaries, and drivers in three categories, a register group and a generator group
    // among them.
    void buildProject()
    {
        ZMCoreBaseElement* objects = add(nullptr, T::Objects);
        ZMCoreBaseElement* arm = add(objects, T::ARM, "Station");
        dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings().setRecalculationPeriod(100);
        ZMCoreBaseElement* users = add(arm, T::Users);
        ZMCoreBaseElement* group = add(users, T::Group_Users, "Operators");
        auto* user = dynamic_cast<ZMCoreUserStandardElement*>(add(group, T::Standard_User, "Ann"));
        user->GetSettings()->setPassword(QStringLiteral("s3cret"));
        ZMCoreBaseElement* dictionaries = add(arm, T::Message_Dictionaries);
        add(dictionaries, T::Message_System_Dictionary, "System");
        add(dictionaries, T::Message_Dictionary, "Pumps");
        ZMCoreBaseElement* graphics = add(arm, T::Graphic_Objects);
        ZMCoreBaseElement* first = add(graphics, T::Screen, "Overview");
        // A new screen starts as the start screen; the project has one only.
        dynamic_cast<ZMCoreScreenElement*>(first)->GetSettings().setSetAsStart(false);
        add(first, T::Screen_Variable, "Level");
        ZMCoreBaseElement* outer = add(graphics, T::Group_Screens);
        ZMCoreBaseElement* inner = add(outer, T::Group_Screens);
        auto* start = dynamic_cast<ZMCoreScreenElement*>(add(inner, T::Screen, "Каналы"));
        start->GetSettings().setSetAsStart(true);
        m_lStartId = start->GetID();
        ZMCoreBaseElement* channels = add(arm, T::Channels);
        add(channels, T::Channel, "V1");
        add(add(channels, T::Group_Channels), T::Channel, "V2");
        m_lCycleId = add(add(arm, T::Diagnostics_And_Service), T::Sys_Var_System, "Cycle")->GetID();
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
            add(add(arm, T::Programs), T::Program_ST, "Control"));
        program->GetSettings().SetEditedText(QStringLiteral("PROGRAM p END_PROGRAM"), {});
        add(program, T::Program_ST_Variable, "x");
        add(program, T::Breakpoint);
        m_pProgram = program;

        ZMCoreBaseElement* sources = add(nullptr, T::Sources_Destinations);
        add(add(sources, T::Filters), T::Filter, "Smooth");
        ZMCoreBaseElement* rw = add(add(sources, T::Custom_Drivers), T::Read_Write_Driver, "RW");
        add(rw, T::Read_Write_Driver_Tag, "T1");
        ZMCoreBaseElement* modbus = add(add(sources, T::Net_RS_Protocols), T::Modbus, "PLC");
        add(add(modbus, T::Group_Modbus), T::Modbus_Register, "R1");
        // An old project's variables group inside a driver: renamed when the runtime reads it.
        add(modbus, T::Group, "Каналы");
        add(add(add(sources, T::Generator_Source), T::Group_Generators), T::Generator1, "Sine");
    }

    QString exportProject()
    {
        ZMProjectSettings settings;
        settings.m_sOwner = QStringLiteral("Plant");
        const QString path = m_Dir.filePath(QStringLiteral("Station.rtm"));
        QString error;
        EXPECT_TRUE(ZMRuntimeProjectWriter::Export(m_lProject, settings, path, &error))
            << error.toStdString();
        return path;
    }

    QTemporaryDir m_Dir;
#if defined(ZM_RTM)
    ZMTestPluginDir m_Plugins;
#endif
    ChildElements_sp_t m_lProject;
    ChildElements_sp_t m_lUsers;
    long m_lStartId = 0;
    long m_lCycleId = 0;
    ZMCoreBaseElement* m_pProgram = nullptr;
};

#if defined(ZM_RTM)
TEST_F(RuntimeProjectWriterTest, AnExportedProjectOpensIntoTheFiveListsWithIdsNestingAndNames)
{
    buildProject();
    const QString path = exportProject();
    const long startId = m_lStartId;
    const long cycleId = m_lCycleId;
    // The runtime is another process: nothing of the model is left when it reads the file.
    m_lProject.clear();
    release();

    // The export is in the writer's plain form: the runtime reads it as a stream, its settings
    // included.
    {
        ZMProjectFileReader reader(path);
        std::vector<ZMProjectFileReader::Section> sections;
        for (const char* name : {"screens", "variables", "sys_variables", "programs", "drivers",
                                 "users", "dictionaries"})
            sections.push_back({name, QString()});
        reader.SettingsTree(sections);
        EXPECT_TRUE(reader.ReadsAsStream());
    }

    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(path, false, nullptr)) << core.GetLastSError().toStdString();
    EXPECT_EQ(shapes(*core.GetScreens()).join(QLatin1Char(';')),
              QStringLiteral("Overview#%1(Level#%2);Каналы#%3")
                  .arg(core.GetScreens()->at(0)->GetID())
                  .arg(core.GetScreens()->at(0)->Get(0)->GetID())
                  .arg(startId));
    EXPECT_EQ(core.GetMainScreen()->GetID(), startId);
    QStringList variables;
    for (const auto& variable : *core.GetVariables())
        variables << variable->GetName();
    EXPECT_EQ(variables, (QStringList{QStringLiteral("V1"), QStringLiteral("V2")}));
    ASSERT_EQ(core.GetSysVariables()->size(), 1);
    EXPECT_EQ(core.GetSysVariables()->at(0)->GetID(), cycleId);
    ASSERT_EQ(core.GetPrograms()->size(), 1);
    // The breakpoint is not exported; the program's variable is.
    const ZMCoreBaseElement& program = *core.GetPrograms()->at(0);
    ASSERT_EQ(program.ChildrenCount(), 1);
    EXPECT_EQ(program.Get(0)->GetName(), QStringLiteral("x"));
    EXPECT_EQ(program.Get(0)->GetParent(), &program);

    const ChildElements_sp_t& drivers = *core.GetDrivers();
    ASSERT_EQ(drivers.size(), 3);
    EXPECT_EQ(drivers[0]->GetName(), QStringLiteral("RW"));
    EXPECT_EQ(drivers[0]->Get(0)->GetName(), QStringLiteral("T1"));
    // The register group is flattened into the driver's record; the old group name is renamed.
    ASSERT_EQ(drivers[1]->ChildrenCount(), 2);
    EXPECT_EQ(drivers[1]->Get(0)->GetType(), T::Modbus_Register);
    EXPECT_EQ(drivers[1]->Get(1)->GetName(), QStringLiteral("Переменные"));
    EXPECT_EQ(drivers[2]->GetType(), T::Generator1);

    // The value-holding kinds came out of the runtime's factory with value slots, the drivers
    // with their libraries bound.
    const ZMCoreBaseElement* valueHolders[] = {core.GetVariables()->at(0).data(),
                                               core.GetVariables()->at(1).data(),
                                               core.GetSysVariables()->at(0).data(),
                                               core.GetScreens()->at(0)->Get(0),
                                               program.Get(0),
                                               drivers[0]->Get(0),
                                               drivers[1]->Get(0)};
    for (const ZMCoreBaseElement* element : valueHolders)
        EXPECT_NE(dynamic_cast<const IZMCoreDatableElement*>(element), nullptr)
            << element->GetName().toStdString();
    EXPECT_EQ(dynamic_cast<const IZMCoreDatableElement*>(drivers[0].data()), nullptr);
    EXPECT_NE(dynamic_cast<ZMCoreLibraryElement*>(drivers[0].data())->m_hModuleDll, nullptr);

    // Users and dictionaries went to their containers.
    ASSERT_EQ(m_lUsers.size(), 1);
    EXPECT_EQ(shape(*m_lUsers[0]).section(QLatin1Char('#'), 0, 0), QStringLiteral("Operators"));
    ASSERT_EQ(m_lUsers[0]->ChildrenCount(), 1);
    const ChildElements_sp_t& dictionaries = ZMDictionariesContainer::instance({})->Dictionaries();
    ASSERT_EQ(dictionaries.size(), 2);
    EXPECT_EQ(dictionaries[0]->GetType(), T::Message_System_Dictionary);
    ZMARMSettings arm;
    ZMCoreArmSettingsContainer::instance()->GetSettings(arm);
    EXPECT_EQ(arm.RecalculationPeriod(), 100u);
    EXPECT_TRUE(core.ZMClose());
}
#endif

TEST_F(RuntimeProjectWriterTest, TheDocumentHasEverySectionRecordHeadersAndNoClearTexts)
{
    buildProject();
    const QString path = exportProject();
    const ptree exported = document(path);
    const ptree& root = exported.get_child("ZM_SCADA");
    QStringList sections;
    for (const auto& section : root)
        sections << QString::fromStdString(section.first);
    EXPECT_EQ(sections.join(QLatin1Char(',')),
              QStringLiteral("project_settings,arm,users,dictionaries,screens,variables,"
                             "sys_variables,programs,drivers"));
    // The workstation's id carries no title; its name is the title of "elementname".
    const ptree& id = root.get_child("arm").get_child("property");
    EXPECT_EQ(id.get<std::string>("<xmlattr>.name"), "id");
    EXPECT_FALSE(id.get_child_optional("<xmlattr>.title"));

    // The program saved without its source text, and its save flags are back to 0.
    const ptree& program = root.get_child("programs").get_child("element");
    EXPECT_EQ(program.get<std::string>("<xmlattr>.path"), "Objects.Station.Programs.Control");
    for (const auto& property : program) {
        if (property.first == "property") {
            EXPECT_NE(property.second.get<std::string>("<xmlattr>.name"), "text");
        }
    }
    EXPECT_EQ(m_pProgram->GetSaveFlags(), 0);

    // The user's digest verifies the password; the file holds it nowhere in clear.
    const ptree& user = root.get_child("users").get_child("element").get_child("element");
    std::string hash, salt, iterations;
    for (const auto& property : user) {
        if (property.first != "property")
            continue;
        const std::string name = property.second.get<std::string>("<xmlattr>.name");
        const std::string value = property.second.get<std::string>("<xmlattr>.value");
        if (name == "password_hash")
            hash = value;
        else if (name == "password_salt")
            salt = value;
        else if (name == "password_iterations")
            iterations = value;
    }
    ASSERT_EQ(hash.size(), 64u);
    ASSERT_EQ(salt.size(), 32u);
    const QString verifier =
        QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(QString::fromStdString(iterations),
                 QString::fromLatin1(
                     QByteArray::fromHex(QByteArray::fromStdString(salt)).toBase64()),
                 QString::fromLatin1(
                     QByteArray::fromHex(QByteArray::fromStdString(hash)).toBase64()));
    EXPECT_TRUE(ZMPasswordVerifier::Check(verifier, QStringLiteral("s3cret")));
    EXPECT_FALSE(ZMPasswordVerifier::Check(verifier, QStringLiteral("S3cret")));
    EXPECT_EQ(decoded(path).find("s3cret"), std::string::npos);
}

TEST_F(RuntimeProjectWriterTest, AnElementReachedTwiceIsWrittenOnceSoTheFileOpens)
{
    // A user group inside a user group: both are listed, and the outer group's walk gathers the
    // inner group's users too.
    ZMCoreBaseElement* arm = add(add(nullptr, T::Objects), T::ARM);
    ZMCoreBaseElement* outer = add(add(arm, T::Users), T::Group_Users, "Outer");
    ZMCoreBaseElement* inner = add(outer, T::Group_Users, "Inner");
    add(inner, T::Default_User, "Bob");
    const QString path = exportProject();
    const ptree exported = document(path);
    int users = 0;
    for (const auto& group : exported.get_child("ZM_SCADA.users"))
        users += int(group.second.count("element"));
    EXPECT_EQ(users, 1);

#if defined(ZM_RTM)
    m_lProject.clear();
    release();
    ZMCore core;
    EXPECT_TRUE(core.ZMOpen(path, false, nullptr)) << core.GetLastSError().toStdString();
    ASSERT_EQ(m_lUsers.size(), 2);
    EXPECT_EQ(m_lUsers[0]->ChildrenCount() + m_lUsers[1]->ChildrenCount(), 1);
#endif
}

#if defined(ZM_RTM)
// Why the export refuses a project that holds an element of a kind this program does not know
// (kept as read from a later version's project): the runtime file cannot hold it, so a file
// written anyway leaves the element out, in the variables and in the data sources alike, and the
// runtime opens it without a word of it; what the element stands for would be gone from the run.
TEST_F(RuntimeProjectWriterTest, AnElementOfAKindThisProgramDoesNotKnowWouldBeLostUnseenAtRunTime)
{
    ZMCoreBaseElement* arm = add(add(nullptr, T::Objects), T::ARM, "Station");
    ZMCoreBaseElement* channels = add(arm, T::Channels);
    add(channels, T::Channel, "Level");
    ptree stored;
    stored.put("<xmlattr>.type", "flow_meter_v9");
    ptree range;
    range.put("<xmlattr>.name", "range");
    range.put("<xmlattr>.value", "0;250");
    stored.add_child("property", range);
    channels->Add(new ZMCoreUnknownKindElement(channels, 900, QStringLiteral("Meter"), -1,
                                               QString(), "flow_meter_v9", stored));
    ZMCoreBaseElement* sources = add(nullptr, T::Sources_Destinations);
    sources->Add(new ZMCoreUnknownKindElement(sources, 901, QStringLiteral("Bus"), -1, QString(),
                                              "fieldbus_v9", stored));
    const QString path = exportProject();
    const std::string text = decoded(path);
    EXPECT_EQ(text.find("Meter"), std::string::npos);
    EXPECT_EQ(text.find("Bus"), std::string::npos);
    m_lProject.clear();
    release();
    QStringList told;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&told](ZMCoreMessageKind, const QString& text) { told << text; });
    ZMCore core;
    const bool opened = core.ZMOpen(path, false, nullptr);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    ASSERT_TRUE(opened) << core.GetLastSError().toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(900));
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(901));
}

// A link that would bring a value to an element that only gives values (a variable dragged onto
// a generator in an earlier version) carries nothing, of which the export only warns: the
// runtime tells it once as it opens the file, naming the element; a link that carries is not
// told.
TEST_F(RuntimeProjectWriterTest, ALinkIntoAnElementThatOnlyGivesIsToldAsTheRuntimeOpensTheFile)
{
    ZMCoreBaseElement* arm = add(add(nullptr, T::Objects), T::ARM, "Station");
    ZMCoreBaseElement* level = add(add(arm, T::Channels), T::Channel, "Level");
    ZMCoreBaseElement* sine =
        add(add(add(nullptr, T::Sources_Destinations), T::Generator_Source), T::Generator1, "Sine");
    const auto link = [](ZMCoreBaseElement* giver, ZMCoreBaseElement* receiver) {
        auto* g = dynamic_cast<IZMCoreElementLinksInterface*>(giver);
        auto* r = dynamic_cast<IZMCoreElementLinksInterface*>(receiver);
        ASSERT_TRUE(g && r);
        ASSERT_TRUE(r->AddLink(giver->GetID(), ZMLinkType::element_link, tdIN, r->GetDimension(),
                               false, giver->GetName(), QString(), false));
        ASSERT_TRUE(g->AddLink(receiver->GetID(), ZMLinkType::element_link, tdOUT,
                               g->GetDimension(), false, giver->GetName(), QString(), false));
    };
    link(sine, level); // carries
    link(level, sine); // never: a generator makes its value
    const long sineId = sine->GetID();
    const long levelId = level->GetID();
    const QString path = exportProject();
    m_lProject.clear();
    release();
    QStringList told;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&told](ZMCoreMessageKind, const QString& text) {
            if (text.contains(QStringLiteral("only give values")))
                told << text;
        });
    ZMCore core;
    const bool opened = core.ZMOpen(path, false, nullptr);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    ASSERT_TRUE(opened) << core.GetLastSError().toStdString();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(
        QStringLiteral("The file \"%1\" holds links into elements that only give values, which "
                       "carry no value (1 in all): \"Sine\" (id %2), link \"Level\" from id %3. ")
            .arg(path)
            .arg(sineId)
            .arg(levelId)))
        << told[0].toStdString();
}
#endif

TEST_F(RuntimeProjectWriterTest, TheFileIsOneLineOfBase64OfTabIndentedXml)
{
    buildProject();
    const QString path = exportProject();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains('\n'));
    const QByteArray xml = QByteArray::fromBase64(content);
    EXPECT_TRUE(xml.startsWith(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA>\n\t<project_settings>"))
        << xml.left(80).toStdString();
    EXPECT_EQ(xml.toBase64(), content);
}

TEST_F(RuntimeProjectWriterTest, GroupsBelowRecordsFollowTheirRecordInTheXmlWritersLayout)
{
    // Group folders below records that are not the ones gathering them, in three sections;
    // sections left empty; a name that needs entities.
    ZMCoreBaseElement* arm = add(add(nullptr, T::Objects), T::ARM, "St<a>tion & \"co\"");
    ZMCoreBaseElement* graphics = add(arm, T::Graphic_Objects);
    ZMCoreBaseElement* level = add(add(graphics, T::Screen, "S1"), T::Screen_Variable, "L1");
    add(add(level, T::Group_Screens), T::Screen, "S2");
    add(level, T::Screen_Variable, "L2");
    add(add(add(graphics, T::Group_Screens), T::Group_Screens), T::Screen, "S3");
    ZMCoreBaseElement* channels = add(arm, T::Channels);
    ZMCoreBaseElement* v2 = add(add(channels, T::Channel, "V1"), T::Channel, "V2");
    add(add(v2, T::Group_Channels), T::Channel, "V3");
    add(v2, T::Channel, "V4");
    add(add(channels, T::Group_Channels), T::Channel, "V5");
    add(arm, T::Programs);
    ZMCoreBaseElement* sources = add(nullptr, T::Sources_Destinations);
    ZMCoreBaseElement* rw = add(add(sources, T::Custom_Drivers), T::Read_Write_Driver, "RW");
    ZMCoreBaseElement* t1 = add(rw, T::Read_Write_Driver_Tag, "T1");
    ZMCoreBaseElement* t1a = add(t1, T::Read_Write_Driver_Tag, "T1a");
    add(add(t1a, T::Group_Read_Write_Driver), T::Read_Write_Driver_Tag, "T2");
    add(add(t1, T::Group_Read_Write_Driver), T::Read_Write_Driver_Tag, "T3");
    add(t1, T::Read_Write_Driver_Tag, "T4");
    add(rw, T::Read_Write_Driver_Tag, "T5");
    add(add(add(sources, T::Generator_Source), T::Group_Generators), T::Generator1, "G");
    const QString path = exportProject();

    const ptree exported = document(path);
    const ptree& root = exported.get_child("ZM_SCADA");
    EXPECT_EQ(recordNames(root.get_child("screens")), "S1[L1[L2]],S2,S3");
    // A listed variable's children follow it in the section.
    EXPECT_EQ(recordNames(root.get_child("variables")), "V1,V2[V4],V3,V5");
    EXPECT_EQ(recordNames(root.get_child("drivers")), "RW[T1[T1a,T4],T2,T3,T5],G");
    EXPECT_EQ(root.get_child("arm").get<std::string>("<xmlattr>.path"),
              "Objects.St<a>tion & \"co\"");

    // Written as it was walked, the file is what the XML writer gives for its whole document.
    std::ostringstream whole;
    boost::property_tree::write_xml(
        whole, exported,
        boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, std::string("utf-8")));
    const std::string text = decoded(path);
    const std::string expected = whole.str();
    const std::size_t at = std::size_t(
        std::mismatch(text.begin(), text.end(), expected.begin(), expected.end()).first -
        text.begin());
    EXPECT_TRUE(text == expected) << "from byte " << at << ": \"" << text.substr(at, 120)
                                  << "\" instead of \"" << expected.substr(at, 120) << '"';
    EXPECT_NE(expected.find("\t<dictionaries/>\n"), std::string::npos);
}

// The system's own write failure, in the middle of the walk: with a file size limit the write
// that crosses it takes what fits and the next one fails with the reason (EFBIG), as on a full
// disk (ENOSPC).
TEST_F(RuntimeProjectWriterTest, AWriteFailingMidwayIsReportedAfterEveryRecordWasVisited)
{
    ZMCoreBaseElement* channels = add(add(add(nullptr, T::Objects), T::ARM), T::Channels);
    constexpr int kVariables = 3000; // far more than the limit below
    for (int i = 0; i < kVariables; ++i)
        add(channels, T::Channel);
    // Records of a section that starts after the failure.
    constexpr int kGenerators = 10;
    ZMCoreBaseElement* generators =
        add(add(add(nullptr, T::Sources_Destinations), T::Generator_Source), T::Group_Generators);
    for (int i = 0; i < kGenerators; ++i)
        add(generators, T::Generator1);
    const QString path = m_Dir.filePath(QStringLiteral("Station.rtm"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the last good file");
    }

    zm_test::FileSizeLimit limit(200000);
    ASSERT_TRUE(limit.Set());
    int visited = 0, withOwnRecord = 0;
    QString error;
    bool written = false;
    {
        const ZMRuntimeProjectSource source = ZMRuntimeProjectSource::FromTop(m_lProject);
        ZMRuntimeProjectWriter writer(path);
        // Each visit has the element's own record, saved once (its header and what its Save
        // appended), which the checks read.
        const auto idOf = [](const boost::property_tree::ptree& record) {
            for (const auto& [key, property] : record) {
                if (key == "property" && property.get("<xmlattr>.name", "") == "id")
                    return property.get<long>("<xmlattr>.value", -1);
            }
            return -1L;
        };
        const auto visit = [&](ZMCoreBaseElement& element, const boost::property_tree::ptree& r) {
            ++visited;
            constexpr std::size_t kHeaderNodes = 5; // the attributes and four properties
            withOwnRecord += idOf(r) == element.GetID() && r.size() > kHeaderNodes ? 1 : 0;
        };
        for (int section = 0; section < kRuntimeSectionCount; ++section)
            writer.AppendSection(static_cast<ZMRuntimeSection>(section), source,
                                 ZMProjectSettings(), visit);
        written = writer.Finish(&error);
    }
    limit.Lift();

    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("The file \"%1\" cannot be written: File too large").arg(path));
    // The export's checks run in the visitor: they all ran.
    EXPECT_EQ(visited, kVariables + kGenerators);
    EXPECT_EQ(withOwnRecord, visited);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the last good file"));
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList{"Station.rtm"});
}

// The runtime project holds the users' password verifiers: only its owner may read it, a new
// export as well as one over an older file that anyone could read.
TEST_F(RuntimeProjectWriterTest, TheExportIsTheOwnersAloneAlsoOverAReadableOldFile)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser;
    buildProject();
    const QString path = exportProject();
    EXPECT_EQ(QFileInfo(path).permissions(), ownerOnly);
    ASSERT_TRUE(
        QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    exportProject();
    EXPECT_EQ(QFileInfo(path).permissions(), ownerOnly);
}

TEST_F(RuntimeProjectWriterTest, AWriterDroppedUnfinishedLeavesTheOldFileAlone)
{
    buildProject();
    const QString path = exportProject();
    const std::string good = decoded(path);
    ASSERT_FALSE(good.empty());
    {
        const ZMRuntimeProjectSource source = ZMRuntimeProjectSource::FromTop(m_lProject);
        ZMRuntimeProjectWriter writer(path);
        for (int section = 0; section < kRuntimeSectionCount; ++section)
            writer.AppendSection(static_cast<ZMRuntimeSection>(section), source,
                                 ZMProjectSettings());
    }
    EXPECT_EQ(decoded(path), good);
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList{"Station.rtm"});
}

TEST_F(RuntimeProjectWriterTest, AnUnwritableFileIsReportedAndNothingIsLeft)
{
    buildProject();
    const QString path = m_Dir.filePath(QStringLiteral("missing/Station.rtm"));
    QString error;
    EXPECT_FALSE(ZMRuntimeProjectWriter::Export(m_lProject, ZMProjectSettings(), path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The file \"%1\" cannot be written: ").arg(path)))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(RuntimeProjectWriterTest, ALinkPlantedAtTheRuntimeProjectsNameIsNotWrittenThrough)
{
    using zm_planted::Kind;
    buildProject();
    const QString path = m_Dir.filePath(QStringLiteral("Station.rtm"));
    for (const Kind kind : {Kind::LinkToFile, Kind::LinkToNothing}) {
        SCOPED_TRACE(zm_planted::Name(kind));
        const zm_planted::Planted planted(kind, path.toStdString(), m_Dir.path().toStdString());
        ASSERT_TRUE(planted.Made());
        QString error;
        EXPECT_FALSE(ZMRuntimeProjectWriter::Export(m_lProject, ZMProjectSettings(), path, &error));
        EXPECT_EQ(planted.Damage(), "");
        EXPECT_EQ(error.toStdString(),
                  QStringLiteral("The file \"%1\" cannot be written: a symbolic link stands at "
                                 "its name and is not followed")
                      .arg(path)
                      .toStdString());
    }
}

} // namespace
