// Databases and SQL queries as project elements: made by the element factory, the query's data
// dimension by its format and its direction from its settings, its filter and dictionary
// references keeping those in use, the property sheet holding the base rows only, deletion
// dropping the far halves, and both kept across a real save and open of the project, in the
// exact stored order, with no clear password in the file.

#include "core/elements/zm_core_database_elements.h"

#include "core/base/izm_checking_delete_element.h"
#include "core/base/zm_core.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/settings/zm_processing_data_test_support.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/core/zm_workstation_test_support.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace zm_test;

const QString kParams = QStringLiteral("11;11;0;0;0;0=0");
// Angle brackets and Cyrillic letters test escaping and encoding, so the text has to be read as
// UTF-8. Its plain ASCII beginning is what the test searches the file for, because escaping would
// leave that part unchanged.
constexpr char kClear[] = "S3cret <пароль>";

using DatabaseTest = WorkstationTest;

// Makes an element without a parent, owned by the test. An element of another class than the one
// asked for gives null, which the tests assert on before use.
template <class Element> std::unique_ptr<Element> make(ZMElementType type)
{
    return std::unique_ptr<Element>(dynamic_cast<Element*>(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString())));
}

// A link has two halves, one stored in each element. The query's half names the far element and
// points out; the far half names the query and points in. Both are added with the same data type,
// property name and parameters so that they describe one link.
void link(ZMCoreSQLDatabaseElement& query, IZMCoreElementLinksInterface& farEnd, long farId)
{
    EXPECT_TRUE(query.AddLink(farId, ZMLinkType::property, tdOUT, dtLREAL, false,
                              QStringLiteral("Value"), kParams, false));
    EXPECT_TRUE(farEnd.AddLink(query.GetID(), ZMLinkType::property, tdIN, dtLREAL, false,
                               QStringLiteral("Value"), kParams, false));
}

TEST_F(DatabaseTest, FactoryMakesDatabasesAndQueriesWithTheirDefaults)
{
    auto database = make<ZMCoreDatabaseElement>(ZMElementType::Database);
    ASSERT_NE(database, nullptr);
    // A database carries no links and refers to no filter or dictionary; those interfaces belong
    // to the queries below it.
    EXPECT_EQ(dynamic_cast<IZMCoreElementLinksInterface*>(database.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IZMFilterAndMessageLogElement*>(database.get()), nullptr);
    EXPECT_STREQ(database->EditorKey(), "ZMDatabaseEditorWidget");
    EXPECT_EQ(database->GetSettings().Library(), QStringLiteral("zm_db"));

    auto query = make<ZMCoreSQLDatabaseElement>(ZMElementType::SQL_Database);
    ASSERT_NE(query, nullptr);
    EXPECT_STREQ(query->EditorKey(), "ZMSQLDatabaseEditorWidget");
    // Direction and dimension are not stored on their own: both come from settings whose default
    // is 0. The index -1 stands for no filter.
    EXPECT_EQ(query->GetDirection(), tdIN);
    EXPECT_EQ(query->GetDimension(), dtUINT);
    EXPECT_FALSE(query->IsLinks());
    EXPECT_EQ(query->GetSettings().DefaultValue(), QStringLiteral("0"));
    EXPECT_EQ(query->GetSettings().FilterIndex(), -1);
}

TEST_F(DatabaseTest, DimensionFollowsTheFormatAndDirectionTheSettings)
{
    const struct
    {
        int format;
        int direction;
        // Formats 0, 1 and 2 each have their dimension, and an unknown format such as 9 falls back
        // to dtLREAL.
        CZMDataDimension dimension;
    } cases[] = {{0, 0, dtUINT}, {1, 1, dtUDINT}, {2, 2, dtLREAL}, {9, 1, dtLREAL}};
    auto query = make<ZMCoreSQLDatabaseElement>(ZMElementType::SQL_Database);
    ASSERT_NE(query, nullptr);
    for (const auto& c : cases) {
        // One query is changed again and again, so the getters must work from the current settings
        // and not from values fixed when it was made.
        query->GetSettings().setFormat(c.format);
        query->GetSettings().setDirection(c.direction);
        EXPECT_EQ(query->GetDimension(), c.dimension) << c.format;
        // The stored number is the enumerator's own value, so the direction enumerators cannot be
        // renumbered without changing the meaning of saved projects.
        EXPECT_EQ(query->GetDirection(), static_cast<CZMDirection>(c.direction));
    }
}

TEST_F(DatabaseTest, FilterAndDictionaryReferencesMatchTheirIdsOnly)
{
    auto query = make<ZMCoreSQLDatabaseElement>(ZMElementType::SQL_Database);
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->isSuchFilter(-1)) << "no filter is the reference -1";
    query->GetSettings().setFilterIndex(-7);
    query->GetSettings().setMessageLogIndex(42);
    EXPECT_TRUE(query->isSuchFilter(-7L));
    // This number is 2^32 - 7 and shares its low 32 bits with -7. Cutting the id down to the width
    // of the setting would make the two equal; widening the setting to the id keeps them apart.
    EXPECT_FALSE(query->isSuchFilter(4294967289L)) << "compared after sign extension";
    EXPECT_TRUE(query->isSuchMessageLog(42));
    EXPECT_FALSE(query->isSuchMessageLog(43));
}

TEST_F(DatabaseTest, SheetShowsOnlyTheBaseRows)
{
    auto database = make<ZMCoreDatabaseElement>(ZMElementType::Database);
    auto query = make<ZMCoreSQLDatabaseElement>(ZMElementType::SQL_Database);
    ASSERT_TRUE(database && query);
    // Settings are moved off their defaults first, so that a row showing one of them would stand
    // out in the sheet.
    database->GetSettings().setServer(QStringLiteral("db.local"));
    query->GetSettings().setSQLText(QStringLiteral("SELECT 1"));
    const QFlags<GetPropertiesFlag> flags;
    // The qualified call bypasses virtual dispatch and runs the base version on the same object.
    // Id and name are therefore equal, and only added or dropped rows can differ.
    EXPECT_EQ(toXml(database->GetProperties(flags)),
              toXml(database->ZMCoreBaseElement::GetProperties(flags)));
    EXPECT_EQ(toXml(query->GetProperties(flags)),
              toXml(query->ZMCoreBaseElement::GetProperties(flags)));
}

TEST_F(DatabaseTest, DeletingALinkedQueryDropsTheFarHalf)
{
    auto variable = make<ZMCoreVariableElement>(ZMElementType::Channel);
    auto query = make<ZMCoreSQLDatabaseElement>(ZMElementType::SQL_Database);
    ASSERT_TRUE(variable && query);
    link(*query, *variable, variable->GetID());
    EXPECT_TRUE(variable->IsLinks());
    // Destroying the query has to reach the variable through the link and remove the half stored
    // there. The variable outlives it, so the result can be checked.
    query.reset();
    EXPECT_FALSE(variable->IsLinks());
}

// --- A real project

class DatabaseProjectTest : public DatabaseTest
{
protected:
    ZMCoreSQLDatabaseElement* addQuery(ZMCoreBaseElement* database)
    {
        return zm_test::addNew<ZMCoreSQLDatabaseElement>(database, ZMElementType::SQL_Database);
    }

    // objects / ARM / Variables / level;
    // Sources/Destinations / { Filters / filter, Databases / { fresh database,
    //     database / { fresh query, configured query, stale query, query naming a variable } } }
    void build(ZMCore& core)
    {
        // Restarts the id counter, which keeps ids low and away from 9999, used below as the id of
        // a filter that does not exist. The tests still read every other id back from its element.
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        ZMCoreBaseElement* arm = zm_test::addNew(objects, ZMElementType::ARM);
        ZMCoreBaseElement* channels = zm_test::addNew(arm, ZMElementType::Channels);
        auto* level = zm_test::addNew<ZMCoreVariableElement>(channels, ZMElementType::Channel);

        ZMCoreBaseElement* sources =
            zm_test::addTopLevel(core, ZMElementType::Sources_Destinations);
        ZMCoreBaseElement* filters = zm_test::addNew(sources, ZMElementType::Filters);
        ZMCoreBaseElement* filter = zm_test::addNew(filters, ZMElementType::Filter);
        // These parameters and this usage are set on the filter alone. The configured query never
        // sets them, yet its saved form must contain them, which shows that they are taken from
        // the filter it refers to.
        filter->Load(fromXml("<n><property name=\"filter_value\" value=\"11;11;1;2;0;0=0\"/>"
                             "<property name=\"filter_usage\" value=\"1\"/></n>")
                         .get_child("n"),
                     std::string());
        ZMCoreBaseElement* databases = zm_test::addNew(sources, ZMElementType::Databases);
        m_lFreshDatabase = zm_test::addNew(databases, ZMElementType::Database)->GetID();
        auto* database = zm_test::addNew<ZMCoreDatabaseElement>(databases, ZMElementType::Database);
        // A fatal check here leaves only this method, not the test that called it. The ids not yet
        // recorded would then stay at -1.
        ASSERT_NE(database, nullptr);
        ZMCoreSQLDatabaseElement* fresh = addQuery(database);
        ZMCoreSQLDatabaseElement* configured = addQuery(database);
        ZMCoreSQLDatabaseElement* stale = addQuery(database);
        ZMCoreSQLDatabaseElement* wrongKind = addQuery(database);
        ASSERT_TRUE(level && fresh && configured && stale && wrongKind);

        ZMDatabaseSettings& d = database->GetSettings();
        d.setDNS_Driver(QStringLiteral("QPSQL"));
        d.setDatabaseName(QStringLiteral("завод"));
        d.setLogin(QStringLiteral("operator"));
        d.setPassword(QString::fromUtf8(kClear));
        d.setServer(QStringLiteral("10.0.0.5"));
        d.setPort(QStringLiteral("5433"));

        ZMSQLDatabaseSettings& s = configured->GetSettings();
        // The line break and the non-ASCII quotation marks have to come back exactly as they are
        // set here.
        s.setSQLText(QStringLiteral("SELECT level\nFROM «tanks» WHERE id = 1"));
        s.setDirection(2);
        s.setFormat(2);
        s.setExecute(1);
        s.setWorkAtStart(true);
        // A default value made only of blanks is expected to become "0", both in the file and
        // after opening.
        s.setDefaultValue(QStringLiteral("   "));
        s.setFilterIndex(static_cast<int>(filter->GetID()));
        // This id is not taken from an element built here. The reference must be kept all the
        // same, unlike a filter reference, whose parameters are cleared when no such filter is
        // found.
        s.setMessageLogIndex(77);
        // A value with no exact binary form. The file has to hold 17 significant digits,
        // 0.10000000000000001, for the same double to be read back.
        s.setHL(0.1);
        link(*configured, *level, level->GetID());
        // A filter that was deleted since, and an id that now names a variable.
        stale->GetSettings().setFilterIndex(9999);
        // Leftover values that saving must clear. Without them an empty result would prove
        // nothing, since a fresh query stores empty parameters and usage 0 anyway.
        stale->GetSettings().setFilterParams(QStringLiteral("old"));
        stale->GetSettings().setFilterUsage(1);
        // The id exists but belongs to a variable, so finding some element under it is not enough:
        // its kind has to be checked too.
        wrongKind->GetSettings().setFilterIndex(static_cast<int>(level->GetID()));
        wrongKind->GetSettings().setFilterParams(QStringLiteral("old"));

        // Only ids and a copy of the link records are kept. The elements go away with the core
        // that built them, and the ids are used later to find their successors in the reopened
        // project.
        m_lFilter = filter->GetID();
        m_lDatabase = database->GetID();
        m_lFresh = fresh->GetID();
        m_lConfigured = configured->GetID();
        m_lStale = stale->GetID();
        m_lWrongKind = wrongKind->GetID();
        m_lLevel = level->GetID();
        m_lLinks = configured->GetLinks().GetLinkRecords();
    }

    static std::string decoded(const QString& file)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QByteArray::fromBase64(in.readAll()).toStdString();
    }

    QTemporaryDir m_Dir;
    long m_lFilter = -1;
    long m_lFreshDatabase = -1;
    long m_lDatabase = -1;
    long m_lFresh = -1;
    long m_lConfigured = -1;
    long m_lStale = -1;
    long m_lWrongKind = -1;
    long m_lLevel = -1;
    QList<LinkRecord> m_lLinks;
};

TEST_F(DatabaseProjectTest, DatabasesAndQueriesKeepTheirKeysInOrderAcrossSaveAndOpen)
{
    const QString file = m_Dir.filePath(QStringLiteral("databases.zm_scada_prj"));
    {
        // This core lives only inside the block, so the first project is gone before the file is
        // opened again.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }

    // No clear password anywhere in the file, encoded or decoded.
    const std::string xml = decoded(file);
    EXPECT_EQ(xml.find("S3cret"), std::string::npos);
    EXPECT_EQ(QString::fromUtf8(readFile(file)).indexOf(QStringLiteral("S3cret")), -1);

    // Exact lists are compared, so this fixes the order of the stored keys and shows that empty
    // values are written too.
    EXPECT_EQ(zm_test::storedElementChildren(file, m_lFreshDatabase),
              (QStringList{"comment=", "description=", "dns_driver=", "login=", "password=",
                           "server=", "port=", "dbname="}));
    const QStringList database = zm_test::storedElementChildren(file, m_lDatabase);
    ASSERT_EQ(database.size(), 12) << "eight properties, then the four queries";
    EXPECT_EQ(database.mid(8), QStringList({"element", "element", "element", "element"}));
    // Positions follow the order checked above: comment, description, driver and login come first,
    // so the password is at index 4 and the port at index 6.
    EXPECT_TRUE(database[4].startsWith(QStringLiteral("password=zmenc1:")));
    EXPECT_EQ(database[6], QStringLiteral("port=5433"));
    // The two base properties, then the default processing properties, then the query's own ten.
    // That sql_text comes last matters to the check of the stale queries below.
    const QStringList freshQuery = QStringList{"comment=", "description="}
                                   << zm_test::kDefaultProcessingTexts
                                   << QStringList{"direction=0",
                                                  "format=0",
                                                  "execute=0",
                                                  "work_at_start=false",
                                                  "default_value=0",
                                                  "filter_index=-1",
                                                  "message_log_index=-1",
                                                  "filter_params=",
                                                  "filter_usage=0",
                                                  "sql_text="};
    EXPECT_EQ(zm_test::storedElementChildren(file, m_lFresh), freshQuery);
    const QStringList configured = zm_test::storedElementChildren(file, m_lConfigured);
    // Only selected entries are looked up here, since the fresh query already fixes the order.
    for (const char* expected :
         {"hl=0.10000000000000001", "direction=2", "format=2", "execute=1", "work_at_start=true",
          "default_value=0", "filter_params=11;11;1;2;0;0=0", "filter_usage=1",
          "message_log_index=77", "sql_text=SELECT level\nFROM «tanks» WHERE id = 1"})
        EXPECT_TRUE(configured.contains(QString::fromUtf8(expected)))
            << expected << "\n"
            << configured.join(' ').toStdString();
    // Links are written after all the properties.
    EXPECT_EQ(configured.last(), QStringLiteral("link"));
    // One query names a missing filter and the other an element of the wrong kind; both must lose
    // the old parameters. The last property, sql_text, must still be there, which shows that the
    // failed lookup did not end the saving early.
    for (long id : {m_lStale, m_lWrongKind}) {
        const QStringList stale = zm_test::storedElementChildren(file, id);
        EXPECT_TRUE(stale.contains(QStringLiteral("filter_params="))) << id;
        EXPECT_TRUE(stale.contains(QStringLiteral("filter_usage=0"))) << id;
        EXPECT_TRUE(stale.contains(QStringLiteral("sql_text="))) << "saved to the end";
    }

    // The id registry and the password key are released first, so that opening cannot lean on
    // elements or a key left in memory by the first project.
    ZMCoreIDContainer::releaseInstance();
    ZMProtectedPassword::ReleaseKey();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    // Looking the elements up by their former ids also proves that the ids survive saving and
    // opening.
    auto* reopened = dynamic_cast<ZMCoreDatabaseElement*>(registry->Get(m_lDatabase));
    auto* query = dynamic_cast<ZMCoreSQLDatabaseElement*>(registry->Get(m_lConfigured));
    ASSERT_TRUE(reopened && query);
    const ZMDatabaseConnection connection = reopened->GetSettings().Connection();
    EXPECT_EQ(connection.driver, QStringLiteral("QPSQL"));
    EXPECT_EQ(connection.databaseName, QStringLiteral("завод"));
    EXPECT_EQ(connection.login, QStringLiteral("operator"));
    EXPECT_EQ(connection.password, QString::fromUtf8(kClear));
    EXPECT_EQ(connection.server, QStringLiteral("10.0.0.5"));
    // The setting holds the port as text, and the connection gives it as a number.
    EXPECT_EQ(connection.port, 5433);

    const ZMSQLDatabaseSettings& s = query->GetSettings();
    EXPECT_EQ(s.SQLText(), QStringLiteral("SELECT level\nFROM «tanks» WHERE id = 1"));
    EXPECT_EQ(query->GetDirection(), tdINOUT);
    EXPECT_EQ(query->GetDimension(), dtLREAL);
    EXPECT_EQ(s.Execute(), 1);
    EXPECT_TRUE(s.WorkAtStart());
    EXPECT_EQ(s.DefaultValue(), QStringLiteral("0"));
    // Exact equality is intended, as the stored digits are enough to restore the same double.
    EXPECT_EQ(s.GetHL(), 0.1);
    EXPECT_EQ(s.FilterParams(), QStringLiteral("11;11;1;2;0;0=0"));
    EXPECT_EQ(s.FilterUsage(), 1);
    EXPECT_EQ(s.GetLinks().GetLinkRecords(), m_lLinks);
    EXPECT_EQ(query->GetParent(), reopened) << "a query lies directly below its database";
    EXPECT_TRUE(m_lMessages.isEmpty());

    // The query keeps its filter and dictionary in use; the links are live.
    EXPECT_TRUE(core.IsSushFilterInDrivers(m_lFilter));
    EXPECT_TRUE(core.IsSushMessageLogInDrivers(77));
    auto* filter = dynamic_cast<IZMCheckingDeleteElement*>(registry->Get(m_lFilter));
    ASSERT_NE(filter, nullptr);
    QString reason;
    // The filter may not be deleted while the reopened query still refers to it, and the user must
    // be given a reason.
    EXPECT_FALSE(filter->EnableDeleteElement(&core, reason));
    EXPECT_FALSE(reason.isEmpty());
    auto* level = dynamic_cast<ZMCoreVariableElement*>(registry->Get(m_lLevel));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsLinks());
    // Removing the query must drop the variable's half of the link and end the use of the filter.
    // The query pointer is not to be used after this.
    reopened->Remove(query);
    EXPECT_FALSE(level->IsLinks());
    EXPECT_FALSE(core.IsSushFilterInDrivers(m_lFilter));
}

} // namespace
