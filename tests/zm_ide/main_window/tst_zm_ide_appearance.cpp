// The program's appearance at start: translations taken from the language folder (the runtime's
// left out), the two themes' style sheets with their colours and pictures, and the program font.

#include "zm_ide/main_window/zm_ide_appearance.h"
#include "zm_ide/settings_program/zm_ide_program_settings.h"
#include "tests/zm_time_factor.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes a translation of "Normal" (context "QObject") into folder/name, built by lrelease.
bool writeTranslation(const QString& folder, const QString& name, const QString& text)
{
    // The .ts source lands in the same folder as the .qm built from it, so a folder scanned later
    // holds both files.
    const QString source = folder + QStringLiteral("/") + name + QStringLiteral(".ts");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The context and source text must match what normal() looks up, or the built translation is
    // never found. The text goes into the XML unescaped, so it must hold no markup characters.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<!DOCTYPE TS><TS version=\"2.1\"><context><name>QObject</name>"
                              "<message><source>Normal</source><translation>%1</translation>"
                              "</message></context></TS>\n")
                   .arg(text)
                   .toUtf8());
    // Closing flushes the buffered text to disk before lrelease, a separate process, reads it.
    file.close();
    QProcess tool;
    tool.start(QStringLiteral("lrelease"),
               {QStringLiteral("-silent"), source, QStringLiteral("-qm"),
                folder + QStringLiteral("/") + name + QStringLiteral(".qm")});
    // A tool that cannot be started or outlasts the scaled limit also gives false; the exit code
    // is only read once it has finished.
    return tool.waitForFinished(zm_test::Scaled(30000)) && tool.exitCode() == 0;
}

// Looked up anew on each call. With no matching translator installed Qt returns the source text,
// so "Normal" means that nothing was installed.
QString normal()
{
    return QCoreApplication::translate("QObject", "Normal");
}

} // namespace

// The tests change state of the whole application: cleanup() removes the translators, while the
// style sheet and the font are put back by the tests that set them.
class TestZMIdeAppearance : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. It finds translators only as children of qApp;
    // one left behind would make normal() return "Norm" in the next test.
    void cleanup()
    {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void translationsOfTheFolderAreInstalledButNotTheRuntimes()
    {
        QTemporaryDir dir;
        QVERIFY(writeTranslation(dir.path(), QStringLiteral("zm_ide_de"), QStringLiteral("Norm")));
        QVERIFY(writeTranslation(dir.path(), QStringLiteral("zm_rtm_de"), QStringLiteral("Rtm")));
        // Not a translation at all: skipped, the others still count.
        QFile broken(dir.filePath(QStringLiteral("broken.qm")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a translation");
        broken.close();
        // The folder is given without its closing separator, as the settings hand it over.
        const QStringList installed = zm_ide::InstallProgramTranslations(dir.path());
        // Comparing the whole list also shows that the runtime's file, the broken one and the .ts
        // sources were left out.
        QCOMPARE(installed, QStringList{dir.filePath(QStringLiteral("zm_ide_de.qm"))});
        QCOMPARE(normal(), QStringLiteral("Norm"));
    }

    void aProgramFolderNamedAfterTheRuntimeInstallsNothing()
    {
        QTemporaryDir dir;
        // Only the parent folder carries the runtime's name; the file has the name that the test
        // above sees installed, so the empty result comes from the path.
        const QString folder = dir.filePath(QStringLiteral("zm_rtm_install/translations"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeTranslation(folder, QStringLiteral("zm_ide_de"), QStringLiteral("Norm")));
        QVERIFY(zm_ide::InstallProgramTranslations(folder + QStringLiteral("/")).isEmpty());
        QVERIFY(zm_ide::InstallProgramTranslations(dir.filePath(QStringLiteral("none"))).isEmpty());
        QCOMPARE(normal(), QStringLiteral("Normal"));
        QVERIFY(zm_ide::RegisterDataFileTexts() > 100);
    }

    // Qt Test pairs this with the test by the _data suffix and runs that test once per row.
    void eachThemeSetsItsColoursWhateverTheOptionsHeld_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("surround");
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<QString>("marker");
        QTest::newRow("light") << 1 << QColor(Qt::white) << QColor(Qt::lightGray)
                               << QStringLiteral("branch-closed_b.png");
        QTest::newRow("dark") << 0 << QColor(35, 29, 30) << QColor(85, 85, 83)
                              << QStringLiteral("#372B2B");
        QTest::newRow("unknown theme is dark")
            << 7 << QColor(35, 29, 30) << QColor(85, 85, 83) << QStringLiteral("#1e1d23");
    }

    void eachThemeSetsItsColoursWhateverTheOptionsHeld()
    {
        QFETCH(int, theme);
        QFETCH(QColor, surround);
        QFETCH(QColor, panel);
        QFETCH(QString, marker);
        zm_ide::ProgramSettings options;
        options.SetDefault();
        // The call returns the sheet and also writes the theme's colours into options, so the
        // getters below must be read after it.
        const QString sheet = zm_ide::ThemeStyleSheet(theme, options);
        QVERIFY(sheet.contains(marker));
        QCOMPARE(options.GetScreenSurroundColor().rgb(), surround.rgb());
        QCOMPARE(options.GetVariablesPanelBackground().rgb(), panel.rgb());
        // Every picture the sheet names is in the program's resources.
        const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
        int pictures = 0;
        // The step counts the matches: url(:/a.png) captures ":/a.png", a resource path that QFile
        // can look up.
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
            const QString path = it.next().captured(1);
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        // Without this lower bound, a sheet in which the pattern matched nothing would pass the
        // loop unchecked.
        QVERIFY(pictures >= 2);
        // Qt takes the sheet without complaint and a styled widget paints.
        qApp->setStyleSheet(sheet);
        QWidget widget;
        widget.resize(50, 50);
        QVERIFY(!widget.grab().isNull());
        qApp->setStyleSheet(QString());
    }

    void theProgramFontTakesItsFamilyAndSize()
    {
        // The font belongs to the whole application, so it is kept here and restored at the end.
        const QFont before = QApplication::font();
        zm_ide::ApplyProgramFont(13);
        QCOMPARE(QApplication::font().family(), QStringLiteral("PT Astra Fact"));
        QCOMPARE(QApplication::font().pointSize(), 13);
        // A size the options never give keeps the present one.
        zm_ide::ApplyProgramFont(0);
        QCOMPARE(QApplication::font().pointSize(), 13);
        QApplication::setFont(before);
    }
};

QTEST_MAIN(TestZMIdeAppearance)
#include "tst_zm_ide_appearance.moc"
