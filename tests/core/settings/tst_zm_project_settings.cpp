// The project settings: their node in the project file, their property sheet, and the id counter
// text.

#include "core/settings/zm_project_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "tests/core/zm_core_test_support.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

using namespace zm_test;

// Takes ZMProjectSettings through its project_settings node and its property sheet, comparing
// whole XML texts where order matters. The helpers turn short XML into the parent node that Load
// expects, since Load looks for project_settings beneath the node it is given. Fields follow
// different rules on load: some are emptied first, some are kept, and the GUID and creation date
// are filled in when a row leaves them empty. The password lives in memory and in the sheet, but
// not in the saved node.
ptree fromXml(const std::string& xml)
{
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree;
}

// A root node holding a project_settings node with the given property children.
ptree root(const std::string& properties)
{
    // read_xml puts the r element below the tree's top, so get_child steps into it. The result is
    // returned by value, which copies the node before the temporary tree that owns it is
    // destroyed.
    return fromXml("<r><project_settings>" + properties + "</project_settings></r>").get_child("r");
}

// Accepts only lower-case hex digits in groups of 8-4-4-4-12 inside braces. The pattern is
// anchored at both ends, so a GUID with other text around it does not match.
bool isGuid(const QString& text)
{
    return QRegularExpression(
               QStringLiteral(
                   "^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
        .match(text)
        .hasMatch();
}

TEST(ProjectSettings, DefaultsAreANewGuidAndCounterZero)
{
    const ZMProjectSettings a;
    const ZMProjectSettings b;
    EXPECT_TRUE(isGuid(a.m_sGUID)) << a.m_sGUID.toStdString();
    EXPECT_NE(a.m_sGUID, b.m_sGUID);
    EXPECT_EQ(a.m_sIDCount, QStringLiteral("0"));
    EXPECT_EQ(a.GetIDCount(), 0);
}

TEST(ProjectSettings, SavesNinePropertiesInOrderWithoutThePassword)
{
    ZMProjectSettings settings;
    settings.m_sGUID = QStringLiteral("{g}");
    // The counter needs more than 32 bits: cut down to 32, 9000000000 would be stored as
    // 410065408.
    settings.SetIDCount(9000000000L);
    settings.m_sOwner = QStringLiteral("Ёлкин");
    // Set so that its absence from the expected XML below means something.
    settings.m_sPassword = QStringLiteral("secret");
    settings.m_sDateOfCreation = QStringLiteral("01:02:03 04-05-2024");
    ptree node;
    settings.Save(node);
    // Comparing the whole text fixes the order of the rows and shows that empty fields are still
    // written, with value="".
    EXPECT_EQ(toXml(node), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project_settings>"
                           "<property name=\"id_count\" value=\"9000000000\"/>"
                           "<property name=\"guid\" value=\"{g}\"/>"
                           "<property name=\"owner\" value=\"Ёлкин\"/>"
                           "<property name=\"organization\" value=\"\"/>"
                           "<property name=\"comment\" value=\"\"/>"
                           "<property name=\"description\" value=\"\"/>"
                           "<property name=\"date_of_creation\" value=\"01:02:03 04-05-2024\"/>"
                           "<property name=\"date_of_last_modification\" value=\"\"/>"
                           "<property name=\"date_of_last_export_to_rtm\" value=\"\"/>"
                           "</project_settings>");
    // Save appends a new project_settings child and does not replace the one already there, so a
    // caller that wants a single node must start with a fresh tree.
    settings.Save(node);
    EXPECT_EQ(node.count("project_settings"), 2u);
}

TEST(ProjectSettings, LoadReadsKnownKeysAndKeepsWhatIsMissing)
{
    ZMProjectSettings settings;
    settings.m_sOrganization = QStringLiteral("present");
    // The comment has no row in the node below, yet it ends up empty, because Load clears it
    // before reading. The organization does have a row, but without a value, and keeps its text.
    settings.m_sComment = QStringLiteral("emptied by every load");
    settings.m_sPassword = QStringLiteral("emptied too");
    const QString guid = settings.m_sGUID;
    ASSERT_TRUE(settings.Load(root("<property name=\"owner\" value=\"first\"/>"
                                   "<property name=\"owner\" value=\"later wins\"/>"
                                   "<property name=\"organization\"/>"
                                   "<property name=\"password\" value=\"never read\"/>"
                                   "<property name=\"unknown\" value=\"skipped\"/>"
                                   "<property value=\"no name\"/>"
                                   "<property name=\"id_count\" value=\" 42 \"/>"
                                   "<property name=\"date_of_last_export_to_rtm\" value=\"e\"/>")));
    EXPECT_EQ(settings.m_sOwner, QStringLiteral("later wins"));
    EXPECT_EQ(settings.m_sOrganization, QStringLiteral("present"));
    EXPECT_TRUE(settings.m_sComment.isEmpty());
    EXPECT_TRUE(settings.m_sPassword.isEmpty());
    // The spaces around 42 do not stop the text from being read as a number.
    EXPECT_EQ(settings.GetIDCount(), 42);
    EXPECT_EQ(settings.m_sDateOfExportToRTM, QStringLiteral("e"));
    EXPECT_EQ(settings.m_sGUID, guid); // absent: kept
    // With no row for it at all, the creation date stays empty; it is filled in only when its row
    // is present.
    EXPECT_TRUE(settings.m_sDateOfCreation.isEmpty());
}

TEST(ProjectSettings, EmptyGuidAndCreationDateAreFilledIn)
{
    // Both rows are present with an empty value, which counts as not set, so Load makes up a GUID
    // and a date. Each load makes its own GUID, so two objects loaded from this same node differ.
    const ptree stored = root("<property name=\"guid\" value=\"\"/>"
                              "<property name=\"date_of_creation\" value=\"\"/>");
    ZMProjectSettings first;
    ZMProjectSettings second;
    ASSERT_TRUE(first.Load(stored));
    ASSERT_TRUE(second.Load(stored));
    EXPECT_TRUE(isGuid(first.m_sGUID));
    EXPECT_NE(first.m_sGUID, second.m_sGUID);
    const QDateTime created =
        QDateTime::fromString(first.m_sDateOfCreation, QStringLiteral("hh:mm:ss dd-MM-yyyy"));
    ASSERT_TRUE(created.isValid()) << first.m_sDateOfCreation.toStdString();
    // The stored date has whole seconds and is made a moment before this check, so up to a
    // minute's difference is accepted. secsTo is signed, hence qAbs.
    EXPECT_LE(qAbs(created.secsTo(QDateTime::currentDateTime())), 60);
}

// Without a value the present one stays, unless it is empty: a new object's creation date is.
TEST(ProjectSettings, AGuidOrCreationDateWithoutValueIsFilledInOnlyWhenEmpty)
{
    const ptree stored = root("<property name=\"guid\"/><property name=\"date_of_creation\"/>");
    ZMProjectSettings fresh;
    // The constructor has already made a GUID, so the row without a value must leave this one
    // alone, while the creation date of the same object is still empty and gets filled.
    const QString guid = fresh.m_sGUID;
    ASSERT_TRUE(fresh.Load(stored));
    EXPECT_EQ(fresh.m_sGUID, guid);
    EXPECT_FALSE(fresh.m_sDateOfCreation.isEmpty());

    ZMProjectSettings dated;
    dated.m_sDateOfCreation = QStringLiteral("01:02:03 04-05-2006");
    // The reverse of the first half: now the GUID is the empty one and the date is set, so only
    // the GUID may change.
    dated.m_sGUID.clear();
    ASSERT_TRUE(dated.Load(stored));
    EXPECT_EQ(dated.m_sDateOfCreation, QStringLiteral("01:02:03 04-05-2006"));
    EXPECT_TRUE(isGuid(dated.m_sGUID));
}

TEST(ProjectSettings, MissingOrEmptyNodeIsRefusedLeavingTheRest)
{
    // The first text has no project_settings node, the second has one without any children; Load
    // returns false for both.
    for (const char* xml : {"<r><other/></r>", "<r><project_settings/></r>"}) {
        ZMProjectSettings settings;
        settings.m_sOwner = QStringLiteral("kept");
        settings.m_sDescription = QStringLiteral("emptied");
        EXPECT_FALSE(settings.Load(fromXml(xml).get_child("r"))) << xml;
        EXPECT_EQ(settings.m_sOwner, QStringLiteral("kept"));
        // A false result does not mean an untouched object: the description is cleared before the
        // node is refused, while the owner stays.
        EXPECT_TRUE(settings.m_sDescription.isEmpty());
    }
}

TEST(ProjectSettings, IdCounterTextThatIsNoNumberCountsAsZero)
{
    ZMProjectSettings settings;
    ASSERT_TRUE(settings.Load(root("<property name=\"id_count\" value=\"12abc\"/>")));
    // Load keeps the counter's text as it stands, and the check comes only in GetIDCount, which
    // gives 0 and not the leading 12.
    EXPECT_EQ(settings.m_sIDCount, QStringLiteral("12abc"));
    EXPECT_EQ(settings.GetIDCount(), 0);
}

// The password row is edited in the sheet and lasts in memory only: no file keeps it.
TEST(ProjectSettings, SheetShowsTheGeneralAndProjectGroupsAndTakesEditsBack)
{
    ZMProjectSettings settings;
    settings.m_sOwner = QStringLiteral("o");
    settings.m_sPassword = QStringLiteral("p");
    // sheet is a separate tree, so the edits below reach the settings only through
    // UpdateProperties.
    ptree sheet = settings.GetProperties({});
    EXPECT_EQ(toXml(sheet),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<caption title=\"Project Settings\"/>"
              "<group title=\"General\">"
              "<property name=\"owner\" title=\"Owner\" editor=\"text\" value=\"o\" "
              "longest=\"4096\"/>"
              "<property name=\"organization\" title=\"Organization\" editor=\"text\" value=\"\" "
              "longest=\"4096\"/>"
              "<property name=\"comment\" title=\"Comment\" editor=\"text\" value=\"\" "
              "longest=\"65536\"/>"
              "<property name=\"description\" title=\"Description\" editor=\"text\" value=\"\" "
              "longest=\"65536\"/>"
              "</group>"
              "<group title=\"Project\">"
              "<property name=\"password\" title=\"Password\" editor=\"password\" value=\"p\" "
              "longest=\"4096\"/>"
              "</group>");

    for (auto& group : sheet) {
        // The caption stands beside the groups at the top level and has no rows to edit.
        if (group.first != "group")
            continue;
        for (auto& row : group.second) {
            // A group's own title is held in an <xmlattr> child among its rows, so children with
            // any other name than property are passed over.
            if (row.first == "property")
                row.second.put("<xmlattr>.value",
                               "edited " + zm_ptree::AttributeText(row.second, "name"));
        }
    }
    // Rows the sheet does not offer are not taken, wherever they stand.
    for (const char* name : {"id_count", "guid"})
        sheet.add_child("group", ptree())
            .add_child("property", ptree())
            .put("<xmlattr>.name", name);
    // Rows are matched to fields by name: the owner row, for example, now holds "edited owner",
    // and that text lands in m_sOwner.
    settings.UpdateProperties(sheet, QVariant());
    EXPECT_EQ(settings.m_sOwner, QStringLiteral("edited owner"));
    EXPECT_EQ(settings.m_sOrganization, QStringLiteral("edited organization"));
    EXPECT_EQ(settings.m_sComment, QStringLiteral("edited comment"));
    EXPECT_EQ(settings.m_sDescription, QStringLiteral("edited description"));
    EXPECT_EQ(settings.m_sPassword, QStringLiteral("edited password"));
    EXPECT_EQ(settings.m_sIDCount, QStringLiteral("0"));
    // Neither saved nor read back.
    ptree saved;
    settings.Save(saved);
    EXPECT_EQ(toXml(saved).find("password"), std::string::npos);
    EXPECT_EQ(toXml(saved).find("edited password"), std::string::npos);
    ZMProjectSettings reopened;
    // A new object is given a password first, so that finding it empty afterwards proves that Load
    // cleared it.
    reopened.m_sPassword = QStringLiteral("left over");
    EXPECT_TRUE(reopened.Load(saved));
    EXPECT_TRUE(reopened.m_sPassword.isEmpty());
}

} // namespace
