// A screen item whose half of a link names an element the project file does not hold (a hand
// edit, a bad copy) draws a value that never comes: the development environment's open tells it,
// whichever of the item's link fields, events or curves holds that half, and for a kind this build
// does not make, as it tells the variables'.

#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/izm_events_holder.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/base/zm_core_ide_services.h"
#include "core/link_fields/zm_events_link_types.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

namespace {

using namespace zm_test;

// An id no element of the project has.
constexpr long kMissing = 9999;

template <class S> S& settingsOf(ZMScreenBaseGraphicsItemElement* item)
{
    return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>&>(*item).GetSettings();
}

// The item's half of a link from field to far; the field's name is the link's.
template <class L>
QString linkField(L& field, const ZMScreenBaseGraphicsItemElement* item, long far)
{
    field.AddLink(item->GetID(), far, ZMLinkType::property, tdIN, L::LinkDimension, false,
                  field.getFieldName(), QString(), QString(), true);
    return field.getFieldName();
}

// A "Mouse Press" action "Pass Value" whose target is far: a button's write.
QString linkPassValue(ZMScreenBaseGraphicsItemElement* item, long far)
{
    ZMEventsContainer& events = *dynamic_cast<IZMEventsHolder&>(*item).EventsContainer();
    ZMEvent_sp action = CreateEventAction(ZMEventID::MousePress, ZMEventAction::PassValue);
    EXPECT_FALSE(action.isNull());
    events.GetNode(ZMEventNodeType::Event_Category, ZMEventID::MousePress)
        ->GetEvents()
        .append(action);
    for (const ZMEvent_sp& parameter : action->GetEvents()) {
        if (parameter->GetEventAction() != ZMEventAction::PassValue)
            continue;
        parameter->GetLinks().AddLink(item->GetID(), far, ZMLinkType::event_link, tdOUT, dtDINT,
                                      true, parameter->GetEventSubName(), QString(), QString(),
                                      false);
        return parameter->GetEventSubName();
    }
    ADD_FAILURE() << "no target parameter";
    return QString();
}

struct LinkKind
{
    const char* name;
    int typeId;
    // Links the item to far and gives the link's name.
    QString (*link)(ZMScreenBaseGraphicsItemElement* item, long far);
};

const LinkKind kKinds[] = {
    {"a number's value", 11,
     [](ZMScreenBaseGraphicsItemElement* item, long far) {
         return linkField(settingsOf<ZMTextSettings_Heading2>(item).m_Value, item, far);
     }},
    {"a figure's filling colour", 200,
     [](ZMScreenBaseGraphicsItemElement* item, long far) {
         return linkField(settingsOf<ZMFlatFiguresSettings>(item).m_FillingColor, item, far);
     }},
    {"a figure's visibility", 200,
     [](ZMScreenBaseGraphicsItemElement* item, long far) {
         return linkField(settingsOf<ZMFlatFiguresSettings>(item).m_Visibility, item, far);
     }},
    {"a button's write", 300, linkPassValue},
    {"a trend's curve", 2700,
     [](ZMScreenBaseGraphicsItemElement* item, long far) {
         auto& chart = dynamic_cast<ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>&>(*item);
         ZMLinkDouble& curve =
             *chart.GetSettings().GetCurvesContainer()->GetCurvesSettings().front()->getLink();
         curve.AddLink(item->GetID(), far, ZMLinkType::property, tdIN, dtLREAL, false,
                       QStringLiteral("Curve"), QString(), QString(), true);
         return QStringLiteral("Curve");
     }},
    // A kind this build does not make keeps its stored links as they came.
    {"a kind this build does not make", 99999,
     [](ZMScreenBaseGraphicsItemElement* item, long far) {
         EXPECT_NE(dynamic_cast<ZMScreenPlaceholderItemElement*>(item), nullptr);
         ptree node;
         item->Save(node, std::string());
         ptree& row = node.add("property", "");
         row.put("<xmlattr>.name", "value");
         row.put("<xmlattr>.value", "0");
         ZMLinkDouble field(0.0, QStringLiteral("Value"));
         linkField(field, item, far);
         field.SaveLink(row, std::string());
         item->Load(node, std::string());
         return field.getFieldName();
     }},
};

class ScreenItemMissingLinksTest : public ItemSettingsTest
{
protected:
    void TearDown() override
    {
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        ItemSettingsTest::TearDown();
    }
    // The warnings of opening file.
    QStringList opened(const QString& file)
    {
        QStringList warnings;
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
        const auto core = reopen(file);
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        return warnings;
    }
};

TEST_F(ScreenItemMissingLinksTest, AnItemLinkedToAnElementTheFileDoesNotHoldIsToldAtTheOpen)
{
    for (const LinkKind& kind : kKinds) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (held ? ", far end held" : ", far end missing"));
            const QString file = m_Dir.filePath(QStringLiteral("items.zm_scada_prj"));
            long id = 0;
            QString link;
            ZMCoreIDContainer::releaseInstance();
            {
                ItemProject project;
                ZMScreenBaseGraphicsItemElement* item = project.Add(kind.typeId);
                item->SetName(QStringLiteral("Tank"));
                id = item->GetID();
                link = kind.link(item, held ? project.Screen()->GetID() : kMissing);
                ASSERT_TRUE(project.Save(file));
            }
            QStringList expected;
            if (!held)
                expected << QStringLiteral(
                                "The file \"%1\" holds links to elements it does not hold, which "
                                "carry no value (1 in all): \"Tank\" (id %2), link \"%3\" to id "
                                "%4. Link them again in the elements' connections, or open "
                                "another copy of the project.")
                                .arg(file)
                                .arg(id)
                                .arg(link)
                                .arg(kMissing);
            EXPECT_EQ(opened(file), expected);
        }
    }
}

} // namespace
