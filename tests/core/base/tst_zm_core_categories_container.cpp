// The message categories: reading "categories.zmdic" (attributes, depth, damaged files), the
// lookups by id and their "not found" values, translation of the display texts, the failure report,
// the file shipped with the program, and that it holds every category the programs' own records
// are filed under (the sources are read when the test runs).

#include "core/base/zm_core_categories_container.h"

#include "tests/core/base/zm_core_template_files_test_support.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <vector>

namespace {

using zm_test::templatesFixture;

class CategoriesContainerTest : public zm_test::TemplateFilesTest
{
protected:
    ZMCoreCategoriesContainer* load(const char* fixture)
    {
        ZMCoreProgramFiles::SetTemplatesDirPath(templatesFixture(fixture));
        return ZMCoreCategoriesContainer::instance();
    }
};

TEST_F(CategoriesContainerTest, ReadsEveryAttributeInFileOrder)
{
    const ZMCoreCategoriesContainer* categories = load("normal");

    ASSERT_EQ(categories->GetList().size(), 4);
    const ZMCoreCategoriesContainerItem& first = categories->GetList().at(0);
    EXPECT_EQ(first.id, "Alarm");
    EXPECT_EQ(first.priority, 100);
    EXPECT_EQ(first.translate, "Alarm");
    EXPECT_EQ(first.back_color, "#FFFF0000");
    EXPECT_EQ(first.text_color, "#FFFFFFFF");
    // Colours stay as written, names and short forms included.
    EXPECT_EQ(categories->GetList().at(1).back_color, "yellow");
    EXPECT_EQ(categories->GetList().at(1).text_color, "#000000");
    EXPECT_EQ(categories->GetList().at(1).priority, -5);
    EXPECT_EQ(categories->GetListOfId(), QStringList({"Alarm", "warning", "normal", "ALARM"}));
    EXPECT_TRUE(m_lReports.isEmpty());
}

// The file holds "Alarm" and, later, "ALARM": every spelling finds the first.
TEST_F(CategoriesContainerTest, LookupsIgnoreCaseAndTakeTheFirstMatch)
{
    const ZMCoreCategoriesContainer* categories = load("normal");

    struct Case
    {
        const char* id;
        const char* translate;
        int priority;
        const char* validId;
        const char* back;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"Alarm", "Alarm", 100, "Alarm", "#FFFF0000", "#FFFFFFFF"},
        {"alarm", "Alarm", 100, "alarm", "#FFFF0000", "#FFFFFFFF"},
        {"ALARM", "Alarm", 100, "ALARM", "#FFFF0000", "#FFFFFFFF"},
        {"WaRnInG", "Warning", -5, "WaRnInG", "yellow", "#000000"},
        // Unknown ids: the "not found" values, black text on white.
        {"missing", "Not found", 0, "normal", "#FFFFFFFF", "#FF000000"},
        {"", "Not found", 0, "normal", "#FFFFFFFF", "#FF000000"},
        {"alarm ", "Not found", 0, "normal", "#FFFFFFFF", "#FF000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromUtf8(c.id);
        const bool known = QString::fromUtf8(c.translate) != "Not found";
        EXPECT_EQ(categories->IsValidId(id), known);
        EXPECT_EQ(categories->GetTranslate(id), c.translate);
        EXPECT_EQ(categories->GetPriority(id), c.priority);
        EXPECT_EQ(categories->GetValidId(id), c.validId);
        EXPECT_EQ(categories->GetColorsPair(id), qMakePair(QString(c.back), QString(c.text)));
    }
}

TEST_F(CategoriesContainerTest, MissingAttributesAndNestingFollowTheReadingRules)
{
    const ZMCoreCategoriesContainer* categories = load("partial");

    // "Category" (other case) and elements of other names are no categories; nested ones and a
    // category inside a category are.
    EXPECT_EQ(categories->GetListOfId(), QStringList({"", "word", "fraction", "hex", "overflow",
                                                      "lowest", "nested", "outer", "inner"}));
    const ZMCoreCategoriesContainerItem& bare = categories->GetList().at(0);
    EXPECT_TRUE(bare.translate.isEmpty());
    EXPECT_TRUE(bare.back_color.isEmpty());
    EXPECT_TRUE(bare.text_color.isEmpty());
    EXPECT_EQ(bare.priority, 0);

    // Priorities are 32-bit decimal numbers; anything else reads as 0.
    EXPECT_EQ(categories->GetPriority("word"), 0);
    EXPECT_EQ(categories->GetPriority("fraction"), 0);
    EXPECT_EQ(categories->GetPriority("hex"), 0);
    EXPECT_EQ(categories->GetPriority("overflow"), 0);
    EXPECT_EQ(categories->GetPriority("lowest"), -2147483647 - 1);
    EXPECT_EQ(categories->GetPriority("nested"), 3);
    EXPECT_EQ(categories->GetTranslate("nested"), "Nested");
    EXPECT_EQ(categories->GetPriority("inner"), 5);
    EXPECT_FALSE(categories->IsValidId("other_case"));
    EXPECT_TRUE(m_lReports.isEmpty());
}

TEST_F(CategoriesContainerTest, DamagedXmlKeepsTheCategoriesReadBeforeTheDamage)
{
    const ZMCoreCategoriesContainer* categories = load("broken");

    EXPECT_EQ(categories->GetListOfId(), QStringList({"first", "second"}));
    EXPECT_FALSE(categories->IsValidId("after"));
    // The categories after the damage are missing: that is told with where to mend it.
    ASSERT_EQ(m_lReports.size(), 1);
    EXPECT_TRUE(m_lReports.first().startsWith("Error reading file \"" + templatesFixture("broken") +
                                              "/categories.zmdic\" at line "))
        << m_lReports.first().toStdString();
    EXPECT_TRUE(m_lReports.first().endsWith("What follows is not read: mend the file there, or "
                                            "install the program's data files again."))
        << m_lReports.first().toStdString();
}

TEST_F(CategoriesContainerTest, FileThatCannotBeOpenedIsReportedOncePerLoad)
{
    QTemporaryDir unreadable;
    ASSERT_TRUE(unreadable.isValid());
    // A folder in place of the file cannot be opened for reading, not even by root.
    ASSERT_TRUE(QDir(unreadable.path()).mkdir("categories.zmdic"));

    const QString missing = templatesFixture("missing");
    for (const QString& dir : {missing, unreadable.path()}) {
        SCOPED_TRACE(dir.toStdString());
        m_lReports.clear();
        ZMCoreCategoriesContainer::releaseInstance();
        ZMCoreProgramFiles::SetTemplatesDirPath(dir);

        const ZMCoreCategoriesContainer* categories = ZMCoreCategoriesContainer::instance();
        ZMCoreCategoriesContainer::instance();
        EXPECT_TRUE(categories->GetList().isEmpty());
        EXPECT_TRUE(categories->GetListOfId().isEmpty());
        EXPECT_EQ(m_lReports, QStringList("Error opening file \"" + dir + "/categories.zmdic\"!"));
        EXPECT_EQ(categories->GetValidId("alarm"), "normal");
        EXPECT_EQ(categories->GetColorsPair("alarm"),
                  qMakePair(QString("#FFFFFFFF"), QString("#FF000000")));

        // A new load tries again and reports again.
        ZMCoreCategoriesContainer::releaseInstance();
        ZMCoreCategoriesContainer::instance();
        EXPECT_EQ(m_lReports.size(), 2);
    }
}

// The report may spin an event loop (a modal box) in which a view asks for the categories: it must
// get the container being loaded, not start a second load with a second box.
TEST_F(CategoriesContainerTest, ReportDuringLoadingDoesNotLoadASecondTime)
{
    ZMCoreCategoriesContainer* seenDuringReport = nullptr;
    int reports = 0;
    ZMCoreProgramFiles::SetErrorReporter([&](const QString&) {
        ++reports;
        seenDuringReport = ZMCoreCategoriesContainer::instance();
    });
    ZMCoreProgramFiles::SetTemplatesDirPath(templatesFixture("missing"));

    ZMCoreCategoriesContainer* categories = ZMCoreCategoriesContainer::instance();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(seenDuringReport, categories);
}

TEST_F(CategoriesContainerTest, WithoutReporterAFailedLoadStillGivesAnEmptyList)
{
    ZMCoreProgramFiles::SetErrorReporter({});
    ZMCoreProgramFiles::SetTemplatesDirPath(templatesFixture("missing"));
    EXPECT_TRUE(ZMCoreCategoriesContainer::instance()->GetList().isEmpty());
}

TEST_F(CategoriesContainerTest, DisplayTextsComeFromTheCatalogueUnderTheirSourceText)
{
    zm_test::ScopedApplication app;
    zm_test::MemoryCatalogue catalogue;
    catalogue.m_hTable.insert("ZMCoreCategoriesContainer|Alarm", "Alarme");
    ASSERT_TRUE(QCoreApplication::installTranslator(&catalogue));

    const ZMCoreCategoriesContainer* categories = load("normal");
    EXPECT_EQ(categories->GetTranslate("alarm"), "Alarme");
    // Without a translation the source text shows.
    EXPECT_EQ(categories->GetTranslate("warning"), "Warning");
    EXPECT_TRUE(catalogue.m_lLookups.contains("ZMCoreCategoriesContainer|Warning"));
    // Ids are keys, never translated.
    EXPECT_EQ(categories->GetListOfId().first(), "Alarm");
    QCoreApplication::removeTranslator(&catalogue);
}

TEST_F(CategoriesContainerTest, ShippedFileLoadsWithDistinctIdsAndValidColours)
{
    ZMCoreProgramFiles::SetTemplatesDirPath(zm_test::shippedTemplatesDir());
    const ZMCoreCategoriesContainer* categories = ZMCoreCategoriesContainer::instance();

    EXPECT_TRUE(m_lReports.isEmpty());
    ASSERT_GE(categories->GetList().size(), 5);
    QSet<QString> ids;
    for (const ZMCoreCategoriesContainerItem& item : categories->GetList()) {
        SCOPED_TRACE(item.id.toStdString());
        // A second category of the same id, in any case, could never be looked up.
        EXPECT_FALSE(ids.contains(item.id.toLower()));
        ids.insert(item.id.toLower());
        EXPECT_FALSE(item.id.isEmpty());
        EXPECT_FALSE(item.translate.isEmpty());
        EXPECT_TRUE(QColor::isValidColor(item.back_color));
        EXPECT_TRUE(QColor::isValidColor(item.text_color));
        EXPECT_NE(QColor(item.back_color), QColor(item.text_color));
    }
    // Messages without a known category fall back to one that exists.
    EXPECT_TRUE(categories->IsValidId(categories->GetValidId("no such category")));
    for (const char* id : {"alarm", "warning", "information", "operator", "system", "fault"})
        EXPECT_TRUE(categories->IsValidId(id)) << id;
    EXPECT_GT(categories->GetPriority("alarm"), categories->GetPriority("warning"));
    EXPECT_GT(categories->GetPriority("warning"), categories->GetPriority("information"));
}

// The category ids the sources file their own records under, each with a file that does: the
// text literals of the first argument of the calls that make a record, of the constants named as
// categories, and of a record built in place. Comments are skipped; keys of stored files
// ("event_category") are no ids.
QMap<QString, QString> writtenCategoryIds()
{
    const QRegularExpression calls(
        QStringLiteral(R"re(\b(?:show|logEvent|ShowCustomMessage|showCustomMessage|)re"
                       R"re(ShowCustomMessageWhithOperator|LogForOperator)\s*\(\s*)re"
                       R"re(((?:[^,();]|\([^()]*\))*))re"));
    const QRegularExpression constants(
        QStringLiteral(R"re(\bk\w*Categor(?:y|ies)\b(?:\[\])?\s*=\s*(\{[^}]*\}|[^;{]*);)re"));
    const QRegularExpression records(
        QStringLiteral(R"re(ZMProtocolMessageItem\s+\w+\s*\(\s*[^,]*,\s*)re"
                       R"re(((?:QStringLiteral|QLatin1String)\("[^"]*"\)))re"));
    const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9_]*)")re"));
    const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    QMap<QString, QString> ids;
    for (const char* folder :
         {"zm_rtm", "core", "screens", "protocol", "chart", "drivers", "fbd", "zm_common"}) {
        QDirIterator files(QStringLiteral(ZM_SOURCE_DIR "/") + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll()).remove(comment);
            for (const QRegularExpression* pattern : {&calls, &constants, &records}) {
                auto found = pattern->globalMatch(text);
                while (found.hasNext()) {
                    auto inCall = literal.globalMatch(found.next().captured(1));
                    while (inCall.hasNext()) {
                        const QString id = inCall.next().captured(1);
                        if (!id.contains(QLatin1String("categor")))
                            ids.insert(id, file.fileName());
                    }
                }
            }
        }
    }
    return ids;
}

TEST_F(CategoriesContainerTest, EveryCategoryTheProgramsFileRecordsUnderIsShipped)
{
    ZMCoreProgramFiles::SetTemplatesDirPath(zm_test::shippedTemplatesDir());
    const ZMCoreCategoriesContainer* categories = ZMCoreCategoriesContainer::instance();
    const QMap<QString, QString> written = writtenCategoryIds();
    // The walk finds what it is there for: the refused operator commands' records.
    ASSERT_TRUE(written.contains(QStringLiteral("command")));
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_TRUE(categories->IsValidId(it.key()))
            << it.key().toStdString() << ", written in " << it.value().toStdString();
}

} // namespace
