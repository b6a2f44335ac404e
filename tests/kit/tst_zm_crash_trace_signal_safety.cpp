// The crash handler in a process whose heap can no longer be used: this program puts its own
// allocator in front of the C library's, and the crashing child forbids it before the fault, so
// any allocation inside the handler ends the child with status 42 instead of the report and 3.
// (Built without the sanitizers, which bring their own allocator.)

#include "kit/zm_crash_trace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstddef>

#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

volatile sig_atomic_t g_heapForbidden = 0;

void refuse()
{
    if (g_heapForbidden)
        _exit(42);
}

} // namespace

extern "C" {
void* malloc(std::size_t size)
{
    refuse();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    refuse();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size)
{
    refuse();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    refuse();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    refuse();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    refuse();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;
}
void free(void* pointer)
{
    refuse();
    __libc_free(pointer);
}
}

namespace {

void crashWithoutHeap(const std::string& programDir, int signum)
{
    BackTrace trace(programDir, nullptr);
    g_heapForbidden = 1;
    if (signum == SIGABRT)
        abort();
    raise(signum);
}

TEST(CrashTraceSignalSafetyDeathTest, TheReportNeedsNoHeap)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    for (int signum : {SIGSEGV, SIGABRT}) {
        QTemporaryDir dir;
        const std::string programDir = dir.path().toStdString();
        EXPECT_EXIT(crashWithoutHeap(programDir, signum), ::testing::ExitedWithCode(3),
                    "----- Stack_Back_Trace: -----\n  .+\n---------------------------\n")
            << signum;
        const QStringList files = QDir(dir.path() + "/LOG").entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << signum;
        QFile file(dir.path() + "/LOG/" + files.first());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(report.startsWith(QStringLiteral("crash signal signum=%1\n").arg(signum)));
        EXPECT_TRUE(report.contains(QStringLiteral("libc.so.6 : "))) << report.toStdString();
        EXPECT_TRUE(report.endsWith(QStringLiteral("---------------------------\n")));
    }
}

} // namespace
