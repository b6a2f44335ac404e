// Golden programs: each folder under tests/data/st/ holds a source "st_in" and the files a
// compilation with all options must produce, byte for byte: the code "st_out", its places
// "st_out.lines", the listing, result and error files, the standard output and the exit code. A
// file that is missing from the folder must not be produced. ZM_ST_REGENERATE=1 writes the current
// output instead.

#include "tests/stcmp/zm_st_cmp_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zm_st_test;

const QStringList kAllOptions = {"-l", "-m", "-i", "-n", "-r", "-e"};

QString GoldenRoot()
{
    return QStringLiteral(ZM_TEST_DATA_DIR "/st");
}

std::vector<std::string> GoldenCases()
{
    QStringList cases = QDir(GoldenRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    cases.sort();
    std::vector<std::string> names;
    for (const QString& name : cases)
        names.push_back(name.toStdString());
    return names;
}

class GoldenTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(GoldenTest, ProducesTheExpectedFiles)
{
    const QString folder = GoldenRoot() + '/' + QString::fromStdString(GetParam());
    const QByteArray source = ReadAll(folder + "/st_in");
    ASSERT_FALSE(source.isEmpty()) << folder.toStdString();
    QStringList options = kAllOptions;
    if (QFile::exists(folder + "/options"))
        options = QString::fromUtf8(ReadAll(folder + "/options")).simplified().split(' ');

    QTemporaryDir work;
    const CompileResult result = CompileIn(work.path(), source, options);
    const struct
    {
        const char* file;
        bool exists;
        QByteArray content;
    } produced[] = {
        {"st_out", result.codeExists, result.code},
        {"st_out.lines", result.placesExist, result.places},
        {"st_out.lst", QFile::exists(work.path() + "/st_out.lst"), result.lst},
        {"st_out.res", QFile::exists(work.path() + "/st_out.res"), result.res},
        {"st_out.err", QFile::exists(work.path() + "/st_out.err"), result.err},
        {"stdout", true, result.console},
        {"exit_code", true, QByteArray::number(result.exitCode) + '\n'},
    };
    const bool regenerate = qEnvironmentVariableIntValue("ZM_ST_REGENERATE") == 1;
    for (const auto& file : produced) {
        const QString expectedPath = folder + '/' + file.file;
        if (regenerate) {
            if (file.exists)
                WriteAll(expectedPath, file.content);
            else
                QFile::remove(expectedPath);
            continue;
        }
        EXPECT_EQ(QFile::exists(expectedPath), file.exists) << file.file;
        if (file.exists) {
            EXPECT_EQ(ReadAll(expectedPath).toStdString(), file.content.toStdString())
                << GetParam() << '/' << file.file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(St, GoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
