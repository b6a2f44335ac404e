// The trend chart as a drop target on the editor's real scene and undo stack: which drags it
// takes, the menu of its fields and curves, binding a dropped variable to a field or a curve as
// one undo step with both halves of the link, and the converter text of a text field.

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QMimeData>

namespace zm_test {
namespace {

using ChartElement = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;

// The dimension comes from the caller and not from the element, so a test can drag the same
// variable as dtINT or dtREAL. The record also carries the element's raw address beside its id,
// and the forged records further down change one of the two.
QByteArray recordOf(ZMCoreBaseElement* element, CZMDataDimension dimension = dtINT)
{
    ZMMimeData record;
    record.Element = element;
    record.Id = element->GetID();
    record.ParentId = element->GetParentID();
    record.Dimension = dimension;
    record.SetName(element->GetName());
    return record.ToBytes();
}

// Each test gets a screen with one chart, made from item type 2700, and one variable named Level.
// The helpers follow a real drag in order: enter() delivers the data and keeps it, drop() delivers
// the same data again and reads the menu, entry() finds an action, and bind() runs all three and
// triggers it.
class ChartDropsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<EditedScreen>();
        m_pItem = m_pScreen->Place<ZMGraphicsGeneralWidgetItem>(2700);
        m_pWidget = dynamic_cast<ZMGraphicsChartWidget*>(m_pItem->graphicsWidget());
        ASSERT_NE(m_pWidget, nullptr);
        m_pElement = dynamic_cast<ChartElement*>(m_pItem->getHolder());
        ASSERT_NE(m_pElement, nullptr);
        m_pVariable = m_pScreen->AddVariable(QStringLiteral("Level"));
    }
    void TearDown() override
    {
        // The menu is fetched through the widget, so this has to happen before the screen is reset
        // below.
        if (m_pWidget->dropMenu() != nullptr)
            delete m_pWidget->dropMenu();
        // The reverse of SetUp: the screen was built on what CoreTest prepared, so it goes before
        // the base class tears that down.
        m_pScreen.reset();
        CoreTest::TearDown();
    }

    ZMChartSettings& settings() { return m_pElement->GetSettings(); }
    // Looks the curve up afresh on each call, so it still gives the current object after an undo
    // or redo. The index is not checked; a new chart has one curve, so only 0 is valid until a
    // test adds more.
    ZMCurveSettings& curve(int i)
    {
        return *settings().GetCurvesContainer()->GetCurvesSettings()[i];
    }

    // A drag enter with data under format; true when the chart took it.
    bool enter(const QString& format, const QByteArray& data)
    {
        // Kept in the fixture because the events hold only a pointer to the data, and drop() needs
        // the same data after this method has returned.
        m_Data = std::make_unique<QMimeData>();
        m_Data->setData(format, data);
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, m_Data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        // The event starts out accepted, so a false result means that it was refused during
        // delivery.
        event.setAccepted(true);
        QCoreApplication::sendEvent(m_pWidget, &event);
        return event.isAccepted();
    }
    // Drops what the last enter carried; the entries of the menu's one submenu.
    QList<QAction*> drop()
    {
        // An empty list stands for no menu as well as for a menu of an unexpected shape, that is,
        // anything but one action with a submenu. A test that needs to tell them apart checks
        // dropMenu() for null too.
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, m_Data.get(), Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_pWidget, &event);
        QMenu* menu = m_pWidget->dropMenu();
        if (menu == nullptr || menu->actions().size() != 1 || !menu->actions()[0]->menu())
            return {};
        return menu->actions()[0]->menu()->actions();
    }
    // The entry called name of the drop menu, looked for in the "Curves" submenu too.
    QAction* entry(const QList<QAction*>& actions, const QString& name)
    {
        // Searches depth first. "Curve 1" is not among the outer entries, so the search goes on
        // into the submenu of "Curves" and returns the action found there; null means that no
        // level has the name.
        for (QAction* action : actions) {
            if (action->text() == name)
                return action;
            if (action->menu() != nullptr)
                if (QAction* inner = entry(action->menu()->actions(), name))
                    return inner;
        }
        return nullptr;
    }
    // Binds through the driver tag format whatever the source is. A failed ASSERT leaves only this
    // helper, so the calling test goes on with its own checks.
    void bind(ZMCoreBaseElement* source, const QString& name, CZMDataDimension dimension = dtINT)
    {
        ASSERT_TRUE(enter(QLatin1String(zm_mime::kDriverTag), recordOf(source, dimension)));
        QAction* action = entry(drop(), name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }
    // Returns a copy of the records, so a test has to call it again after each bind, undo or redo
    // to see the new state.
    static QList<LinkRecord> sourceLinks(ZMCoreBaseElement* source)
    {
        return dynamic_cast<IZMCoreElementLinksInterface*>(source)->GetLinks().GetLinkRecords();
    }

    std::unique_ptr<EditedScreen> m_pScreen;
    ZMGraphicsGeneralWidgetItem* m_pItem = nullptr;
    ZMGraphicsChartWidget* m_pWidget = nullptr;
    ChartElement* m_pElement = nullptr;
    ZMCoreScreenElement_Variable* m_pVariable = nullptr;
    std::unique_ptr<QMimeData> m_Data;
};

TEST_F(ChartDropsTest, TakesBindableDragsOfItsOwnProjectOnly)
{
    const QByteArray own = recordOf(m_pVariable);
    // This variable goes under the parent of the chart's screen. The project knows it, but it is
    // not the chart screen's own, so the table expects it to be refused as a screen variable and
    // taken as a driver tag.
    ZMCoreBaseElement* elsewhere =
        m_pScreen->AddVariable(QStringLiteral("Other"), m_pScreen->m_Project.Screen()->GetParent());
    // Two records, each wrong in one half: forged keeps the true id with an address that must not
    // be read, and unknown keeps the true address with an id that has no element. Refusing both
    // takes a check of the address and the id together.
    ZMMimeData forged = *ZMMimeData::FromBytes(own);
    forged.Element = reinterpret_cast<ZMCoreBaseElement*>(quintptr(0x10));
    ZMMimeData unknown = *ZMMimeData::FromBytes(own);
    unknown.Id = 987654;

    // The same valid record is sent under several formats, so the format alone decides those rows.
    // The rows with a cut record and with one extra byte keep a good format, which shows that the
    // length has to match exactly.
    const struct
    {
        const char* format;
        QByteArray data;
        bool taken;
    } cases[] = {
        {zm_mime::kScreenVariable, own, true},
        {zm_mime::kScreenVariable, recordOf(elsewhere), false}, // another screen's variable
        {zm_mime::kDriverTag, recordOf(elsewhere), true},
        {zm_mime::kProgramStVariable, own, true},
        {zm_mime::kProgramFbdVariable, own, true},
        {zm_mime::kProgramVariable, own, true},
        {zm_mime::kScreen, own, false},
        {"text/plain", own, false},
        {zm_mime::kDriverTag, own.left(607), false},
        {zm_mime::kDriverTag, own + QByteArray(1, '\0'), false},
        // Another process's addresses, or an id the project does not know: never followed.
        {zm_mime::kDriverTag, forged.ToBytes(), false},
        {zm_mime::kDriverTag, unknown.ToBytes(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enter(QLatin1String(c.format), c.data), c.taken) << c.format;

    // The drop checks again: the element may have gone while the drag was under way.
    ASSERT_TRUE(enter(QLatin1String(zm_mime::kDriverTag), own));
    // m_Data still holds the address and id of the removed variable, so the drop has to look the
    // element up again before using it.
    m_pScreen->m_Project.Screen()->Remove(m_pVariable);
    EXPECT_TRUE(drop().isEmpty());
    EXPECT_EQ(m_pWidget->dropMenu(), nullptr);
}

TEST_F(ChartDropsTest, TheMenuOffersTheFieldsAndThenTheCurves)
{
    auto& curves = settings().GetCurvesContainer()->GetCurvesSettings();
    // Appended straight to the settings and before the drop, because the expected menu lists the
    // curves present at that time. It joins the "Curve 1" that a new chart already has.
    curves << ZMCurveSettings_sp::create(1, settings().m_iBuffer, QStringLiteral("Flow"));
    ASSERT_TRUE(enter(QLatin1String(zm_mime::kScreenVariable), recordOf(m_pVariable)));
    const QList<QAction*> actions = drop();
    ASSERT_NE(m_pWidget->dropMenu(), nullptr);
    EXPECT_EQ(m_pWidget->dropMenu()->actions()[0]->text(),
              QStringLiteral("Associate \"Level\" with"));
    QStringList names;
    for (QAction* action : actions)
        names << action->text();
    // The order counts as well as the names: "Curves" comes last, which is why the next lines take
    // its submenu from actions.last().
    EXPECT_EQ(names, (QStringList{"Transparency", "Visibility", "Tooltip", "Curves"}));
    ASSERT_NE(actions.last()->menu(), nullptr);
    QStringList curveNames;
    for (QAction* action : actions.last()->menu()->actions())
        curveNames << action->text();
    EXPECT_EQ(curveNames, (QStringList{"Curve 1", "Flow"}));
}

TEST_F(ChartDropsTest, AFieldBindingIsOneUndoStepForBothHalves)
{
    bind(m_pVariable, QStringLiteral("Transparency"));
    // A copy of the list, so field keeps its values through the undo and can be compared with the
    // record that redo brings back.
    const QList<LinkRecord> records = settings().m_Transparency.GetLinkRecords();
    ASSERT_EQ(records.size(), 1);
    const LinkRecord field = records.first();
    EXPECT_EQ(field.self_id, m_pElement->GetID());
    EXPECT_EQ(field.external_id, m_pVariable->GetID());
    EXPECT_EQ(field.direction, tdIN);
    // The variable was dragged as dtINT, yet the link is dtDINT: the dimension follows the field,
    // and the far half below has the same one.
    EXPECT_EQ(field.dimension, dtDINT);
    EXPECT_EQ(field.subname, QStringLiteral("Transparency"));
    EXPECT_EQ(field.params, QStringLiteral("6;4;0;0;0;0=0"));
    // The mirror on the variable's side points the opposite way and has no converter text; the
    // params stay with the field's half.
    ASSERT_EQ(sourceLinks(m_pVariable).size(), 1);
    EXPECT_EQ(sourceLinks(m_pVariable).first().direction, tdOUT);
    EXPECT_EQ(sourceLinks(m_pVariable).first().dimension, dtDINT);
    EXPECT_TRUE(sourceLinks(m_pVariable).first().params.isEmpty());
    // One step has to cover both halves, or the single undo() below would leave a link on one side
    // only.
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.lastUndo()->category(), 9);
    EXPECT_TRUE(m_pItem->isSelected());

    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_FALSE(settings().m_Transparency.IsLinks());
    EXPECT_TRUE(sourceLinks(m_pVariable).isEmpty());
    ASSERT_TRUE(m_pScreen->m_Stack.redo());
    EXPECT_EQ(settings().m_Transparency.GetLinkRecords(), QList<LinkRecord>{field});
    EXPECT_EQ(sourceLinks(m_pVariable).size(), 1);
}

TEST_F(ChartDropsTest, ATextFieldsValueIsEscapedInItsConverterText)
{
    settings().setTooltip(QStringLiteral("a;b,c-d"));
    // The tooltip is set first because the converter text takes in the field's value at the time
    // of binding.
    bind(m_pVariable, QStringLiteral("Tooltip"));
    const QString params = settings().m_Tooltip.GetLinkRecords().first().params;
    // Raw, the ";" would give the text seven fields, which the converters refuse to read.
    ASSERT_TRUE(ZMConvertersHelper::IsParamsValid(params)) << params.toStdString();
    // In "a;b,c-d" the ";" becomes #semicolon#, the "," becomes #comma# and the "-" becomes
    // #dash#, so the ";" signs left in the text are separators and it splits into six fields.
    EXPECT_EQ(params, QStringLiteral("12;4;0;0;a#semicolon#b#comma#c#dash#d;0=0"));
    // Splitting the params gives the fifth field back still escaped.
    EXPECT_EQ(std::get<4>(ZMConvertersHelper::EncodeParams(params)),
              QStringLiteral("a#semicolon#b#comma#c#dash#d"));
}

TEST_F(ChartDropsTest, ACurveBindingIsOneUndoStepAndASecondVariableReplacesTheFirst)
{
    bind(m_pVariable, QStringLiteral("Curve 1"), dtREAL);
    ASSERT_EQ(curve(0).getLink()->GetLinkRecords().size(), 1);
    const LinkRecord first = curve(0).getLink()->GetLinkRecords().first();
    EXPECT_EQ(first.self_id, m_pElement->GetID());
    EXPECT_EQ(first.external_id, m_pVariable->GetID());
    EXPECT_EQ(first.direction, tdIN);
    // As with the fields, the link takes a dimension of its own: dragged as dtREAL, stored as
    // dtLREAL. Both go into the default params expected below.
    EXPECT_EQ(first.dimension, dtLREAL);
    EXPECT_EQ(first.subname, QStringLiteral("Curve 1 | Value"));
    EXPECT_EQ(first.params, ZMConvertersHelper::GetDefaultParams(
                                dtLREAL, dtREAL, ZMProcessing::No, QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0=0")));
    ASSERT_EQ(sourceLinks(m_pVariable).size(), 1);
    EXPECT_EQ(sourceLinks(m_pVariable).first().subname, QStringLiteral("Curve 1 | Value"));
    EXPECT_EQ(sourceLinks(m_pVariable).first().direction, tdOUT);
    EXPECT_EQ(m_pScreen->m_Stack.lastUndo()->category(), 10);

    // A curve holds one source. Binding Flow has to replace Level's record and also clear the
    // mirror on Level, or Level would still point at a curve that no longer reads it.
    ZMCoreBaseElement* second = m_pScreen->AddVariable(QStringLiteral("Flow"));
    bind(second, QStringLiteral("Curve 1"), dtREAL);
    ASSERT_EQ(curve(0).getLink()->GetLinkRecords().size(), 1);
    EXPECT_EQ(curve(0).getLink()->GetLinkRecords().first().external_id, second->GetID());
    EXPECT_TRUE(sourceLinks(m_pVariable).isEmpty());

    // Undoing the replacement moves four things at once: the curve's record and the mirrors of
    // both variables go back, and Flow ends up with no link.
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_EQ(curve(0).getLink()->GetLinkRecords(), QList<LinkRecord>{first});
    EXPECT_EQ(sourceLinks(m_pVariable).size(), 1);
    EXPECT_TRUE(sourceLinks(second).isEmpty());
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_FALSE(curve(0).getLink()->IsLinks());
    EXPECT_TRUE(sourceLinks(m_pVariable).isEmpty());
    // Two undos and one redo leave only the first binding in place, so the record has to equal the
    // one saved before Flow was bound.
    ASSERT_TRUE(m_pScreen->m_Stack.redo());
    EXPECT_EQ(curve(0).getLink()->GetLinkRecords(), QList<LinkRecord>{first});
}

TEST_F(ChartDropsTest, ASourceDeletedWhileTheMenuIsOpenIsNotBound)
{
    ASSERT_TRUE(enter(QLatin1String(zm_mime::kScreenVariable), recordOf(m_pVariable)));
    // Both actions are taken while the variable exists and triggered after its removal, so each
    // handler has to check the source when it runs and not when the menu was built.
    const QList<QAction*> actions = drop();
    QAction* field = entry(actions, QStringLiteral("Visibility"));
    QAction* curveEntry = entry(actions, QStringLiteral("Curve 1"));
    ASSERT_TRUE(field && curveEntry);
    m_pScreen->m_Project.Screen()->Remove(m_pVariable);
    field->trigger();
    curveEntry->trigger();
    // The count shows that a refused binding does not leave even an empty step on the undo stack.
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 0);
    EXPECT_FALSE(settings().m_Visibility.IsLinks());
    EXPECT_FALSE(curve(0).getLink()->IsLinks());
}

} // namespace
} // namespace zm_test
