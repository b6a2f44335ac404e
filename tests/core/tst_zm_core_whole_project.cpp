// A project holding every non-graphic element kind is saved, opened and saved again: the two
// files must hold the same XML, apart from what changes at every save (the modification date and
// the freshly encrypted passwords). This catches any kind whose Load does not read back what its
// Save wrote. The settings hold a value other than their default in every field
// (tests/core/settings/zm_settings_round_trip_support.h) and their link ends are linked to each
// other, so a key that Load skips changes the second file.

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_filter_element.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_variable_element.h"
// --- The system variables, resources, read/write and Modbus drivers and their tags.
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_resources_elements.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
// --- Variables of screens and programs, users groups, project.
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_screen_element.h"
// --- End of variables of screens and programs, users groups, project.
#include "tests/core/settings/zm_settings_round_trip_support.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/core/zm_workstation_test_support.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using T = ZMElementType;

ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
    parent->Add(QSharedPointer<ZMCoreBaseElement>(element));
    return element;
}

ZMCoreBaseElement* child(ZMCoreBaseElement* parent, T type)
{
    for (const auto& c : std::as_const(*parent).GetChildren())
        if (c->GetType() == type)
            return c.data();
    ADD_FAILURE() << "no child of kind " << static_cast<int>(type);
    return nullptr;
}

QSharedPointer<ZMCoreBaseElement> top(ZMCore& core, T type)
{
    QSharedPointer<ZMCoreBaseElement> element(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString()));
    core.GetCoreElements().append(element);
    return element;
}

template <class Element> Element* as(ZMCoreBaseElement* element)
{
    auto* typed = dynamic_cast<Element*>(element);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// Both halves of a link from a variable's value to a data source, as the variable dialog makes.
void link(ZMCoreBaseElement* variable, ZMCoreBaseElement* source)
{
    auto* variableEnd = dynamic_cast<IZMCoreElementLinksInterface*>(variable);
    auto* sourceEnd = dynamic_cast<IZMCoreElementLinksInterface*>(source);
    ASSERT_TRUE(variableEnd && sourceEnd);
    variableEnd->AddLink(source->GetID(), ZMLinkType::element_link, tdIN, dtLREAL, false,
                         QStringLiteral("Value"), QString(), false);
    sourceEnd->AddLink(variable->GetID(), ZMLinkType::element_link, tdOUT, dtLREAL, false,
                       QStringLiteral("Value"), QString(), false);
}

// --- The system variables, resources, read/write and Modbus drivers and their tags: every field
// changed, and each link end linked to a variable of its own.
void setEveryFieldOfTheDriverAndSystemKinds(ZMCoreBaseElement* arm, ZMCoreBaseElement* sources,
                                            long filterId)
{
    ZMCoreBaseElement* channels = child(arm, T::Channels);
    const auto linkToNewVariable = [channels](ZMCoreBaseElement* end) {
        auto* variable = as<ZMCoreVariableElement>(add(channels, T::Channel));
        ASSERT_NE(variable, nullptr);
        zm_test::setEveryValue(variable->GetSettings());
        link(variable, end);
    };

    ZMCoreBaseElement* diagnostics = child(arm, T::Diagnostics_And_Service);
    for (T kind : {T::Sys_Var_System, T::Sys_Var_DateTime}) {
        auto* variable = as<ZMCoreSystemVariableElement>(child(diagnostics, kind));
        ASSERT_NE(variable, nullptr);
        zm_test::setEveryValue(variable->GetSettings());
        linkToNewVariable(variable);
    }
    auto* message = as<ZMCoreSystemMessageVariableElement>(child(diagnostics, T::Sys_Var_Message));
    ASSERT_NE(message, nullptr);
    zm_test::setEveryValue(message->GetSettings());
    linkToNewVariable(message);

    ZMCoreBaseElement* resources = child(arm, T::Resources);
    ZMCoreBaseElement* texts = child(resources, T::Library_Resources_Texts);
    zm_test::setEveryLibraryField(*as<ZMCoreResourcesTextsLibraryElement>(texts)->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreResourcesTextElement>(child(texts, T::Resources_Library_Text))->GetSettings());
    zm_test::setEveryLibraryField(
        *as<ZMCoreResourcesImagesLibraryElement>(child(resources, T::Library_Resources_Images))
             ->GetSettings());
    zm_test::setEveryLibraryField(
        *as<ZMCoreResourcesSVGsLibraryElement>(child(resources, T::Library_Resources_SVGs))
             ->GetSettings());
    zm_test::setEveryLibraryField(
        *as<ZMCoreResourcesVideosLibraryElement>(child(resources, T::Library_Resources_Video))
             ->GetSettings());

    ZMCoreBaseElement* rw = child(child(sources, T::Custom_Drivers), T::Read_Write_Driver);
    zm_test::setEveryField(as<ZMCoreDriverRWElement>(rw)->GetSettings());
    auto* tag = as<ZMCoreDriverRWTagElement>(
        child(child(rw, T::Group_Read_Write_Driver), T::Read_Write_Driver_Tag));
    ASSERT_NE(tag, nullptr);
    zm_test::setEveryValue(tag->GetSettings(), static_cast<int>(filterId));
    linkToNewVariable(tag);

    ZMCoreBaseElement* net = child(sources, T::Net_RS_Protocols);
    ZMCoreBaseElement* tcp = child(net, T::Modbus);
    zm_test::setEveryField(as<ZMCoreDriverModbusTCPElement>(tcp)->GetSettings());
    zm_test::setEveryField(
        as<ZMCoreDriverModbusRTUElement>(child(net, T::Modbus_RTU))->GetSettings());
    auto* reg = as<ZMCoreDriverModbusRegisterElement>(
        child(child(tcp, T::Group_Modbus), T::Modbus_Register));
    ASSERT_NE(reg, nullptr);
    zm_test::setEveryValue(reg->GetSettings(), static_cast<int>(filterId));
    linkToNewVariable(reg);
    auto* failure = as<ZMCoreDriverModbusErrorElement>(child(tcp, T::Modbus_Failure));
    ASSERT_NE(failure, nullptr);
    zm_test::setEveryValue(failure->GetSettings());
    linkToNewVariable(failure);
}

void buildEveryKind(ZMCore& core)
{
    QSharedPointer<ZMCoreBaseElement> objects = top(core, T::Objects);
    QSharedPointer<ZMCoreBaseElement> armPtr =
        ZMCoreARMElement::AddNew(core.GetCoreElements(), objects.data());
    ASSERT_TRUE(armPtr);
    auto* arm = dynamic_cast<ZMCoreARMElement*>(armPtr.data());
    ASSERT_NE(arm, nullptr);
    zm_test::setEveryField(arm->GetSettings());
    arm->GetSettings().setArchivePassword(QStringLiteral("archive-secret"));

    ZMCoreBaseElement* screen = add(child(arm, T::Graphic_Objects), T::Screen);
    add(screen, T::Screen_Variable);
    add(child(arm, T::Graphic_Objects), T::Group_Screens);

    ZMCoreBaseElement* programs = child(arm, T::Programs);
    add(add(programs, T::Program_ST), T::Program_ST_Variable);
    ZMCoreBaseElement* fbd = add(programs, T::Program_FBD);
    for (T kind : {T::Program_FBD_Variable, T::FBD, T::Register, T::Header, T::Comment, T::Bookmark,
                   T::Breakpoint})
        add(fbd, kind);
    add(programs, T::Group_Programs);

    ZMCoreBaseElement* channels = child(arm, T::Channels);
    ZMCoreBaseElement* generatorValue = add(channels, T::Channel);
    ZMCoreBaseElement* queryValue = add(add(channels, T::Group_Channels), T::Channel);
    for (ZMCoreBaseElement* variable : {generatorValue, queryValue}) {
        auto* settings = as<ZMCoreVariableElement>(variable);
        ASSERT_NE(settings, nullptr);
        zm_test::setEveryValue(settings->GetSettings());
    }

    ZMCoreBaseElement* diagnostics = child(arm, T::Diagnostics_And_Service);
    for (T kind : {T::Sys_Var_System, T::Sys_Var_DateTime, T::Sys_Var_Message})
        add(diagnostics, kind);
    add(add(diagnostics, T::Group_Diagnostics_And_Service), T::Sys_Var_System);

    ZMCoreBaseElement* dictionaries = child(arm, T::Message_Dictionaries);
    for (T kind : {T::Message_Dictionary, T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16,
                   T::Message_Dictionary_Bit32, T::Message_Dictionary_Border_Crossings})
        add(dictionaries, kind);

    ZMCoreBaseElement* resources = child(arm, T::Resources);
    add(add(resources, T::Library_Resources_Texts), T::Resources_Library_Text);
    add(add(resources, T::Library_Resources_Images), T::Resources_Library_Image);
    add(add(resources, T::Library_Resources_SVGs), T::Resources_Library_SVG);
    add(add(resources, T::Library_Resources_Video), T::Resources_Library_Video);

    add(child(child(arm, T::Users), T::Group_Users), T::Standard_User);

    QSharedPointer<ZMCoreBaseElement> sources = top(core, T::Sources_Destinations);
    auto* filter = as<ZMCoreFilterElement>(add(add(sources.data(), T::Filters), T::Filter));
    ASSERT_NE(filter, nullptr);
    zm_test::setEveryField(filter->GetSettings());
    ZMCoreBaseElement* rw = add(add(sources.data(), T::Custom_Drivers), T::Read_Write_Driver);
    add(add(rw, T::Group_Read_Write_Driver), T::Read_Write_Driver_Tag);
    ZMCoreBaseElement* net = add(sources.data(), T::Net_RS_Protocols);
    ZMCoreBaseElement* tcp = AddModbusDriver(net, T::Modbus);
    ASSERT_NE(tcp, nullptr);
    add(add(tcp, T::Group_Modbus), T::Modbus_Register);
    ASSERT_NE(AddModbusDriver(net, T::Modbus_RTU), nullptr);
    ZMCoreBaseElement* generators =
        add(add(sources.data(), T::Generator_Source), T::Group_Generators);
    for (T kind : {T::Generator, T::Generator0, T::Generator1, T::Generator2, T::Generator3}) {
        auto* generator = as<ZMCoreGeneratorElement>(add(generators, kind));
        ASSERT_NE(generator, nullptr);
        zm_test::setEveryValue(generator->GetSettings());
        if (kind == T::Generator2)
            link(generatorValue, generator);
    }
    auto* database =
        dynamic_cast<ZMCoreDatabaseElement*>(add(add(sources.data(), T::Databases), T::Database));
    ASSERT_NE(database, nullptr);
    zm_test::setEveryField(database->GetSettings());
    database->GetSettings().setPassword(QStringLiteral("database-secret"));
    auto* query = as<ZMCoreSQLDatabaseElement>(add(database, T::SQL_Database));
    ASSERT_NE(query, nullptr);
    zm_test::setEveryValue(query->GetSettings(), static_cast<int>(filter->GetID()));
    link(queryValue, query);

    setEveryFieldOfTheDriverAndSystemKinds(arm, sources.data(), filter->GetID());
    // --- Variables of screens and programs, users groups, project.
    // The id counter is written from the project's id container at every save.
    zm_test::setEveryField(*core.GetProjectSettings());
    auto* screenVariable = as<ZMCoreScreenElement_Variable>(child(screen, T::Screen_Variable));
    ASSERT_NE(screenVariable, nullptr);
    zm_test::setEveryValue(screenVariable->GetSettings());
    auto* stVariable = as<ZMCoreProgramSTElement_Variable>(
        child(child(programs, T::Program_ST), T::Program_ST_Variable));
    ASSERT_NE(stVariable, nullptr);
    zm_test::setEveryValue(stVariable->GetSettings());
    auto* fbdVariable = as<ZMCoreProgramFBDElement_Variable>(child(fbd, T::Program_FBD_Variable));
    ASSERT_NE(fbdVariable, nullptr);
    zm_test::setEveryValue(fbdVariable->GetSettings());
    ZMCoreBaseElement* users = child(arm, T::Users);
    auto* defaultGroup = as<ZMCoreUsersDefaultGroupElement>(child(users, T::Default_Users));
    ASSERT_NE(defaultGroup, nullptr);
    zm_test::setEveryField(*defaultGroup->GetSettings());
    auto* standardGroup = as<ZMCoreUsersStandardGroupElement>(child(users, T::Group_Users));
    ASSERT_NE(standardGroup, nullptr);
    zm_test::setEveryField(*standardGroup->GetSettings(), {screen->GetID(), 4000000000L});

    // Classes that keep their hand-written Load and Save.
    // The screen's size, colour and hot key are set by reading a stored form; the sheet changes
    // them once more, so a Load that skips one of them shows here too.
    ZMScreenSettings& screenSettings = as<ZMCoreScreenElement>(screen)->GetSettings();
    zm_test::setEveryValue(screenSettings);
    boost::property_tree::ptree sheet;
    boost::property_tree::ptree& edits = sheet.add_child("group", {});
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"size_width", "1280"},
                                      {"size_height", "1023"},
                                      {"color", "#FF405060"},
                                      {"hot_key", "F5"}}) {
        boost::property_tree::ptree& row = edits.add_child("property", {});
        row.put("<xmlattr>.name", name);
        row.put("<xmlattr>.value", value);
    }
    screenSettings.UpdateProperties(sheet, QVariant());
    zm_test::setEveryValue(
        as<ZMCoreProgramSTElement>(child(programs, T::Program_ST))->GetSettings());
    zm_test::setEveryValue(as<ZMCoreProgramFBDElement>(fbd)->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreUserDefaultElement>(child(child(users, T::Default_Users), T::Default_User))
             ->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreUserStandardElement>(child(standardGroup, T::Standard_User))->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreMessageDictionaryElement>(child(dictionaries, T::Message_Dictionary))
             ->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreMessageDictionaryBitElement>(child(dictionaries, T::Message_Dictionary_Bit16))
             ->GetSettings());
    zm_test::setEveryField(*as<ZMCoreMessageDictionaryBorderCrossingElement>(
                                child(dictionaries, T::Message_Dictionary_Border_Crossings))
                                ->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreResourcesImageElement>(
             child(child(resources, T::Library_Resources_Images), T::Resources_Library_Image))
             ->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreResourcesSVGElement>(
             child(child(resources, T::Library_Resources_SVGs), T::Resources_Library_SVG))
             ->GetSettings());
    zm_test::setEveryField(
        *as<ZMCoreResourcesVideoElement>(
             child(child(resources, T::Library_Resources_Video), T::Resources_Library_Video))
             ->GetSettings());
    // The diagram records keep the kind their element reads them as.
    const auto setRecord = [](auto& record) {
        const auto kind = record.RecordType;
        zm_test::setEveryField(record);
        record.RecordType = kind;
    };
    setRecord(as<ZMCoreProgramFBD_Element_Register>(child(fbd, T::Register))->m_Settings);
    setRecord(as<ZMCoreProgramFBD_Element_Header>(child(fbd, T::Header))->m_Settings);
    setRecord(as<ZMCoreProgramFBD_Element_Comment>(child(fbd, T::Comment))->m_Settings);
    setRecord(as<ZMCoreProgramFBD_Element_Bookmark>(child(fbd, T::Bookmark))->m_Settings);
    setRecord(as<ZMCoreProgramFBD_Element_Breakpoint>(child(fbd, T::Breakpoint))->m_Settings);
    auto* block = as<ZMCoreProgramFBD_Element_FBD>(child(fbd, T::FBD));
    ASSERT_NE(block, nullptr);
    Zm::CZMFBDSettings blockRecord;
    block->GetFBDSettings(blockRecord);
    setRecord(blockRecord);
    // The pin counts follow the block's pins when it is read, and this block has none.
    blockRecord.in_count = 0;
    blockRecord.out_count = 0;
    block->UpdateFBDSettings(blockRecord);
    // --- End of variables of screens and programs, users groups, project.
}

QString decoded(const QString& path)
{
    return QString::fromUtf8(QByteArray::fromBase64(zm_test::readFile(path)));
}

// What legitimately differs between two saves of the same project: the modification date, the
// freshly encrypted passwords, and the creation date that a project built in memory (not through
// "new project") only receives when it is opened.
QString withoutPerSaveValues(QString xml)
{
    xml.replace(
        QRegularExpression(QStringLiteral("(name=\"date_of_creation\"[^>]*value=\")[^\"]*")),
        QStringLiteral("\\1*"));
    xml.replace(QRegularExpression(QStringLiteral("zmenc1:[A-Za-z0-9+/=]*")),
                QStringLiteral("zmenc1:*"));
    xml.replace(QRegularExpression(
                    QStringLiteral("(name=\"date_of_last_modification\"[^>]*value=\")[^\"]*")),
                QStringLiteral("\\1*"));
    return xml;
}

class WholeProjectTest : public zm_test::CoreTest
{
protected:
    void SetUp() override
    {
        // Image resources keep pixmaps, which need a GUI application (offscreen in tests).
        static int argc = 1;
        static char name[] = "tst_zm_core_whole_project";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
        zm_test::CoreTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
        ZMProtectedPassword::SetKeyFilePath(m_Dir.filePath(QStringLiteral("password.key")));
    }
    void TearDown() override
    {
        ZMProtectedPassword::SetKeyFilePath(QString());
        ZMProtectedPassword::ReleaseKey();
        zm_test::CoreTest::TearDown();
    }
    QTemporaryDir m_Dir;
};

} // namespace

// Without a key to protect them with, the passwords would be stored empty: the save fails instead,
// says why, and leaves the project file as it was.
TEST_F(WholeProjectTest, PasswordsThatCannotBeProtectedFailTheSaveAndKeepTheFile)
{
    const QString project = m_Dir.filePath(QStringLiteral("project.zm_scada_prj"));
    {
        QFile earlier(project);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier save");
    }
    // A key path below a plain file cannot be made, not even by root.
    const QString noKey = project + QStringLiteral("/password.key");
    ZMProtectedPassword::SetKeyFilePath(noKey);
    ZMProtectedPassword::ReleaseKey();
    ZMCore core;
    buildEveryKind(core);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, project, false));
    const QString error = core.GetLastSError();
    EXPECT_TRUE(error.contains(noKey)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("not saved"))) << error.toStdString();
    EXPECT_EQ(zm_test::readFile(project), QByteArray("the earlier save"));
}

TEST_F(WholeProjectTest, EveryNonGraphicKindSavesOpensAndSavesToTheSameXml)
{
    const QString first = m_Dir.filePath(QStringLiteral("first.zm_scada_prj"));
    const QString second = m_Dir.filePath(QStringLiteral("second.zm_scada_prj"));
    {
        ZMCore core;
        buildEveryKind(core);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, first, false))
            << core.GetLastSError().toStdString();
    }
    zm_test::releaseCoreSingletons();
    {
        ZMCore core;
        ASSERT_TRUE(core.ZMOpen(first, false, nullptr)) << core.GetLastSError().toStdString();
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, second, false))
            << core.GetLastSError().toStdString();
    }

    const QString a = decoded(first);
    const QString b = decoded(second);
    EXPECT_FALSE(a.contains(QStringLiteral("archive-secret")));
    EXPECT_FALSE(a.contains(QStringLiteral("database-secret")));
    EXPECT_EQ(a.count(QStringLiteral("zmenc1:")), 2);
    // Every kind of the tree is in the file under its type name.
    for (T kind : {T::ARM, T::Screen, T::Screen_Variable, T::Program_ST_Variable, T::Breakpoint,
                   T::Sys_Var_Message, T::Message_Dictionary_Bit32, T::Resources_Library_Video,
                   T::Read_Write_Driver_Tag, T::Modbus_Failure, T::Modbus_Register, T::Generator3,
                   T::SQL_Database, T::Default_User, T::Standard_User})
        EXPECT_TRUE(a.contains(QString::fromStdString("\"" + GetElementTypeName(kind) + "\"")))
            << GetElementTypeName(kind);
    EXPECT_EQ(withoutPerSaveValues(a).toStdString(), withoutPerSaveValues(b).toStdString());
}

namespace {

// One element record of a project file's text and the last of its own properties.
struct Record
{
    QString name, id, key;
    int keyAt = 0; // where the key's text starts
};

// The records in file order: an element's own properties come before its child records.
QList<Record> records(const QByteArray& xml)
{
    static const QRegularExpression own(QStringLiteral(
        "<property name=\"([^\"]*)\"(?: title=\"([^\"]*)\")?(?: value=\"([^\"]*)\")?"));
    const QString text = QString::fromUtf8(xml);
    QList<Record> found;
    for (int at = text.indexOf(QLatin1String("<element ")); at >= 0;
         at = text.indexOf(QLatin1String("<element "), at + 1)) {
        const int opened = text.indexOf(QLatin1Char('>'), at);
        int end = text.indexOf(QLatin1String("<element "), opened);
        const int closed = text.indexOf(QLatin1String("</element>"), opened);
        if (end < 0 || (closed >= 0 && closed < end))
            end = closed;
        Record record;
        for (auto it = own.globalMatch(text.mid(opened, end - opened)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString key = m.captured(1);
            if (key == QLatin1String("id"))
                record.id = m.captured(3);
            else if (key == QLatin1String("elementname"))
                record.name = m.captured(2);
            else if (key != QLatin1String("subtype") && key != QLatin1String("position")) {
                record.key = key;
                record.keyAt = opened + m.capturedStart(1);
            }
        }
        if (!record.key.isEmpty())
            found << record;
    }
    return found;
}

// The warnings about names no element of their kind reads that an open of path gives.
QStringList unknownNamesOnOpening(const QString& path)
{
    QStringList told;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&told](ZMCoreMessageKind, const QString& text) {
            if (text.contains(QStringLiteral("is no property an element of its kind reads")))
                told << text;
        });
    {
        ZMCore core;
        EXPECT_TRUE(core.ZMOpen(path, false, nullptr)) << core.GetLastSError().toStdString();
    }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    zm_test::releaseCoreSingletons();
    return told;
}

} // namespace

// Every element record of a project holding every non-graphic kind, with a byte of the name of
// its last own property changed in turn: the open tells that one name, with the element's name
// and id, the file and where to mend it. The file as saved opens without a word of it.
TEST_F(WholeProjectTest, AChangedByteInAPropertyNameOfAnyKindIsToldWithItsElement)
{
    const QString saved = m_Dir.filePath(QStringLiteral("saved.zm_scada_prj"));
    {
        ZMCore core;
        buildEveryKind(core);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, saved, false))
            << core.GetLastSError().toStdString();
    }
    zm_test::releaseCoreSingletons();
    EXPECT_EQ(unknownNamesOnOpening(saved), QStringList());

    const QByteArray xml = QByteArray::fromBase64(zm_test::readFile(saved));
    const QList<Record> all = records(xml);
    ASSERT_GT(all.size(), 40);
    const QString damaged = m_Dir.filePath(QStringLiteral("damaged.zm_scada_prj"));
    for (const Record& record : all) {
        QString text = QString::fromUtf8(xml);
        // The case of its first letter: no name of the file differs from another in case only.
        const QChar first = text[record.keyAt];
        text[record.keyAt] = first.isUpper() ? first.toLower() : first.toUpper();
        const QString key = text.mid(record.keyAt, record.key.size());
        SCOPED_TRACE(
            (record.name + QLatin1Char(' ') + record.id + QLatin1Char(' ') + key).toStdString());
        zm_test::writeProject(damaged, text.toUtf8());
        const QStringList told = unknownNamesOnOpening(damaged);
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        for (const QString& named :
             {QStringLiteral("The element \"%1\" (id %2) in the file \"%3\": \"%4\" is no property")
                  .arg(record.name, record.id, damaged, key),
              QStringLiteral("Set the value again in the element's properties and save the "
                             "project.")})
            EXPECT_TRUE(told.front().contains(named)) << told.front().toStdString();
    }
}
