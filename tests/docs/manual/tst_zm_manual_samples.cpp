// The manual's code samples are what the programs take: every <pre> of every page says by its
// class what it holds, and an ST sample goes, as the ST tab hands it over, through the
// program folder's own compiler, which must accept it. A <pre> of no known class fails, so a
// new page cannot show a sample nobody checks.

#include "zm_ide/editors/program_st/zm_program_st_compile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <utility>

namespace {

// A sample's text as the reader sees and copies it: markup dropped, the entities the pages use
// resolved ("&amp;" last, so "&amp;lt;" stays "&lt;").
QString shownText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        html.replace(QLatin1String(entity), QLatin1String(character));
    return html;
}

QString pageText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A command line names a program the build puts in the program folder ("build/bin/...").
std::string commandFault(const QString& sample)
{
    static const QString prefix = QStringLiteral("build/bin/");
    const QString program = sample.trimmed().section(QLatin1Char(' '), 0, 0);
    if (!program.startsWith(prefix))
        return "it does not start with a program of the build (\"build/bin/...\")";
    const QString installed = QStringLiteral(ZM_PROGRAM_DIR "/") + program.mid(prefix.size());
    if (!QFileInfo(installed).isExecutable())
        return "the build has no program " + installed.toStdString();
    return {};
}

std::string stFault(const QString& sample)
{
    QTemporaryDir temp;
    zm_st_compile::CompileRequest request;
    request.programDir = QStringLiteral(ZM_PROGRAM_DIR);
    request.tempDir = temp.path();
    request.source = sample;
    const zm_st_compile::CompileResult result = zm_st_compile::Compile(request);
    if (result.finished && result.exitCode == 0 && !result.code.isEmpty())
        return {};
    std::string fault = "the compiler refuses it";
    if (result.hasErrorPosition)
        fault += " at its line " + std::to_string(result.errorLine) + ", column " +
                 std::to_string(result.errorColumn);
    return fault + ":\n" + result.message.toStdString() + "\n" + result.resultText.toStdString();
}

// What a sample's class says it holds, and how it is checked; an empty fault is a pass.
struct SampleKind
{
    const char* className;
    std::string (*fault)(const QString& sample);
};

// An SQL query is read by the archive's database, which the manual's build does not run.
std::string notChecked(const QString&)
{
    return {};
}

const SampleKind kKinds[] = {
    {"st", stFault},
    {"command", commandFault},
    {"sql", notChecked},
};

const SampleKind* kindOf(const QString& attributes)
{
    static const QRegularExpression classAttribute(QStringLiteral("class=\"([^\"]*)\""));
    const QString name = classAttribute.match(attributes).captured(1);
    for (const SampleKind& kind : kKinds) {
        if (name == QLatin1String(kind.className))
            return &kind;
    }
    return nullptr;
}

TEST(ManualSamples, EverySampleIsClassifiedAndTheProgramsTakeIt)
{
    const QDir pages(QStringLiteral(ZM_SOURCE_DIR "/docs/manual/html"));
    const QStringList files = pages.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("st-language.html"))) << pages.path().toStdString();
    const QRegularExpression pre(QStringLiteral("<pre([^>]*)>(.*?)</pre>"),
                                 QRegularExpression::DotMatchesEverythingOption);
    for (const QString& file : files) {
        const QString html = pageText(pages.filePath(file));
        for (auto match = pre.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString sample = shownText(found.captured(2));
            const int line = html.left(found.capturedStart()).count(QLatin1Char('\n')) + 1;
            const std::string where =
                "docs/manual/html/" + file.toStdString() + ":" + std::to_string(line) + ": ";
            const SampleKind* kind = kindOf(found.captured(1));
            if (!kind) {
                ADD_FAILURE() << where
                              << "a <pre> of no known kind: mark it class=\"st\" for ST (the "
                                 "test compiles it), class=\"command\" for a command line of a "
                                 "built program, class=\"sql\" for a query; a fragment that "
                                 "does not compile alone is no <pre>";
                continue;
            }
            const std::string fault = kind->fault(sample);
            EXPECT_TRUE(fault.empty()) << where << fault << "\nThe sample:\n"
                                       << sample.toStdString();
        }
    }
}

} // namespace
