// The runtime reads system variables and filters from the exported project through the same
// classes: the factory of the runtime's library makes them, they read their stored fields, and a
// filter there never refuses its deletion (the runtime deletes nothing and has no driver query).

#include "core/elements/zm_core_filter_element.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each element is made by the factory and loaded from a small piece of XML, then cast to its
// concrete class and asked for what it read. The helper does the making and loading; the test
// keeps the owning pointers alive while it works with borrowed ones.
class RuntimeElementsTest : public zm_test::CoreTest
{
protected:
    static std::unique_ptr<ZMCoreBaseElement> read(ZMElementType type, const char* xml)
    {
        // The id is derived from the type number, so the four kinds read by the test get four
        // different ids.
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, type, 10 + static_cast<int>(type), QStringLiteral("E"), -1, QString(), false));
        // The property is wrapped in a root node, and Load gets that node, so the property is its
        // direct child.
        element->Load(zm_test::fromXml(std::string("<n>") + xml + "</n>").get_child("n"),
                      std::string());
        return element;
    }
};

TEST_F(RuntimeElementsTest, TheRuntimeMakesAndReadsTheKindsAndFiltersNeverRefuse)
{
    const auto system =
        read(ZMElementType::Sys_Var_System, R"(<property name="parameter" value="2"/>)");
    const auto day =
        read(ZMElementType::Sys_Var_DateTime, R"(<property name="parameter" value="6"/>)");
    const auto message =
        read(ZMElementType::Sys_Var_Message, R"(<property name="message_log_index" value="41"/>)");
    const auto filter = read(ZMElementType::Filter, R"(<property name="filter_usage" value="1"/>)");

    // These pointers borrow from the owners above and are null if the factory made another class,
    // so all four are checked before use.
    auto* cycle = dynamic_cast<ZMCoreSystemVariableSystemElement*>(system.get());
    auto* weekday = dynamic_cast<ZMCoreSystemVariableDateTimeElement*>(day.get());
    auto* log = dynamic_cast<ZMCoreSystemMessageVariableElement*>(message.get());
    auto* smooth = dynamic_cast<ZMCoreFilterElement*>(filter.get());
    ASSERT_TRUE(cycle && weekday && log && smooth);
    // The stored parameter is an index into the element's own list: 2 selects the cycle counter
    // here, and 6 the day of the week below.
    EXPECT_EQ(cycle->ParametersList().at(cycle->Parameter()), QStringLiteral("The cycle counter"));
    EXPECT_EQ(weekday->ParametersList().at(weekday->Parameter()),
              QStringLiteral("The day of the week"));
    EXPECT_TRUE(log->isSuchMessageLog(41));
    EXPECT_EQ(smooth->GetSettings().getUsage(), 1);

    // A known text is set first, so a reason written in spite of the permission would show.
    QString reason = QStringLiteral("untouched");
    EXPECT_TRUE(smooth->EnableDeleteElement(nullptr, reason));
    EXPECT_EQ(reason, QStringLiteral("untouched"));
}

} // namespace
