// Every resource name (":/…") a program's sources write resolves in that program: the test reads
// the source tree as it is now, collects the string literals that start with ":/" or "qrc:/"
// (adjacent literals joined, escapes decoded, comments skipped; the ".ui" files' icon texts too),
// and looks each up in the resources of the libraries the program loads. A picture must also
// load as an image. Built once per program: ZM_PICTURES_PROGRAM names it, and the program's
// own library is linked so that its resource bundles register as they do in the program.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextStream>

#include <map>
#include <set>

#if defined(ZM_PICTURES_IDE)
#include "zm_ide/main_window/mainwindow.h"
#else
#include "zm_rtm/zm_rtm_startup.h"
#endif

// The program's own bundles, registered as its start-up does (outside any namespace: the macro
// declares the bundle's function where it stands).
static void registerProgramBundles()
{
    Q_INIT_RESOURCE(qzmsplash);
#if defined(ZM_PICTURES_IDE)
    Q_INIT_RESOURCE(zm_ide);
#endif
}

namespace {

// The folders whose code is built into the program.
QStringList programFolders()
{
    const QStringList shared = {"zm_common", "core", "screens", "protocol", "chart"};
#if defined(ZM_PICTURES_IDE)
    return shared + QStringList{"zm_ide"};
#else
    return shared + QStringList{"zm_rtm", "kit/", "kit/splash"};
#endif
}

// A file of the other program's flavour is not built into this one.
bool otherFlavour(const QString& fileName)
{
    const QString base = QFileInfo(fileName).completeBaseName();
#if defined(ZM_PICTURES_IDE)
    return base.endsWith(QLatin1String("_rtm"));
#else
    return base.endsWith(QLatin1String("_ide"));
#endif
}

// Decodes the escape at text[i] (a backslash), appends its bytes and returns the next index.
int decodeEscape(const QByteArray& text, int i, QByteArray& out)
{
    const char kind = text.at(i + 1);
    if (kind == 'x') {
        int end = i + 2;
        while (end < text.size() && isxdigit(static_cast<unsigned char>(text.at(end))))
            ++end;
        out.append(static_cast<char>(text.mid(i + 2, end - i - 2).toInt(nullptr, 16)));
        return end;
    }
    if (kind == 'u') {
        const uint code = text.mid(i + 2, 4).toUInt(nullptr, 16);
        out.append(QString(QChar(code)).toUtf8());
        return i + 6;
    }
    out.append(kind == 'n' ? '\n' : kind == 't' ? '\t' : kind);
    return i + 2;
}

// The string literals of a C++ file, adjacent ones joined, comments and character literals
// skipped.
QList<QByteArray> stringLiterals(const QByteArray& text)
{
    QList<QByteArray> literals;
    bool joinNext = false;
    int i = 0;
    while (i < text.size()) {
        const char c = text.at(i);
        if (c == '/' && text.mid(i, 2) == "//") {
            i = text.indexOf('\n', i);
            if (i < 0)
                break;
        } else if (c == '/' && text.mid(i, 2) == "/*") {
            i = text.indexOf("*/", i + 2);
            if (i < 0)
                break;
            i += 2;
        } else if (c == '\'') {
            i += text.at(i + 1) == '\\' ? 4 : 3;
            joinNext = false;
        } else if (c == '"') {
            QByteArray value;
            ++i;
            while (i < text.size() && text.at(i) != '"')
                i = text.at(i) == '\\' ? decodeEscape(text, i, value)
                                       : (value.append(text.at(i)), i + 1);
            ++i;
            if (joinNext)
                literals.last().append(value);
            else
                literals.append(value);
            joinNext = true;
        } else {
            if (!isspace(static_cast<unsigned char>(c)))
                joinNext = false;
            ++i;
        }
    }
    return literals;
}

// Resource name -> the first source file that writes it.
std::map<QString, QString> namedResources()
{
    std::map<QString, QString> names;
    const QString root = QStringLiteral(ZM_SOURCE_DIR "/");
    const QRegularExpression uiIcon(QStringLiteral(">(:/[^<]+)<"));
    for (const QString& folder : programFolders()) {
        QDirIterator files(root + folder, {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (otherFlavour(path))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            const QString relative = path.mid(root.size());
            QStringList found;
            if (path.endsWith(QLatin1String(".ui"))) {
                for (auto match = uiIcon.globalMatch(QString::fromUtf8(text)); match.hasNext();)
                    found << match.next().captured(1);
            } else {
                for (const QByteArray& literal : stringLiterals(text))
                    found << QString::fromUtf8(literal);
            }
            for (QString name : found) {
                if (name.startsWith(QLatin1String("qrc:/")))
                    name.remove(0, 3);
                if (name.startsWith(QLatin1String(":/")))
                    names.emplace(name, relative);
            }
        }
    }
    return names;
}

bool isPicture(const QString& name)
{
    static const std::set<QString> suffixes = {"png", "svg", "jpg", "gif", "ico", "bmp"};
    return suffixes.count(QFileInfo(name).suffix().toLower()) > 0;
}

// Why a name does not resolve; empty when it does. "%1" stands for a numbered series, whose
// first member must exist; a name ending in "/" is a folder that other code completes.
QString fault(QString name)
{
    name.replace(QLatin1String("%1"), QLatin1String("1"));
    if (name.endsWith(QLatin1Char('/')))
        return QFileInfo(name).isDir() ? QString() : QStringLiteral("no such folder");
    if (!QFile::exists(name))
        return QStringLiteral("not in the program's resources");
    if (isPicture(name) && QImageReader(name).read().isNull())
        return QStringLiteral("does not load as a picture");
    return QString();
}

TEST(ProgramPictures, EveryResourceNameTheSourcesWriteResolvesInTheProgram)
{
    registerProgramBundles();
#if defined(ZM_PICTURES_IDE)
    ASSERT_NE(MainWindow::staticMetaObject.className(), nullptr);
#else
    // Held in a volatile so that the program's library is linked and loaded.
    int (*volatile run)(int&, char**) = &zm_rtm::RunRuntime;
    ASSERT_NE(run, nullptr);
#endif
    const std::map<QString, QString> names = namedResources();
    // A scan that finds next to nothing has lost the sources.
    ASSERT_GT(names.size(), 5u);
    int missing = 0;
    for (const auto& [name, file] : names) {
        const QString why = fault(name);
        if (!why.isEmpty()) {
            ++missing;
            ADD_FAILURE() << name.toStdString() << " (" << file.toStdString()
                          << "): " << why.toStdString();
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(ProgramPictures, TheScanJoinsLiteralsDecodesEscapesAndSkipsComments)
{
    const QByteArray source = "// \":/Commented/out.png\"\n"
                              "/* \":/Also/out.png\" */ const char* a = \":/Items/\\xd0\\xba\"\n"
                              "    \"\\u0434.png\"; char q = '\"'; f(\":/One\", \":/Two\");";
    const QList<QByteArray> literals = stringLiterals(source);
    ASSERT_EQ(literals.size(), 3);
    EXPECT_EQ(QString::fromUtf8(literals[0]), QString::fromUtf8(":/Items/кд.png"));
    EXPECT_EQ(literals[1], ":/One");
    EXPECT_EQ(literals[2], ":/Two");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
