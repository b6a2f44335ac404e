// The runtime's cycle over the project that the development environment's drop test linked
// (tst_zm_program_variable_drops): the project variable Source, dropped on the ST program's
// input row, feeds a; the program computes c := a * 2; the project variable Result, dropped on
// the output row, follows c. Both drags therefore reach a running program.

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_value_links.h"
#include "tests/core/zm_runtime_cycle_test_support.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

IZMCoreDatableElement* named(ZMCoreBaseElement* element, const QString& name)
{
    if (element->GetName() == name)
        return dynamic_cast<IZMCoreDatableElement*>(element);
    for (const auto& child : element->GetChildren())
        if (IZMCoreDatableElement* found = named(child.get(), name))
            return found;
    return nullptr;
}

double valueOf(IZMCoreDatableElement* element)
{
    CZMData value;
    element->getData(value, true);
    return zm_values::ToNumber(value);
}

TEST(ProgramLinksInTheCycle, VariablesDroppedOnTheRowsFeedAndFollowTheProgram)
{
    const QString project = QStringLiteral(ZM_PROGRAM_LINKS_RTM_PROJECT);
    ASSERT_TRUE(QFile::exists(project)) << "written by tst_zm_program_variable_drops";
    ZMRuntimeCycleHarness harness;
    const QString interpreter = harness.Plugins().Path(QStringLiteral("zm_st_intrpr"));
    QFile::remove(interpreter);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/libzm_st_intrpr.so"), interpreter));
    ASSERT_TRUE(harness.Core().ZMOpen(project, false, nullptr))
        << harness.Core().GetLastSError().toStdString();

    IZMCoreDatableElement* source = nullptr;
    IZMCoreDatableElement* result = nullptr;
    for (const auto& top : *harness.Core().GetVariables()) {
        source = source ? source : named(top.get(), QStringLiteral("Source"));
        result = result ? result : named(top.get(), QStringLiteral("Result"));
    }
    ASSERT_TRUE(source && result);
    const auto outcome = harness.Run([&] { return valueOf(result) == 10; }, {}, 10000);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join('\n').toStdString();
    EXPECT_EQ(valueOf(source), 5);
    EXPECT_EQ(valueOf(result), 10);
}

} // namespace
