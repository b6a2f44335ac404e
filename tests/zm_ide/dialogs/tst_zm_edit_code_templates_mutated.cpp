// The code templates file read back from damaged copies of a real one, and from what may stand at
// its name instead of a file: every read ends soon and either refuses or gives named templates.

#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"

#include "tests/zm_fuzz_mutations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

using namespace zm_test;

// Writes a valid file with the dialog's own writer and returns its bytes, so the damage starts
// from what the program really saves. The checks are EXPECT, because gtest's ASSERT macros need a
// function that returns void.
QByteArray seedTemplates(const QString& path)
{
    // The texts hold line breaks, a tab, bytes beyond ASCII, an empty string and the characters <,
    // &, > and quotes, which markup has to escape.
    const QList<ZMCodeTemplate> written{
        {"IF", "condition", "IF | THEN\n\tx := 1;\nEND_IF;"},
        {"FOR", "\xd0\x9f\xd1\x80\xd0\xb8", "FOR i := 0 TO 10 DO\n\t|\nEND_FOR;"},
        {"cmp", "", "a;r;b <&> \"q\""},
    };
    EXPECT_TRUE(zm_ide::WriteCodeTemplates(path, written));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(CodeTemplatesMutated, EveryDamagedCopyIsRefusedOrGivesNamedTemplates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
    const QByteArray seed = seedTemplates(path);
    ASSERT_TRUE(seed.contains("FOR i")) << seed.toStdString();
    const quint32 generatorSeed = fuzzSeed();
    ZMFileMutator mutator(generatorSeed);
    const int cases = fuzzCases(300);
    ZMSlowestCase slowest;
    // Each case damages the intact seed again, so damage does not pile up and a failure depends on
    // its own mutation only.
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const QByteArray text = mutator.Mutate(seed, what);
        const std::string trace = fuzzTrace(generatorSeed, i, what);
        {
            // The inner block closes the file before the read; otherwise part of the text could
            // still sit in the buffer.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        QList<ZMCodeTemplate> read;
        QElapsedTimer timer;
        timer.start();
        const bool taken = zm_ide::ReadCodeTemplates(path, read);
        slowest.Note(timer.elapsed(), trace);
        for (const ZMCodeTemplate& t : read)
            EXPECT_FALSE(t.name.isEmpty()) << trace;
        // A refused read must leave the list empty, not holding the templates read before the
        // damage.
        if (!taken) {
            EXPECT_TRUE(read.isEmpty()) << trace;
        }
        // EXPECT does not leave the loop, so it stops here and the first failing case is the last
        // one reported.
        if (testing::Test::HasFailure())
            break;
    }
}

// A pipe, a directory or a link at the file's name is refused at once: never read through,
// never waited on.
TEST(CodeTemplatesMutated, WhatStandsAtTheNameInsteadOfAFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.st"));
    // The link's target is a file the reader would take, so a refusal can only be due to the link.
    seedTemplates(elsewhere);
    const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
    const struct
    {
        const char* name;
        std::function<bool()> plant;
    } cases[] = {
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"directory", [&] { return QDir().mkdir(path); }},
        {"symbolic link", [&] { return QFile::link(elsewhere, path); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.plant()) << c.name;
        QList<ZMCodeTemplate> read;
        EXPECT_FALSE(zm_ide::ReadCodeTemplates(path, read)) << c.name;
        EXPECT_TRUE(read.isEmpty()) << c.name;
        // The name must be free again before the next plant, since mkfifo, mkdir and link fail on
        // an existing name. isDir follows the link, but its target is a plain file, so remove
        // takes away the link itself.
        ASSERT_TRUE(QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path)) << c.name;
    }
}

} // namespace
