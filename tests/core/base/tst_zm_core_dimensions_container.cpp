// The units of measure: reading "dimensions.zmvalues" (depth, missing values, damaged files), the
// lookup by value, non-ASCII units under any locale, the failure report, and the file shipped with
// the program.

#include "core/base/zm_core_dimensions_container.h"

#include "tests/core/base/zm_core_template_files_test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>

#include <string>
#include <sys/stat.h>

namespace {

using zm_test::templatesFixture;

class DimensionsContainerTest : public zm_test::TemplateFilesTest
{
protected:
    void TearDown() override
    {
        QTextCodec::setCodecForLocale(nullptr);
        zm_test::TemplateFilesTest::TearDown();
    }

    ZMCoreDimensionsContainer* load(const char* fixture)
    {
        ZMCoreProgramFiles::SetTemplatesDirPath(templatesFixture(fixture));
        return ZMCoreDimensionsContainer::instance();
    }

    static QStringList values(const ZMCoreDimensionsContainer* dimensions)
    {
        QStringList result;
        for (const ZMCoreDimensionsContainerItem& item : dimensions->GetList())
            result << item.value;
        return result;
    }
};

TEST_F(DimensionsContainerTest, ReadsUnitsInFileOrderAndLooksThemUpIgnoringCase)
{
    const ZMCoreDimensionsContainer* dimensions = load("normal");

    EXPECT_EQ(values(dimensions), QStringList({"°C", "m³/h", "kPa", "KPA"}));
    EXPECT_EQ(dimensions->GetTranslate("°c"), "°C");
    EXPECT_EQ(dimensions->GetTranslate("M³/H"), "m³/h");
    EXPECT_EQ(dimensions->GetTranslate("kpa"), "kPa");
    EXPECT_EQ(dimensions->GetTranslate("Pa"), "Not found");
    EXPECT_EQ(dimensions->GetTranslate(""), "Not found");
    EXPECT_TRUE(m_lReports.isEmpty());
}

// Units carry non-ASCII signs; they must reach the catalogue and the display unchanged whatever the
// locale's 8-bit encoding.
TEST_F(DimensionsContainerTest, NonAsciiUnitsSurviveANonUtf8Locale)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const ZMCoreDimensionsContainer* dimensions = load("normal");

    ASSERT_EQ(dimensions->GetList().size(), 4);
    EXPECT_EQ(dimensions->GetList().at(0).translate, QString::fromUtf8("°C"));
    EXPECT_EQ(dimensions->GetList().at(1).translate, QString::fromUtf8("m³/h"));
}

TEST_F(DimensionsContainerTest, DisplayTextsComeFromTheCatalogueAndTheFirstMatchWins)
{
    zm_test::ScopedApplication app;
    zm_test::MemoryCatalogue catalogue;
    catalogue.m_hTable.insert("ZMCoreDimensionsContainer|kPa", "kilopascal");
    catalogue.m_hTable.insert("ZMCoreDimensionsContainer|KPA", "second");
    catalogue.m_hTable.insert(QString::fromUtf8("ZMCoreDimensionsContainer|°C"), "degC");
    ASSERT_TRUE(QCoreApplication::installTranslator(&catalogue));

    const ZMCoreDimensionsContainer* dimensions = load("normal");
    EXPECT_EQ(dimensions->GetTranslate("KPA"), "kilopascal");
    EXPECT_EQ(dimensions->GetTranslate("°C"), "degC");
    EXPECT_EQ(dimensions->GetTranslate("m³/h"), QString::fromUtf8("m³/h"));
    // The value is the key; only the display text is translated.
    EXPECT_EQ(dimensions->GetList().at(2).value, "kPa");
    QCoreApplication::removeTranslator(&catalogue);
}

TEST_F(DimensionsContainerTest, MissingValuesNestingAndDamageFollowTheReadingRules)
{
    // "Dimension" (other case) and other elements are no units; nested ones are; a missing value
    // is an empty unit.
    EXPECT_EQ(values(load("partial")), QStringList({"", "bar", "Hz", "rpm"}));
    EXPECT_TRUE(ZMCoreDimensionsContainer::instance()->GetList().at(0).translate.isEmpty());

    ZMCoreDimensionsContainer::releaseInstance();
    // Reading ends at the mismatched end tag; the units before it stay, and the rest is told
    // missing.
    EXPECT_EQ(values(load("broken")), QStringList({"m", "mm"}));
    ASSERT_EQ(m_lReports.size(), 1);
    EXPECT_TRUE(m_lReports.first().contains(templatesFixture("broken") + "/dimensions.zmvalues"))
        << m_lReports.first().toStdString();
    EXPECT_TRUE(m_lReports.first().endsWith("mend the file there, or install the program's data "
                                            "files again."))
        << m_lReports.first().toStdString();
}

TEST_F(DimensionsContainerTest, MissingFileIsReportedAndGivesAnEmptyList)
{
    const ZMCoreDimensionsContainer* dimensions = load("missing");

    EXPECT_TRUE(dimensions->GetList().isEmpty());
    EXPECT_EQ(dimensions->GetTranslate("bar"), "Not found");
    EXPECT_EQ(m_lReports, QStringList("Error opening file \"" + templatesFixture("missing") +
                                      "/dimensions.zmvalues\"!"));
}

// A pipe or a folder planted at the data file's name is not waited on or read: it is reported as
// a file that cannot be opened, and the list stays empty.
TEST_F(DimensionsContainerTest, APipeOrAFolderAtTheFilesNameIsReportedWithoutWaiting)
{
    for (const char* kind : {"pipe", "folder"}) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("dimensions.zmvalues"));
        ASSERT_TRUE(std::string(kind) == "pipe"
                        ? ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0
                        : QDir().mkdir(file))
            << kind;
        ZMCoreDimensionsContainer::releaseInstance();
        m_lReports.clear();
        ZMCoreProgramFiles::SetTemplatesDirPath(dir.path());
        const ZMCoreDimensionsContainer* dimensions = ZMCoreDimensionsContainer::instance();
        EXPECT_TRUE(dimensions->GetList().isEmpty()) << kind;
        EXPECT_EQ(m_lReports, QStringList("Error opening file \"" + file + "\"!")) << kind;
    }
}

TEST_F(DimensionsContainerTest, ShippedFileLoadsWithDistinctUnits)
{
    ZMCoreProgramFiles::SetTemplatesDirPath(zm_test::shippedTemplatesDir());
    const ZMCoreDimensionsContainer* dimensions = ZMCoreDimensionsContainer::instance();

    EXPECT_TRUE(m_lReports.isEmpty());
    QSet<QString> seen;
    for (const ZMCoreDimensionsContainerItem& item : dimensions->GetList()) {
        SCOPED_TRACE(item.value.toStdString());
        EXPECT_FALSE(item.value.isEmpty());
        // Lookups ignore case: "mW" beside "MW" would shadow one of them.
        EXPECT_FALSE(seen.contains(item.value.toLower()));
        seen.insert(item.value.toLower());
    }
    for (const char* unit :
         {"°C", "K", "%",  "bar", "kPa", "MPa", "Pa",  "m³/h", "l/min", "kg", "t",   "m",
          "mm", "A", "kV", "V",   "kW",  "MW",  "kWh", "Hz",   "rpm",   "s",  "min", "h"})
        EXPECT_EQ(dimensions->GetTranslate(QString::fromUtf8(unit)), QString::fromUtf8(unit));
}

} // namespace
