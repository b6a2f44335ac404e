// The widget element template in the runtime, on the event-log widget: its read stage binds the
// registered fields, event links included, and passes one repaint request to the widget when a
// field changed; init and write reach only the settings' own hooks, never the item.

#include "core/base/zm_core_widget_settings_item_element.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"
#include "zm_common/values/zm_converters_helper.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

using T = ZMElementType;

// Makes sure a QApplication exists before a test builds a QWidget. An application that is already
// there is kept, and one made here is not deleted, so later tests in the process share it.
void ensureApplication()
{
    // Static because QApplication keeps a reference to argc and uses argv for as long as it lives,
    // which is past the return of this function.
    static int argc = 1;
    static char name[] = "tst_zm_core_widget_settings_item_element_rtm";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// Stands in for the event-log widget and counts the repaint requests that reach safeUpdate,
// ignoring their payload.
class RecordingWidget : public QWidget, public IZMGraphicsWidget
{
public:
    void setHolder(ZMScreenBaseGraphicsItemElement*) override {}
    void init() override {}
    void safeUpdate(std::any) override { ++requests; }
    ZMEventsContainer* GetEventsContainer() override { return nullptr; }
    double GetOpacityValue() const override { return 1.0; }
    int requests = 0;
};

using Element = ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>;

// Releases both id singletons before and after each test, so ids registered by one test do not
// carry over to the next.
class WidgetTemplateRtmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        release();
    }
    void TearDown() override { release(); }
    static void release() { ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer>::release(); }
};

TEST_F(WidgetTemplateRtmTest, ReadBindsEventLinksTooAndPassesOneRequestToTheWidget)
{
    // Declared before the widget element, so it is destroyed after it; the links below refer to it
    // by id.
    std::unique_ptr<ZMCoreBaseElement> far(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Channel, 0, QString()));
    dynamic_cast<IZMCoreDatableElement*>(far.get())->setData(CZMData(dtLREAL, zmdtValue, 7), true,
                                                             false, true);
    std::unique_ptr<ZMCoreBaseElement> made(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, T::Screen_Graphics_Item, 2600, QString()));
    // A borrowed pointer: made keeps ownership. The cast also checks that the factory builds this
    // template for type 2600.
    auto* element = dynamic_cast<Element*>(made.get());
    ASSERT_NE(element, nullptr);
    ZMProtocolSettings& settings = element->GetSettings();

    // Appends an incoming link from the channel to a field. The comparison is value >= 5, and both
    // outcomes map to the same result: the channel's 7 gives 1, hence "40" for the transparency,
    // and 0 would give "40" too.
    const auto link = [&](auto& field, const QString& result, bool event) {
        LinkRecord record;
        record.self_id = element->GetID();
        record.external_id = far->GetID();
        record.direction = tdIN;
        record.is_event = event;
        record.link_type = event ? ZMLinkType::event_link : ZMLinkType::property;
        record.params = ZMConvertersHelper::GetDefaultParams(
            dtLREAL, dtLREAL, ZMProcessing::ValueMoreOrEqualConst, QStringLiteral("5"), QString(),
            QStringLiteral("1=%1,0=%1").arg(result));
        field.GetLinkRecords().append(record);
    };
    link(settings.m_Transparency, QStringLiteral("40"), true);
    link(settings.m_Tooltip, QStringLiteral("hot"), false);
    // Both start values differ from the link results, so the first read changes two fields (0 to
    // 40, empty to "hot") and must still send a single request.
    settings.setTransparency(0);
    settings.setTooltip(QString());

    auto* widget = new RecordingWidget;
    ZMGraphicsGeneralWidgetItem item(widget, 2600, 100, 100);
    element->SetGraphicsElement(&item);
    element->DoThreadInit(nullptr, -1, -1);
    element->DoThreadStart(nullptr, -1, -1);
    element->DoThreadRead(nullptr);
    EXPECT_EQ(settings.Transparency(), 40);
    EXPECT_EQ(settings.Tooltip(), QStringLiteral("hot"));
    EXPECT_EQ(widget->requests, 1);

    // Nothing changed: no request.
    element->DoThreadRead(nullptr);
    element->DoThreadWrite(nullptr);
    element->DoThreadStop(nullptr, -1, -1);
    EXPECT_EQ(widget->requests, 1);
    // The widget does not turn.
    ZMRotationSettings shown;
    shown.m_bValid = true;
    item.GetRotationSettings(shown);
    EXPECT_FALSE(shown != ZMRotationSettings());
    // The item is a local declared after the element's owner and is destroyed first, so it is
    // detached here while both still exist.
    element->SetGraphicsElement(nullptr);
}

} // namespace
