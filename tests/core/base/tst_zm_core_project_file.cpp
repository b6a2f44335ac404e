// The project file: its exact layout, the round trip of the element tree, the numbered load
// errors and what a refused file leaves alone, progress, the backup copy, saves that fail
// without harming the old file, and that whatever opens saves to a file that opens again.

#include "core/base/zm_core.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_project_file_p.h"
#include "core/base/zm_core_project_file_reader.h"
#include "core/base/zm_core_project_file_text_p.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_planted_names.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace zm_test;
using Steps = QList<QPair<int, uint>>;

constexpr char kGuid[] = "{2f1b6c3e-9a4d-4e21-8b7f-0c5d3e2a1f90}";

class ProjectFileTest : public CoreTest
{
protected:
    void TearDown() override
    {
        zm_core_detail::SetSaveFileFactory({});
        CoreTest::TearDown();
    }

    QString path(const QString& name) const { return m_Dir.filePath(name); }

    // A project file made from a fixture or an XML text.
    QString project(const QByteArray& xml, const QString& name = QStringLiteral("p.zm_scada_prj"))
    {
        writeProject(path(name), xml);
        return path(name);
    }

    static QByteArray decoded(const QString& file)
    {
        return QByteArray::fromBase64(readFile(file));
    }

    static ZMCoreBaseElement* add(ZMCoreBaseElement* parent, ZMElementType type, int subtype = -1,
                                  const QString& position = QString(), long id = -1)
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, subtype, position, id);
        parent->Add(element);
        return element;
    }

    static Steps steps(const QSignalSpy& spy)
    {
        Steps list;
        for (const auto& arguments : spy)
            list << qMakePair(arguments.at(0).toInt(), arguments.at(1).toUInt());
        return list;
    }

    // The tree of tests/data/core/tree_layout.xml, built the way the environment builds it.
    static void buildLayoutTree(ZMCore& core)
    {
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMProjectSettings& settings = *core.GetProjectSettings();
        settings.m_sGUID = QString::fromLatin1(kGuid);
        settings.m_sOwner = QStringLiteral("Ёлкин & Co");
        settings.m_sOrganization = QStringLiteral("Plant <7>");
        settings.m_sComment = QStringLiteral("line \"one\"");
        settings.m_sPassword = QStringLiteral("never stored");
        settings.m_sDateOfCreation = QStringLiteral("08:15:00 01-03-2024");
        settings.m_sDateOfExportToRTM = QStringLiteral("09:00:01 02-03-2024");

        QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            nullptr, ZMElementType::Objects, -1, QString()));
        core.GetCoreElements().append(objects);
        ZMCoreBaseElement* arm = add(objects.data(), ZMElementType::ARM);
        arm->SetComment(QStringLiteral("Насосная станция"));
        arm->SetDescription(QStringLiteral("a < b && c > d"));
        ZMCoreBaseElement* channels = add(arm, ZMElementType::Channels);
        add(channels, ZMElementType::Channel, 7, QStringLiteral("left"));
        add(add(channels, ZMElementType::Group_Channels), ZMElementType::Channel);

        core.GetCoreElements().append(
            QSharedPointer<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                nullptr, ZMElementType::Sources_Destinations, -1, QStringLiteral("dezedo"), 11)));
        ZMIDCountContainer::instance()->SetCurrentID(12);
    }

    // Everything the file keeps of a tree, one line per element, indented by depth.
    static QStringList describe(const ChildElements_sp_t& list, int depth = 0)
    {
        QStringList lines;
        for (const auto& e : list) {
            lines << QStringLiteral("%1%2 %3 '%4' %5 '%6' '%7' '%8'")
                         .arg(QString(depth, QLatin1Char(' ')))
                         .arg(QString::fromStdString(GetElementTypeName(e->GetType())))
                         .arg(e->GetID())
                         .arg(e->GetName())
                         .arg(e->GetSubtype())
                         .arg(e->GetElementPosition(), e->GetComment(), e->GetDescription());
            lines << describe(std::as_const(*e).GetChildren(), depth + 1);
        }
        return lines;
    }

    QTemporaryDir m_Dir;
};

TEST_F(ProjectFileTest, EmptyProjectIsOneLineOfBase64OfTheRootAndTheSettings)
{
    ZMCore core;
    core.GetProjectSettings()->m_sGUID = QString::fromLatin1(kGuid);
    core.GetProjectSettings()->m_sDateOfCreation = QStringLiteral("08:15:00 01-03-2024");
    const unsigned version = (2u << 24) | (3u << 16) | 0xFFFFu;
    ASSERT_TRUE(core.ZMSave(version, path("empty.zm_scada_prj"), false));

    const QByteArray stored = readFile(path("empty.zm_scada_prj"));
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_EQ(stored, decoded(path("empty.zm_scada_prj")).toBase64());
    QByteArray expected = fixture("empty_project.xml");
    expected.replace("@MODIFIED@", core.GetProjectSettings()->m_sDateOfModification.toUtf8());
    EXPECT_EQ(decoded(path("empty.zm_scada_prj")).toStdString(), expected.toStdString());

    const auto reopened = zm_test::reopen(path("empty.zm_scada_prj"));
    EXPECT_TRUE(reopened->GetCoreElements().isEmpty());
    EXPECT_EQ(reopened->GetProjectSettings()->m_sGUID, QString::fromLatin1(kGuid));
}

TEST_F(ProjectFileTest, TreeSavesToTheExactLayoutOfTheWholeTreeWriter)
{
    ZMCore core;
    buildLayoutTree(core);
    core.SetModified(true);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("tree.zm_scada_prj"), false));
    EXPECT_FALSE(core.IsModified());
    EXPECT_EQ(core.GetProjectSettings()->m_sIDCount, QStringLiteral("12"));

    const std::string written = decoded(path("tree.zm_scada_prj")).toStdString();
    QByteArray expected = fixture("tree_layout.xml");
    expected.replace("@MODIFIED@", core.GetProjectSettings()->m_sDateOfModification.toUtf8());
    EXPECT_EQ(written, expected.toStdString());

    // The file is written element by element; it must be what the XML writer gives for the
    // whole tree at once.
    ptree document;
    ptree& root = document.add_child("ZM_SCADA", ptree());
    root.put("<xmlattr>.ide_version", "1.1.160");
    core.GetProjectSettings()->Save(root);
    core.SaveChildElement(root, core.GetCoreElements(), path("tree.zm_scada_prj"));
    std::ostringstream whole;
    boost::property_tree::write_xml(
        whole, document,
        boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, std::string("utf-8")));
    EXPECT_EQ(written, whole.str());
}

TEST_F(ProjectFileTest, ReopenedTreeKeepsIdsNamesSubtypesPositionsAndTexts)
{
    QStringList before;
    {
        ZMCore core;
        buildLayoutTree(core);
        before = describe(core.GetCoreElements());
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("tree.zm_scada_prj"), false));
    }
    const auto core = zm_test::reopen(path("tree.zm_scada_prj"));
    EXPECT_EQ(describe(core->GetCoreElements()), before);
    EXPECT_FALSE(core->IsModified());
    EXPECT_EQ(core->GetProjectSettings()->m_sOwner, QStringLiteral("Ёлкин & Co"));
    EXPECT_TRUE(core->GetProjectSettings()->m_sPassword.isEmpty());

    // Every loaded element is registered under its stored id; new ids continue after id_count.
    ZMCoreBaseElement* arm = core->GetCoreElements().first()->Get(0);
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(2), arm);
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(11), core->GetCoreElements().at(1).data());
    EXPECT_EQ(add(arm, ZMElementType::Group)->GetID(), 12);
}

TEST_F(ProjectFileTest, LoadingTakesNamesFromTitlesAndDefaultsWhatIsMissing)
{
    QStringList unknownKinds;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&unknownKinds](ZMCoreMessageKind, const QString& text) {
            if (text.contains(QStringLiteral("is no kind of element this program knows")))
                unknownKinds << text;
        });
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(project(fixture("loading_rules.xml")), false, nullptr))
        << core.GetLastSError().toStdString();
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    // The kind of a later version is kept as it was read, and the user is told where to mend it.
    ASSERT_EQ(unknownKinds.size(), 1);
    EXPECT_TRUE(unknownKinds[0].startsWith(QStringLiteral("The element \"Future\" (id 50)")));
    EXPECT_TRUE(unknownKinds[0].contains(
        QStringLiteral("\"kind_of_a_newer_version\" is no kind of element this program knows")));
    EXPECT_TRUE(unknownKinds[0].contains(
        QStringLiteral("Mend the kind's name in the file where a byte of it changed, or edit and "
                       "export the element in the version that wrote it. ")))
        << unknownKinds[0].toStdString();
    // The unreadable id and the missing one become the next ids of the counter.
    EXPECT_EQ(describe(core.GetCoreElements()),
              QStringList({"objects 1 'Каналы' -1 '' '' ''", " channels 2 'Переменные' 4 '' '' ''",
                           "  undefined 50 'Future' -1 'p' '' 'kept'",
                           "   channel 51 'No id' -1 '' '' ''"}));
    EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), 52);

    // A kind the table does not know is written back under its own name, with the id it opened
    // with in place of the unreadable one.
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("again.zm_scada_prj"), false));
    const QByteArray again = decoded(path("again.zm_scada_prj"));
    EXPECT_TRUE(again.contains("<element type=\"kind_of_a_newer_version\">"));
    EXPECT_FALSE(again.contains("undefined"));
    EXPECT_EQ(storedChildren(storedElement(readProjectFile(path("again.zm_scada_prj")), 50)),
              QStringList({"<xmlattr>", "id=50", "elementname=?", "position=p", "comment=?",
                           "description=kept", "element"}));
}

namespace {

// The ids of the element nodes directly below node, in order.
QList<long> childIds(const ptree& node)
{
    QList<long> ids;
    for (const auto& child : node) {
        if (child.first == "element")
            ids << child.second.get_child("property").get<long>("<xmlattr>.value", -1);
    }
    return ids;
}

} // namespace

// An element of a kind this program does not know (written by a later version, or a kind whose
// name lost a byte) is kept as it was read: a project opened, edited elsewhere and saved holds it
// key by key as the file did, in its place among its siblings, with the elements below it and the
// links to and from it; an edit of its comment takes effect. Saved again, the file is the same.
TEST_F(ProjectFileTest, AnElementOfAKindThisProgramDoesNotKnowIsSavedAsItWasRead)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<ZM_SCADA ide_version="9.4.1">
	<project_settings><property name="id_count" value="30"/></project_settings>
	<element type="objects">
		<property name="id" title="" value="1"/>
		<element type="arm">
			<property name="id" title="" value="2"/>
			<element type="channels">
				<property name="id" title="" value="3"/>
				<element type="channel">
					<property name="id" title="" value="10"/>
					<property name="elementname" title="Flow" value=""/>
					<link self_id="10" external_id="20" link_type="1" direction="0" dimension="10" is_event="false" subname="Speed" params=""/>
				</element>
				<element type="pump_v9" variant="twin">
					<property name="id" title="" value="20"/>
					<property name="elementname" title="Pump &amp; &lt;1&gt;" value="shown"/>
					<property name="subtype" title="" value="3"/>
					<property name="position" title="" value="hall"/>
					<property name="comment" title="Comment" value="old"/>
					<property name="speed" title="Speed" value="12.5"/>
					<property name="speed" value="13"/>
					<events><event id="1" action="2">run</event></events>
					<link self_id="20" external_id="10" link_type="1" direction="1" dimension="10" is_event="false" subname="Speed" params="1;2"/>
					<element type="channel">
						<property name="id" title="" value="21"/>
						<property name="elementname" title="Inside" value=""/>
					</element>
					<element type="valve_v9">
						<property name="id" title="" value="22"/>
						<property name="elementname" title="Valve" value=""/>
						<property name="stroke" value="3"/>
					</element>
				</element>
				<element type="channel">
					<property name="id" title="" value="11"/>
					<property name="elementname" title="Level" value=""/>
				</element>
			</element>
		</element>
	</element>
</ZM_SCADA>
)";
    const ptree read = fromXml(xml.toStdString());
    QStringList warnings;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
    ZMCore core;
    const bool opened = core.ZMOpen(project(xml), false, nullptr);
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    ASSERT_TRUE(opened) << core.GetLastSError().toStdString();
    // Each unknown kind is told; the links to and from the element are whole.
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("\"pump_v9\" is no kind")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("\"valve_v9\" is no kind")));
    ZMCoreBaseElement* pump = ZMCoreIDContainer::instance()->Get(20);
    ASSERT_TRUE(pump);
    EXPECT_EQ(pump->GetType(), ZMElementType::Undefined);
    EXPECT_EQ(pump->GetName(), QStringLiteral("Pump & <1>"));

    // Edits elsewhere in the tree, and one of the element's own comment.
    ZMCoreBaseElement* channels = ZMCoreIDContainer::instance()->Get(3);
    ZMCoreIDContainer::instance()->Get(11)->SetName(QStringLiteral("Level 2"));
    add(channels, ZMElementType::Channel);
    pump->SetComment(QStringLiteral("new"));

    const QString saved = path("saved.zm_scada_prj");
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, saved, false))
        << core.GetLastSError().toStdString();
    const ptree written = readProjectFile(saved);
    std::string pumpRead = keysOf(storedElement(read, 20));
    pumpRead.replace(pumpRead.find("= old"), 5, "= new");
    EXPECT_EQ(keysOf(storedElement(written, 20)), pumpRead);
    EXPECT_EQ(keysOf(storedElement(written, 22)), keysOf(storedElement(read, 22)));
    // The link to the kept element stays with the element that holds it.
    const auto links = [](const ptree& element) {
        ptree only;
        for (const auto& child : element) {
            if (child.first == "link")
                only.push_back(child);
        }
        return keysOf(only);
    };
    EXPECT_EQ(links(storedElement(written, 10)), links(storedElement(read, 10)));
    EXPECT_NE(links(storedElement(read, 10)), std::string());
    EXPECT_EQ(storedElement(written, 20).get<std::string>("<xmlattr>.type"), "pump_v9");
    EXPECT_EQ(storedElement(written, 22).get<std::string>("<xmlattr>.type"), "valve_v9");
    EXPECT_EQ(childIds(storedElement(written, 3)), QList<long>({10, 20, 11, 30}));
    EXPECT_EQ(childIds(storedElement(written, 20)), QList<long>({21, 22}));

    // What opens from the saved file saves to the same elements.
    auto reopened = reopen(saved);
    const QString again = path("again.zm_scada_prj");
    ASSERT_TRUE(reopened->ZMSave(ZMCore::kIDEVersion, again, false));
    EXPECT_EQ(keysOf(readProjectFile(again).get_child("ZM_SCADA.element")),
              keysOf(written.get_child("ZM_SCADA.element")));
    // And to the same text, but for the dates the project keeps: the file's layout does not grow.
    const auto undated = [this](const QString& file) {
        return QString::fromUtf8(decoded(file))
            .remove(QRegularExpression(QStringLiteral("<property name=\"date_of_[^>]*>")))
            .toStdString();
    };
    EXPECT_EQ(undated(again), undated(saved));
}

// A hand-edited number or text past its bound loads at the bound with one warning that names the
// file being opened besides the element and the key, so that whoever opens one project after
// another knows which file to mend; the project's own settings, which no element holds, name the
// file too.
TEST_F(ProjectFileTest, AStoredValuePastItsBoundWarnsOnceNamingTheFile)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<ZM_SCADA ide_version="1.1.160">
	<project_settings>
		<property name="id_count" value="3"/>
		<property name="comment" value="@COMMENT@"/>
	</project_settings>
	<element type="objects">
		<property name="id" title="" value="1"/>
		<property name="elementname" title="Objects" value=""/>
		<element type="arm">
			<property name="id" title="" value="2"/>
			<property name="elementname" title="Station" value=""/>
			<property name="recalc_period" value="@PERIOD@"/>
		</element>
	</element>
</ZM_SCADA>
)";
    const struct
    {
        QByteArray period;
        QByteArray comment;
        const char* where; // %1 the file
        const char* key;
    } cases[] = {
        {"0", "short", "The element \"Station\" (id 2) in the file \"%1\": ", "\"recalc_period\""},
        {"200", QByteArray(65537, 'x'), "A setting stored in the file \"%1\": ", "\"comment\""},
    };
    QList<QString> warnings;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind kind, const QString& text) {
            EXPECT_EQ(kind, ZMCoreMessageKind::Warning) << text.toStdString();
            warnings << text;
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QByteArray text = xml;
        text.replace("@PERIOD@", c.period).replace("@COMMENT@", c.comment);
        const QString file = project(text, QStringLiteral("hand edited.zm_scada_prj"));
        warnings.clear();
        ZMCoreIDContainer::releaseInstance();
        ZMCore core;
        ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings.first().startsWith(QString::fromLatin1(c.where).arg(file)))
            << warnings.first().left(300).toStdString();
        EXPECT_TRUE(warnings.first().contains(QLatin1String(c.key)));
    }
    // Outside an open the same warning names no file.
    warnings.clear();
    ZMARMSettings settings;
    ptree node;
    zm_ptree::AppendProperty(node, "recalc_period", "0");
    settings.Load(node);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_FALSE(warnings.first().contains(QLatin1String("file")))
        << warnings.first().toStdString();
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

// A link whose far element the file does not hold (a hand edit, a bad copy) carries no value: the
// open says so, naming the link and the far id as the file holds it (one past 2^63 too), where a
// whole file opens without a word. A direction that is none of a link's is told with the element,
// the file and the direction used.
TEST_F(ProjectFileTest, ALinkToAnElementTheFileDoesNotHoldIsToldAtTheOpen)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<ZM_SCADA ide_version="1.1.160">
	<project_settings><property name="id_count" value="5"/></project_settings>
	<element type="objects">
		<property name="id" title="" value="1"/>
		<element type="arm">
			<property name="id" title="" value="2"/>
			<element type="channels">
				<property name="id" title="" value="3"/>
				<element type="channel">
					<property name="id" title="" value="4"/>
					<property name="elementname" title="Level" value=""/>
					<link self_id="4" external_id="5" link_type="1" direction="1" dimension="11" is_event="false" subname="" params=""/>
				</element>
				<element type="channel">
					<property name="id" title="" value="5"/>
					<property name="elementname" title="Copy" value=""/>
					<link self_id="5" external_id="@FAR@" link_type="1" direction="@DIRECTION@" dimension="11" is_event="false" subname="" params=""/>
				</element>
			</element>
		</element>
	</element>
</ZM_SCADA>
)";
    const auto missing = [](const char* far) {
        return QStringLiteral("The file \"%1\" holds links to elements it does not hold, which "
                              "carry no value (1 in all): \"Copy\" (id 5), link \"\" to id ") +
               QLatin1String(far) +
               QStringLiteral(". Link them again in the elements' connections, or open another "
                              "copy of the project.");
    };
    const struct
    {
        QByteArray far;
        QByteArray direction;
        QStringList told; // "%1" stands for the path
    } cases[] = {
        {"4", "0", {}},
        {"77", "0", {missing("77")}},
        {"99999999999999999999", "0", {missing("99999999999999999999")}},
        {"4",
         "7",
         {QStringLiteral("The element \"Copy\" (id 5) in the file \"%1\": the link \"\" to id 4 "
                         "holds \"7\" as \"direction\", which cannot be read as its value; 1 is "
                         "used. Save the project to keep the value used, or set it again in the "
                         "element's properties.")}},
    };
    QStringList warnings;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.far.toStdString());
        const QString file =
            project(QByteArray(xml).replace("@FAR@", c.far).replace("@DIRECTION@", c.direction));
        warnings.clear();
        ZMCoreIDContainer::releaseInstance();
        ZMCore core;
        ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
        QStringList expected;
        for (const QString& text : c.told)
            expected << text.arg(file);
        EXPECT_EQ(warnings, expected);
    }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

TEST_F(ProjectFileTest, CreationStampsTheDateOfCreation)
{
    ZMCore saved;
    saved.GetProjectSettings()->m_sDateOfCreation = QStringLiteral("08:15:00 01-03-2024");
    ASSERT_TRUE(saved.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));

    ZMCore plain;
    ASSERT_TRUE(plain.ZMOpen(path("p.zm_scada_prj"), false, nullptr));
    EXPECT_EQ(plain.GetProjectSettings()->m_sDateOfCreation, QStringLiteral("08:15:00 01-03-2024"));
    ZMCore created;
    ASSERT_TRUE(created.ZMOpen(path("p.zm_scada_prj"), true, nullptr));
    EXPECT_NE(created.GetProjectSettings()->m_sDateOfCreation,
              QStringLiteral("08:15:00 01-03-2024"));
    EXPECT_TRUE(QDateTime::fromString(created.GetProjectSettings()->m_sDateOfCreation,
                                      QStringLiteral("hh:mm:ss dd-MM-yyyy"))
                    .isValid());
}

// --- Load errors

struct LoadErrorCase
{
    const char* name;
    std::function<QString(const QString& dir)> make; // returns the path to open
    QString expected;                                // "%1" stands for the path
};

class LoadErrorTest : public ProjectFileTest, public ::testing::WithParamInterface<LoadErrorCase>
{
};

QString fromXml(const QString& dir, const QByteArray& xml)
{
    const QString file = dir + QStringLiteral("/p.zm_scada_prj");
    writeProject(file, xml);
    return file;
}

QString fromFixture(const QString& dir, const char* name)
{
    return fromXml(dir, fixture(name));
}

// An element node nested depth levels deep below the root.
QByteArray nested(int depth)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA ide_version=\"1.1.160\">"
        "<project_settings><property name=\"id_count\" value=\"1\"/></project_settings>";
    for (int i = 0; i < depth; ++i)
        xml += "<element type=\"group\"><property name=\"id\" value=\"" + QByteArray::number(i) +
               "\"/>";
    for (int i = 0; i < depth; ++i)
        xml += "</element>";
    return xml + "</ZM_SCADA>";
}

const QString kDamaged = QStringLiteral("The file \"%1\" is damaged or not in the correct format.");
// What a damaged file's refusal ends in when no backup stands beside it.
const QString kNoBackup =
    QStringLiteral(" There is no backup \"%1~\" beside it: open another copy of the project.");

// A project in the writer's plain form, read as a stream: the objects element (id 1) holding
// groups with ids 2 to 12001, more than a read chunk of Base64 text, and then last.
QByteArray large(const QByteArray& last)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA ide_version=\"1.1.160\">"
        "<project_settings><property name=\"id_count\" value=\"900000\"/>"
        "</project_settings><element type=\"objects\"><property name=\"id\" "
        "value=\"1\"/>";
    for (int id = 2; id <= 12001; ++id)
        xml += "<element type=\"group\"><property name=\"id\" value=\"" + QByteArray::number(id) +
               "\"/><property name=\"elementname\" title=\"Group &amp; " + QByteArray::number(id) +
               "\" value=\"\"/></element>";
    return xml + last + "</element></ZM_SCADA>";
}

// Its last element with a property of the given value.
QByteArray largeEndingIn(const QByteArray& value)
{
    return large("<element type=\"group\"><property name=\"id\" value=\"900001\"/><property "
                 "name=\"comment\" value=\"" +
                 value + "\"/></element>");
}

INSTANTIATE_TEST_SUITE_P(
    ProjectFile, LoadErrorTest,
    ::testing::Values(
        LoadErrorCase{"MissingFile",
                      [](const QString& dir) { return dir + QStringLiteral("/none.zm_scada_prj"); },
                      QStringLiteral("Error: The file \"%1\" not exists. Error 1..")},
        // A link that leads nowhere is told as a missing file, then what stands there and the
        // mend.
        LoadErrorCase{"LinkLeadingNowhere",
                      [](const QString& dir) {
                          const QString link = dir + QStringLiteral("/gone.zm_scada_prj");
                          QFile::link(QStringLiteral("moved.zm_scada_prj"), link);
                          return link;
                      },
                      QStringLiteral("Error: The file \"%1\" not exists. Error 1. %1 is a "
                                     "symbolic link to moved.zm_scada_prj, which does not exist: "
                                     "mend the link, or name the file itself.")},
        LoadErrorCase{"LinksLeadingRound",
                      [](const QString& dir) {
                          const QString link = dir + QStringLiteral("/round.zm_scada_prj");
                          QFile::link(link + QStringLiteral("2"), link);
                          QFile::link(link, link + QStringLiteral("2"));
                          return link;
                      },
                      QStringLiteral("Error: The file \"%1\" not exists. Error 1. %1 is a "
                                     "symbolic link that cannot be followed (Too many levels of "
                                     "symbolic links): mend the link, or name the file itself.")},
        LoadErrorCase{"Unreadable", [](const QString& dir) { return dir; },
                      QStringLiteral("Error: Error opening file \"%1\"! %1 is not a regular "
                                     "file (a pipe, a folder or a device).")},
        LoadErrorCase{
            "NoRoot", [](const QString& dir) { return fromFixture(dir, "error2_no_root.xml"); },
            QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 2.") + kNoBackup},
        LoadErrorCase{"EmptyRoot",
                      [](const QString& dir) { return fromFixture(dir, "error2_empty_root.xml"); },
                      QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 2.") +
                          kNoBackup},
        LoadErrorCase{"TopLevelElementWithoutType",
                      [](const QString& dir) { return fromFixture(dir, "error3_top_level.xml"); },
                      QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 3.") +
                          kNoBackup},
        LoadErrorCase{"NestedElementWithoutType",
                      [](const QString& dir) { return fromFixture(dir, "error3_nested.xml"); },
                      QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 3.") +
                          kNoBackup},
        // A completely empty first child is a damaged element like any other, not the silent end
        // of its level that would drop its siblings on the next save.
        LoadErrorCase{"EmptyFirstChildElement",
                      [](const QString& dir) { return fromFixture(dir, "empty_first_child.xml"); },
                      QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 3.") +
                          kNoBackup},
        LoadErrorCase{"NoSettings",
                      [](const QString& dir) { return fromFixture(dir, "error4_no_settings.xml"); },
                      QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 4.") +
                          kNoBackup},
        LoadErrorCase{
            "EmptySettings",
            [](const QString& dir) { return fromFixture(dir, "error4_empty_settings.xml"); },
            QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 4.") + kNoBackup},
        LoadErrorCase{
            "IdCountAtTheMaximum",
            [](const QString& dir) { return fromFixture(dir, "id_count_out_of_range.xml"); },
            QStringLiteral("Error: The file \"%1\" is damaged: the id counter 9223372036854775807 "
                           "is out of range. Error 4.") +
                kNoBackup},
        LoadErrorCase{"DuplicateId",
                      [](const QString& dir) { return fromFixture(dir, "duplicate_id.xml"); },
                      QStringLiteral("Error: The file \"%1\" is damaged: the element id 7 occurs "
                                     "more than once. Error 5.") +
                          kNoBackup},
        LoadErrorCase{"IdAtTheMaximum",
                      [](const QString& dir) { return fromFixture(dir, "id_out_of_range.xml"); },
                      QStringLiteral("Error: The file \"%1\" is damaged: the element id "
                                     "9223372036854775807 is out of range. Error 5.") +
                          kNoBackup},
        LoadErrorCase{
            "TooDeep",
            [](const QString& dir) { return fromXml(dir, nested(zm_core_detail::kMaxXmlDepth)); },
            QStringLiteral("Error: The file \"%1\" is nested more than 512 levels "
                           "deep. Error 6.") +
                kNoBackup},
        // The parser ends a DOCTYPE at the first ">", quoted or not; the file is as deep as the
        // nesting behind it, which would overflow the parser's stack.
        LoadErrorCase{"TooDeepBehindADoctypeWithAQuote",
                      [](const QString& dir) {
                          QByteArray xml = nested(150000);
                          return fromXml(dir,
                                         xml.insert(xml.indexOf("<ZM_SCADA"), "<!DOCTYPE x '>"));
                      },
                      QStringLiteral("Error: The file \"%1\" is nested more than 512 levels "
                                     "deep. Error 6.") +
                          kNoBackup},
        // Faults in the very last element of a file read as a stream.
        LoadErrorCase{"DuplicateIdInTheLastElementOfALargeFile",
                      [](const QString& dir) {
                          return fromXml(dir, large("<element type=\"group\"><property "
                                                    "name=\"id\" value=\"5\"/></element>"));
                      },
                      QStringLiteral("Error: The file \"%1\" is damaged: the element id 5 occurs "
                                     "more than once. Error 5.") +
                          kNoBackup},
        LoadErrorCase{"LastElementOfALargeFileWithoutType",
                      [](const QString& dir) {
                          return fromXml(dir, large("<element><property name=\"id\" "
                                                    "value=\"900001\"/></element>"));
                      },
                      QStringLiteral("Error: ") + kDamaged + QStringLiteral(" Error 3.") +
                          kNoBackup},
        LoadErrorCase{"ControlCharacterReferenceInTheLastElementOfALargeFile",
                      [](const QString& dir) { return fromXml(dir, largeEndingIn("a&#7;")); },
                      QStringLiteral("Error: The file \"%1\" is damaged: it holds the control "
                                     "character U+0007. Error 6.") +
                          kNoBackup},
        LoadErrorCase{"RawControlCharacterInTheLastElementOfALargeFile",
                      [](const QString& dir) { return fromXml(dir, largeEndingIn("a\x01")); },
                      QStringLiteral("Error: The file \"%1\" is damaged: it holds the control "
                                     "character U+0001. Error 6.") +
                          kNoBackup},
        LoadErrorCase{"NestedTooDeepInTheLastElementOfALargeFile",
                      [](const QString& dir) {
                          QByteArray xml = nested(zm_core_detail::kMaxXmlDepth);
                          return fromXml(dir, large(xml.mid(xml.indexOf("<element"))
                                                        .replace("value=\"", "value=\"9")
                                                        .chopped(int(strlen("</ZM_SCADA>")))));
                      },
                      QStringLiteral("Error: The file \"%1\" is nested more than 512 levels "
                                     "deep. Error 6.") +
                          kNoBackup},
        // The Base64 text ends inside the last element's attribute value.
        LoadErrorCase{"Base64TextCutInTheLastElementOfALargeFile",
                      [](const QString& dir) {
                          const QByteArray xml = largeEndingIn("cut here");
                          const QString file = fromXml(dir, xml);
                          const int cut = int(xml.indexOf("cut here")) / 3 * 4;
                          writeFile(file, xml.toBase64().left(cut));
                          return file;
                      },
                      QStringLiteral("Error: The file \"%1\" is damaged or cut short (line 2: "
                                     "expected ' or \"). There is no backup \"%1~\" beside it: "
                                     "open another copy of the project.")},
        // The backup is named only where it stands, and never as what to open instead of
        // itself.
        LoadErrorCase{"CutShortBesideItsBackup",
                      [](const QString& dir) {
                          const QString file = dir + QStringLiteral("/cut.zm_scada_prj");
                          writeFile(file + QLatin1Char('~'), QByteArray("a backup"));
                          writeFile(file,
                                    QByteArray("<ZM_SCADA><element type=\"group\">").toBase64());
                          return file;
                      },
                      QStringLiteral("Error: The file \"%1\" is damaged or cut short (line 1: "
                                     "unexpected end of data). Open its backup \"%1~\" or "
                                     "another copy of the project.")},
        LoadErrorCase{"TheBackupItselfCutShort",
                      [](const QString& dir) {
                          const QString file = dir + QStringLiteral("/backup.zm_scada_prj~");
                          writeFile(file,
                                    QByteArray("<ZM_SCADA><element type=\"group\">").toBase64());
                          return file;
                      },
                      QStringLiteral("Error: The file \"%1\" is damaged or cut short (line 1: "
                                     "unexpected end of data). Open another copy of the "
                                     "project.")},
        LoadErrorCase{
            "CharacterReferenceToNul",
            [](const QString& dir) { return fromFixture(dir, "nul_character_reference.xml"); },
            QStringLiteral("Error: The file \"%1\" is damaged: it holds the control "
                           "character U+0000. Error 6.") +
                kNoBackup}),
    [](const ::testing::TestParamInfo<LoadErrorCase>& info) { return info.param.name; });

TEST_P(LoadErrorTest, FailsWithItsTextAndLeavesTheOpenProjectCounterAndRegistryAlone)
{
    // A project that is open before, with its own settings, counter and registered element.
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> old(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Objects, 7, QStringLiteral("Old"), -1, QString(), false));
    core.GetCoreElements().append(old);
    core.GetProjectSettings()->m_sOwner = QStringLiteral("before");
    core.SetModified(true);
    ZMIDCountContainer::instance()->SetCurrentID(777);
    const QString file = GetParam().make(m_Dir.path());
    QSignalSpy progress(&core, &ZMCore::signalOnLoading);

    EXPECT_FALSE(core.ZMOpen(file, false, nullptr));
    EXPECT_EQ(core.GetLastSError(), GetParam().expected.arg(file));
    EXPECT_EQ(core.GetCoreElements(), ChildElements_sp_t({old}));
    EXPECT_EQ(old->ChildrenCount(), 0);
    EXPECT_EQ(core.GetProjectSettings()->m_sOwner, QStringLiteral("before"));
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), 777);
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(7), old.data());
    for (long id = 1; id <= 3; ++id)
        EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(id)) << id;
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(steps(progress).last(), qMakePair(-1, 0u));
}

TEST_F(ProjectFileTest, AFileThatLoadsReplacesTheOpenProjectAndMayReuseItsIds)
{
    ZMCore core;
    core.GetCoreElements().append(
        QSharedPointer<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Objects, 2, QStringLiteral("Old"), -1, QString(), false)));
    ASSERT_TRUE(
        core.ZMOpen(project(fixture("error3_nested.xml")
                                .replace("<element type=\"\">", "<element type=\"group\">")),
                    false, nullptr))
        << core.GetLastSError().toStdString();
    EXPECT_EQ(describe(core.GetCoreElements()),
              QStringList({"objects 1 '' -1 '' '' ''", " group 2 '' -1 '' '' ''",
                           " group 3 '' -1 '' '' ''"}));
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(2), core.GetCoreElements().first()->Get(0));
}

TEST_F(ProjectFileTest, ElementsWithoutAReadableIdOpenWithFreshIdsAndKeepThem)
{
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(project(fixture("ids_missing.xml")), false, nullptr))
        << core.GetLastSError().toStdString();
    const QStringList opened = describe(core.GetCoreElements());
    EXPECT_EQ(opened,
              QStringList({"objects 44 '' -1 '' '' ''", " group 45 'No id' -1 '' '' ''",
                           " group 46 'Minus one' -1 '' '' ''", " group 47 'Text' -1 '' '' ''",
                           " group 48 'Too large' -1 '' '' ''"}));
    EXPECT_EQ(add(core.GetCoreElements().first().data(), ZMElementType::Group)->GetID(), 49);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("again.zm_scada_prj"), false));
    EXPECT_EQ(describe(reopen(path("again.zm_scada_prj"))->GetCoreElements()).mid(0, 5), opened);
}

TEST_F(ProjectFileTest, AFileThatIsNoProjectIsNamedSo)
{
    // Plain XML where Base64 text belongs (decoding skips the foreign characters), a text file,
    // an empty file and the Base64 form of text that is no XML: none is a project, and the
    // message says so rather than quoting the parser. Base64 of XML with a syntax error keeps
    // the parser's message (the reader's own tests), since that is a damaged project.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"plain.zm_scada_prj", fixture("empty_project.xml")},
        {"notes.zm_scada_prj", QByteArrayLiteral("Shopping list: pumps, valves.\n")},
        {"empty.zm_scada_prj", QByteArray()},
        {"base64.zm_scada_prj", QByteArrayLiteral("not xml at all").toBase64()},
    };
    for (const auto& c : cases) {
        writeFile(path(c.name), c.bytes);
        ZMCore core;
        EXPECT_FALSE(core.ZMOpen(path(c.name), false, nullptr)) << c.name;
        EXPECT_EQ(
            core.GetLastSError(),
            (QStringLiteral("Error: The file \"%1\" is not a ZM SCADA project file.") + kNoBackup)
                .arg(path(c.name)))
            << c.name;
        EXPECT_TRUE(core.GetCoreElements().isEmpty()) << c.name;
    }
}

TEST_F(ProjectFileTest, NestingUpToTheLimitLoads)
{
    // Root and settings take two of the levels; the deepest element node is the limit.
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(project(nested(zm_core_detail::kMaxXmlDepth - 1)), false, nullptr))
        << core.GetLastSError().toStdString();
    int depth = 0;
    for (ZMCoreBaseElement* e = core.GetCoreElements().first().data(); e; e = e->Get(0))
        ++depth;
    EXPECT_EQ(depth, zm_core_detail::kMaxXmlDepth - 1);
}

TEST_F(ProjectFileTest, IdCounterContinuesAboveEveryStoredId)
{
    struct Case
    {
        const char* idCount;
        long expected;
    };
    // Stored ids 3 and 9.
    const Case cases[] = {{"5", 10}, {"not a number", 10}, {"100", 100}, {"10", 10}};
    for (const Case& c : cases) {
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><ZM_SCADA ide_version=\"1.1.160\">"
            "<project_settings><property name=\"id_count\" value=\"" +
            QByteArray(c.idCount) +
            "\"/></project_settings>"
            "<element type=\"objects\"><property name=\"id\" value=\"3\"/>"
            "<element type=\"group\"><property name=\"id\" value=\"9\"/></element></element>"
            "</ZM_SCADA>";
        releaseCoreSingletons();
        ZMCore core;
        ASSERT_TRUE(core.ZMOpen(project(xml), false, nullptr)) << c.idCount;
        EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), c.expected) << c.idCount;
        EXPECT_EQ(add(core.GetCoreElements().first().data(), ZMElementType::Group)->GetID(),
                  c.expected);
    }
}

// --- Progress

TEST_F(ProjectFileTest, ProgressReportsStartEachElementAndEnd)
{
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    add(add(objects.data(), ZMElementType::ARM), ZMElementType::Channels);

    QSignalSpy saving(&core, &ZMCore::signalOnLoading);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));
    EXPECT_EQ(steps(saving), Steps({{-1, 1}, {100, 2}, {100, 3}, {6, 2}, {6, 3}, {6, 4}, {-1, 0}}));

    ZMCoreIDContainer::releaseInstance();
    ZMCore opened;
    QSignalSpy opening(&opened, &ZMCore::signalOnLoading);
    ASSERT_TRUE(opened.ZMOpen(path("p.zm_scada_prj"), false, nullptr));
    EXPECT_EQ(steps(opening), Steps({{-1, 1}, {100, 2}, {5, 2}, {5, 3}, {5, 4}, {-1, 0}}));
}

TEST_F(ProjectFileTest, ProgressOfALargeProjectIsReportedOncePerCentAndAtTheLastStep)
{
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    for (int i = 0; i < 4999; ++i)
        add(objects.data(), ZMElementType::Group);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));

    ZMCoreIDContainer::releaseInstance();
    ZMCore opened;
    QSignalSpy opening(&opened, &ZMCore::signalOnLoading);
    // The read before the first step reports each megabyte it reads, the steps none.
    QStringList order;
    QObject::connect(&opened, &ZMCore::signalOnReading, [&order] { order << "read"; });
    QObject::connect(&opened, &ZMCore::signalOnLoading, [&order](Zm::int32_t total, Zm::uint32_t) {
        if (total > 100)
            order << "step";
    });
    ASSERT_TRUE(opened.ZMOpen(path("p.zm_scada_prj"), false, nullptr));
    const int megabytes = int((QFileInfo(path("p.zm_scada_prj")).size() + (1 << 20) - 1) >> 20);
    ASSERT_GE(megabytes, 2);
    EXPECT_EQ(order.count("read"), megabytes);
    EXPECT_EQ(order.lastIndexOf("read"), megabytes - 1);
    const Steps all = steps(opening);
    ASSERT_GE(all.size(), 4);
    EXPECT_EQ(all.mid(0, 2), Steps({{-1, 1}, {100, 2}}));
    EXPECT_EQ(all.last(), qMakePair(-1, 0u));
    const Steps run = all.mid(2, all.size() - 3);
    EXPECT_LE(run.size(), 101);
    EXPECT_EQ(run.last(), qMakePair(5002, 5001u)); // total 2 + 5000, last position 1 + 5000
    // Each report but the last shows a new per cent.
    for (int i = 1; i + 1 < run.size(); ++i) {
        EXPECT_EQ(run[i].first, 5002);
        EXPECT_GT(run[i].second * 100 / 5002, run[i - 1].second * 100 / 5002);
    }
}

// --- File devices that fail as a full disk does

// Refuses every write larger than the room left.
class FullDiskFile : public QSaveFile
{
public:
    FullDiskFile(const QString& name, qint64 room) : QSaveFile(name), m_iRoom(room) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > m_iRoom) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_iRoom -= size;
        return QSaveFile::writeData(data, size);
    }

private:
    qint64 m_iRoom;
};

// Takes what still fits of a write (a short write), and fails the next one with the reason, as
// the system's write does on a full disk.
class ShortWriteFile : public QSaveFile
{
public:
    ShortWriteFile(const QString& name, qint64 room) : QSaveFile(name), m_iRoom(room) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_iRoom == 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 part = std::min(size, m_iRoom);
        m_iRoom -= part;
        return QSaveFile::writeData(data, part);
    }

private:
    qint64 m_iRoom;
};

// Ends the process in the middle of writing, as a kill would.
class DyingFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_bWritten)
            std::_Exit(3);
        m_bWritten = true;
        return QSaveFile::writeData(data, size / 2);
    }

private:
    bool m_bWritten = false;
};

// --- Who may read the file

// The project and its backup hold the users' password verifiers: only their owner may read them,
// a new file as well as one saved over an older file that anyone could read.
TEST_F(ProjectFileTest, TheProjectAndItsBackupAreTheOwnersAlone)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions readable =
        ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ZMCore core;
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("new.zm_scada_prj"), true));
    EXPECT_EQ(QFileInfo(path("new.zm_scada_prj")).permissions(), ownerOnly);

    writeFile(path("old.zm_scada_prj"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("old.zm_scada_prj"), readable));
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("old.zm_scada_prj"), true));
    EXPECT_EQ(QFileInfo(path("old.zm_scada_prj")).permissions(), ownerOnly);
    EXPECT_EQ(QFileInfo(path("old.zm_scada_prj~")).permissions(), ownerOnly);
    EXPECT_EQ(readFile(path("old.zm_scada_prj~")), QByteArray("old"));
}

// --- Backup

TEST_F(ProjectFileTest, BackupHoldsThePreviousFileByteForByte)
{
    const QByteArray old("previous bytes\n\x01\xff");
    writeFile(path("p.zm_scada_prj"), old);
    ZMCore core;
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), true));
    EXPECT_EQ(readFile(path("p.zm_scada_prj~")), old);

    const QByteArray first = readFile(path("p.zm_scada_prj"));
    core.GetProjectSettings()->m_sOwner = QStringLiteral("changed");
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), true));
    EXPECT_EQ(readFile(path("p.zm_scada_prj~")), first);
}

TEST_F(ProjectFileTest, NoBackupIsMadeForANewFile)
{
    ZMCore core;
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("new.zm_scada_prj"), true));
    EXPECT_FALSE(QFileInfo::exists(path("new.zm_scada_prj~")));
}

TEST_F(ProjectFileTest, AProjectWhoseNameEndsInTildeIsNeverRemovedForItsBackup)
{
    const QByteArray old("project bytes");
    writeFile(path("p.zm_scada_prj~"), old);
    ZMCore core;
    EXPECT_TRUE(core.KeepOld(path("p.zm_scada_prj~")));
    EXPECT_EQ(readFile(path("p.zm_scada_prj~")), old);

    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj~"), true));
    EXPECT_TRUE(decoded(path("p.zm_scada_prj~")).startsWith("<?xml"));
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList({"p.zm_scada_prj~"}));
}

TEST_F(ProjectFileTest, AFailedBackupWritesNothing)
{
    struct Case
    {
        const char* name;
        std::function<QString(const QString&)> make; // returns the path to save to
        const char* expected;
    };
    const Case cases[] = {
        // The old backup is a folder that cannot be removed like a file.
        {"remove",
         [](const QString& dir) {
             writeFile(dir + "/r.zm_scada_prj", "old");
             QDir(dir).mkpath("r.zm_scada_prj~/inside");
             return dir + "/r.zm_scada_prj";
         },
         "Error: The backup \"r.zm_scada_prj~\" cannot be written: it is not a regular file."},
        // What is to be kept cannot be read as a file: the message says which and why.
        {"copy",
         [](const QString& dir) {
             QDir(dir).mkpath("c.zm_scada_prj");
             return dir + "/c.zm_scada_prj";
         },
         "Error: Error on copy file \"c.zm_scada_prj\" to \"c.zm_scada_prj~\": file to open is a "
         "directory."},
    };
    for (const Case& c : cases) {
        const QString file = c.make(m_Dir.path());
        const QFileInfo before(file);
        ZMCore core;
        QSignalSpy progress(&core, &ZMCore::signalOnLoading);
        EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, file, true)) << c.name;
        EXPECT_EQ(core.GetLastSError().replace(m_Dir.path() + '/', QString()).toStdString(),
                  c.expected)
            << c.name;
        EXPECT_EQ(steps(progress), Steps({{-1, 1}, {100, 2}, {-1, 0}})) << c.name;
        if (before.isFile()) {
            EXPECT_EQ(readFile(file), QByteArray("old")) << c.name;
        }
    }
}

TEST_F(ProjectFileTest, ALinkPlantedAtTheBackupsNameIsNotWrittenThrough)
{
    using zm_planted::Kind;
    for (const Kind kind : {Kind::LinkToFile, Kind::LinkToNothing}) {
        SCOPED_TRACE(zm_planted::Name(kind));
        writeFile(path("p.zm_scada_prj"), "old");
        const zm_planted::Planted planted(kind, path("p.zm_scada_prj~").toStdString(),
                                          m_Dir.path().toStdString());
        ASSERT_TRUE(planted.Made());
        ZMCore core;
        EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), true));
        EXPECT_EQ(planted.Damage(), "");
        EXPECT_EQ(core.GetLastSError().toStdString(),
                  QStringLiteral("Error: The backup \"%1\" cannot be written: a symbolic link "
                                 "stands at its name and is not followed.")
                      .arg(path("p.zm_scada_prj~"))
                      .toStdString());
        EXPECT_EQ(readFile(path("p.zm_scada_prj")), QByteArray("old"));
    }
}

TEST_F(ProjectFileTest, AFailedBackupCopyLeavesTheOldBackupAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<QString(const QString&)> make; // returns the path to save to
        const char* why;                             // the reason the message gives
    };
    const Case cases[] = {
        // What is to be kept cannot be read as a file.
        {"unreadable",
         [](const QString& dir) {
             QDir(dir).mkpath("u.zm_scada_prj");
             writeFile(dir + "/u.zm_scada_prj~", "old backup");
             return dir + "/u.zm_scada_prj";
         },
         "file to open is a directory"},
        // The copy runs out of room: the user is told the disk is full, not only that it failed.
        {"full",
         [](const QString& dir) {
             writeFile(dir + "/f.zm_scada_prj", QByteArray(5000, 'p'));
             writeFile(dir + "/f.zm_scada_prj~", "old backup");
             zm_core_detail::SetSaveFileFactory(
                 [](const QString& name) { return std::make_unique<ShortWriteFile>(name, 1000); });
             return dir + "/f.zm_scada_prj";
         },
         "No space left on device"},
    };
    for (const Case& c : cases) {
        const QString file = c.make(m_Dir.path());
        ZMCore core;
        EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, file, true)) << c.name;
        EXPECT_EQ(core.GetLastSError(),
                  QStringLiteral("Error: Error on copy file \"%1\" to \"%1~\": %2.")
                      .arg(file, QString::fromLatin1(c.why)))
            << c.name;
        EXPECT_EQ(readFile(file + QLatin1Char('~')), QByteArray("old backup")) << c.name;
        zm_core_detail::SetSaveFileFactory({});
    }
    // Nothing of the copies is left behind.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files),
              QStringList({"f.zm_scada_prj", "f.zm_scada_prj~", "u.zm_scada_prj~"}));
    EXPECT_EQ(readFile(path("f.zm_scada_prj")), QByteArray(5000, 'p'));
}

TEST_F(ProjectFileTest, AKillDuringTheBackupCopyLeavesTheOldBackup)
{
    writeFile(path("p.zm_scada_prj"), QByteArray(3 << 20, 'p'));
    writeFile(path("p.zm_scada_prj~"), "old backup");
    zm_core_detail::SetSaveFileFactory(
        [](const QString& name) { return std::make_unique<DyingFile>(name); });
    const QString file = path("p.zm_scada_prj");
    EXPECT_EXIT(
        {
            ZMCore core;
            core.KeepOld(file);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(readFile(path("p.zm_scada_prj~")), QByteArray("old backup"));
}

// --- Failed saves

TEST_F(ProjectFileTest, AShortWriteIsFollowedByAnotherSoTheErrorGivesTheSystemsReason)
{
    ZMCore core;
    buildLayoutTree(core);
    zm_core_detail::SetSaveFileFactory(
        [](const QString& name) { return std::make_unique<ShortWriteFile>(name, 500); });
    EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));
    EXPECT_EQ(core.GetLastSError(),
              QStringLiteral("Error: The file \"%1\" cannot be written: No space left on device.")
                  .arg(path("p.zm_scada_prj")));
    EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::Files).isEmpty());
}

// The system's own short write: with a file size limit the write that crosses it takes what
// fits, and the next one fails with the reason (EFBIG), as on a full disk (ENOSPC).
TEST_F(ProjectFileTest, ARealShortWriteReportsTheSystemsReason)
{
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    for (int i = 0; i < 2000; ++i)
        add(objects.data(), ZMElementType::Group);

    zm_test::FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.Set());
    const bool saved = core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false);
    limit.Lift();

    EXPECT_FALSE(saved);
    EXPECT_EQ(core.GetLastSError(),
              QStringLiteral("Error: The file \"%1\" cannot be written: File too large.")
                  .arg(path("p.zm_scada_prj")));
    EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileAndReportsTheError)
{
    ZMCore core;
    buildLayoutTree(core);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));
    const QByteArray old = readFile(path("p.zm_scada_prj"));

    core.GetProjectSettings()->m_sOwner = QStringLiteral("a change that must not half-land");
    core.SetModified(true);
    zm_core_detail::SetSaveFileFactory(
        [](const QString& name) { return std::make_unique<FullDiskFile>(name, 100); });
    QSignalSpy progress(&core, &ZMCore::signalOnLoading);
    EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));

    EXPECT_EQ(core.GetLastSError(),
              QStringLiteral("Error: The file \"%1\" cannot be written: No space left on device.")
                  .arg(path("p.zm_scada_prj")));
    EXPECT_EQ(readFile(path("p.zm_scada_prj")), old);
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList({"p.zm_scada_prj"}));
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(steps(progress).last(), qMakePair(-1, 0u));
}

// A name the folder takes may leave no room for the temporary name a save links its new file to
// before the rename over the old one (the project's, or its backup's with "~"): the save says
// so, with the bytes to take off, rather than "Unknown error", and the old files stay whole.
// Cyrillic letters take two bytes each: the bound is in bytes.
TEST_F(ProjectFileTest, ANameTooLongForTheSavesTemporaryNameIsToldWithTheBytesToTakeOff)
{
    const struct
    {
        int nameBytes;
        bool firstSaved;
        bool secondSaved;
        const char* told; // the second save's (the first's when it fails)
    } cases[] = {
        {247, true, true, ""},
        {248, true, false,
         "its name of 249 bytes leaves no room for the temporary file the save writes first (a "
         "name of at most 248 bytes in this folder): save it under a name shorter by 1 bytes"},
        {249, false, false,
         "its name of 249 bytes leaves no room for the temporary file the save writes first (a "
         "name of at most 248 bytes in this folder): save it under a name shorter by 1 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameBytes);
        const QTemporaryDir dir;
        const QString extension = QStringLiteral(".zm_scada_prj");
        const int stemBytes = c.nameBytes - int(extension.size());
        const QString name = QString(stemBytes / 2, QChar(0x436)) +
                             QString(stemBytes % 2, QLatin1Char('a')) + extension;
        ASSERT_EQ(QFile::encodeName(name).size(), c.nameBytes);
        const QString file = dir.filePath(name);
        ZMCore core;
        buildLayoutTree(core);
        EXPECT_EQ(core.ZMSave(ZMCore::kIDEVersion, file, true), c.firstSaved)
            << core.GetLastSError().toStdString();
        if (!c.firstSaved) {
            EXPECT_TRUE(core.GetLastSError().contains(QString::fromUtf8(c.told)))
                << core.GetLastSError().toStdString();
            EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            continue;
        }
        const QByteArray first = readFile(file);
        core.GetProjectSettings()->m_sOwner = QStringLiteral("a second save");
        core.SetModified(true);
        EXPECT_EQ(core.ZMSave(ZMCore::kIDEVersion, file, true), c.secondSaved)
            << core.GetLastSError().toStdString();
        if (c.secondSaved)
            continue;
        EXPECT_TRUE(core.GetLastSError().contains(QString::fromUtf8(c.told)))
            << core.GetLastSError().toStdString();
        EXPECT_EQ(readFile(file), first);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
}

TEST_F(ProjectFileTest, SavingOntoAFolderFailsWithTheSystemsReason)
{
    QDir(m_Dir.path()).mkpath("folder.zm_scada_prj");
    ZMCore core;
    EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, path("folder.zm_scada_prj"), false));
    EXPECT_TRUE(
        core.GetLastSError().startsWith(QStringLiteral("Error: The file \"%1\" cannot be written: ")
                                            .arg(path("folder.zm_scada_prj"))))
        << core.GetLastSError().toStdString();
    EXPECT_TRUE(QFileInfo(path("folder.zm_scada_prj")).isDir());
}

// --- Whatever opens saves to a file that opens

TEST_F(ProjectFileTest, TextsWithControlCharactersSaveToAFileThatOpens)
{
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    objects->SetComment(QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0x01) +
                        QStringLiteral("c") + QChar(0x1F) + QStringLiteral("\t\n\rd"));
    objects->SetDescription(QString(QChar(0x0B)));
    objects->SetName(QStringLiteral("N") + QChar(0x02) + QStringLiteral("ame"));
    core.GetProjectSettings()->m_sOwner = QChar(0x07) + QStringLiteral("bell");
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));

    // Tab, line feed and carriage return stay; the others cannot be held by XML.
    const auto opened = reopen(path("p.zm_scada_prj"));
    ASSERT_EQ(opened->GetCoreElements().size(), 1);
    const ZMCoreBaseElement& element = *opened->GetCoreElements().first();
    EXPECT_EQ(element.GetComment(), QStringLiteral("abc\t\n\rd"));
    EXPECT_EQ(element.GetDescription(), QString());
    EXPECT_EQ(element.GetName(), QStringLiteral("Name"));
    EXPECT_EQ(opened->GetProjectSettings()->m_sOwner, QStringLiteral("bell"));
}

TEST_F(ProjectFileTest, ATreeNestedDeeperThanTheReaderAcceptsIsNotWritten)
{
    // The root is the first level; a chain of 511 elements reaches the limit of 512.
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> top(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(top);
    ZMCoreBaseElement* deepest = top.data();
    for (int depth = 1; depth < zm_core_detail::kMaxXmlDepth - 1; ++depth)
        deepest = add(deepest, ZMElementType::Group);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false))
        << core.GetLastSError().toStdString();
    const QByteArray atTheLimit = readFile(path("p.zm_scada_prj"));
    EXPECT_TRUE(reopen(path("p.zm_scada_prj"))->GetLastSError().isEmpty());

    add(deepest, ZMElementType::Group);
    EXPECT_FALSE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));
    EXPECT_EQ(core.GetLastSError(),
              QStringLiteral("Error: The file \"%1\" cannot be written: the project is nested "
                             "more than 512 levels deep.")
                  .arg(path("p.zm_scada_prj")));
    EXPECT_EQ(readFile(path("p.zm_scada_prj")), atTheLimit);
}

// The text without the dates the project settings stamp at an open or a save.
QByteArray withoutDates(const QByteArray& xml)
{
    static const QRegularExpression date(
        QStringLiteral("(name=\"date_of_[a-z_]+\" value=)\"[^\"]*\""));
    return QString::fromUtf8(xml).replace(date, QStringLiteral("\\1\"\"")).toUtf8();
}

TEST_F(ProjectFileTest, ALargeProjectOpensAsAStreamToTheTreeItWasAndSavesToTheSameBytes)
{
    // Texts with every character the writer turns into an entity, names of several alphabets.
    ZMCore core;
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    ZMCoreBaseElement* channels =
        add(add(objects.data(), ZMElementType::ARM), ZMElementType::Channels);
    for (int i = 0; i < 1500; ++i) {
        ZMCoreBaseElement* folder = i % 500 == 0 ? add(channels, ZMElementType::Group_Channels)
                                                 : channels->GetChildren().last().data();
        ZMCoreBaseElement* channel = add(folder, ZMElementType::Channel, i % 3);
        channel->SetName(QStringLiteral("Канал <%1> & \"%2\" 'x'").arg(i).arg(i * 7));
        channel->SetComment(QStringLiteral("  a\tb\nc  "));
    }
    const QString saved = path("large.zm_scada_prj");
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, saved, false));
    const QStringList tree = describe(core.GetCoreElements());
    EXPECT_TRUE(ZMProjectFileReader(saved).ReadsAsStream());
    ASSERT_GT(readFile(saved).size(), 1 << 20); // more than one read chunk

    // Characters outside the Base64 alphabet are skipped wherever they stand.
    QByteArray wrapped = readFile(saved);
    for (int at = 76; at < wrapped.size(); at += 77)
        wrapped.insert(at, at % 3 == 0 ? "\n" : at % 3 == 1 ? "*" : "\r\n");
    const QString withBreaks = project(QByteArray::fromBase64(readFile(saved)));
    writeFile(withBreaks, wrapped);

    for (const QString& file : {saved, withBreaks}) {
        releaseCoreSingletons();
        const auto opened = reopen(file);
        ASSERT_TRUE(opened->GetLastSError().isEmpty()) << opened->GetLastSError().toStdString();
        EXPECT_EQ(describe(opened->GetCoreElements()), tree);
        ASSERT_TRUE(opened->ZMSave(ZMCore::kIDEVersion, path("again.zm_scada_prj"), false));
        EXPECT_EQ(withoutDates(decoded(path("again.zm_scada_prj"))), withoutDates(decoded(saved)));
    }
}

TEST_F(ProjectFileTest, EveryFileThatOpensSavesToAFileThatOpensAlike)
{
    const QByteArray last = QByteArray::number(qlonglong(ZMIDCountContainer::kLastID));
    const std::pair<const char*, QByteArray> files[] = {
        {"loading_rules", fixture("loading_rules.xml")},
        {"tree_layout", fixture("tree_layout.xml")},
        {"ids_missing", fixture("ids_missing.xml")},
        {"own_nodes", fixture("own_nodes.xml")},
        {"fbd_damaged_pins", fixture("fbd_damaged_pins.xml")},
        {"at_the_nesting_limit", nested(zm_core_detail::kMaxXmlDepth - 1)},
        // The last id and the counter at its end: new ids are the lowest free ones.
        {"at_the_last_id", fixture("ids_missing.xml")
                               .replace("value=\"40\"", "value=\"" + last + "\"")
                               .replace("value=\"44\"", "value=\"" + last + "\"")},
    };
    for (const auto& [name, xml] : files) {
        releaseCoreSingletons();
        ZMCore first;
        ASSERT_TRUE(first.ZMOpen(project(xml, QStringLiteral("in.zm_scada_prj")), false, nullptr))
            << name << ": " << first.GetLastSError().toStdString();
        add(first.GetCoreElements().first().data(), ZMElementType::Group);
        const QStringList tree = describe(first.GetCoreElements());
        ASSERT_TRUE(first.ZMSave(ZMCore::kIDEVersion, path("out.zm_scada_prj"), false)) << name;

        const auto second = reopen(path("out.zm_scada_prj"));
        EXPECT_EQ(describe(second->GetCoreElements()), tree) << name;
        ASSERT_TRUE(second->ZMSave(ZMCore::kIDEVersion, path("again.zm_scada_prj"), false)) << name;
        EXPECT_TRUE(reopen(path("again.zm_scada_prj"))->GetLastSError().isEmpty()) << name;
    }
}

} // namespace
