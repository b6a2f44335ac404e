// The drop-target item template on the editor's real scene and undo stack: which drags an item
// takes, binding a dropped variable to a chosen field as one undo step with both halves of the
// link, the links menu's converter texts and the tool tips. The rectangle item stands for every
// instance.

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QAction>
#include <QMimeData>

namespace zm_test {
namespace {

using Rect = ZMRectangleGraphicsItem;
// The field's name as the program shows it; the same text serves as the drop menu entry, the
// link's subname and the links menu entry, so the tests match on it in all three places.
const QString kFillColour = QStringLiteral("Filling | Color");

// Builds the bytes a drag of this element carries. The record holds the element's raw address
// beside its id and parent id, so it means something only while that element lives in this
// process. The dimension is the caller's choice and need not match the element's own.
QByteArray recordOf(ZMCoreBaseElement* element, CZMDataDimension dimension = dtINT)
{
    ZMMimeData record;
    record.Element = element;
    record.Id = element->GetID();
    record.ParentId = element->GetParentID();
    record.Direction = 3;
    record.Dimension = dimension;
    record.SetName(element->GetName());
    return record.ToBytes();
}

// Each test starts from one screen holding one rectangle and one variable. A binding runs through
// enter(), drop() and a triggered action, and its two halves are then read back with fieldLinks()
// and sourceLinks().
class DropsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<EditedScreen>();
        m_pItem = m_pScreen->Place<Rect>(200);
        m_pVariable = m_pScreen->AddVariable(QStringLiteral("Level"));
    }
    void TearDown() override
    {
        // The screen goes before the base class tears down, the reverse of SetUp. It takes the
        // item and the variable with it, so m_pItem and m_pVariable must not be used after this
        // line.
        m_pScreen.reset();
        CoreTest::TearDown();
    }

    // Sends a drag enter with the data under format; true when the item took it.
    bool enter(const QString& format, const QByteArray& data)
    {
        // Kept in a member because a drag event does not own its mime data, and drop() sends the
        // same data again after this function has returned.
        m_Data = std::make_unique<QMimeData>();
        m_Data->setData(format, data);
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragEnter);
        event.setMimeData(m_Data.get());
        // The event starts out accepted, so a false result comes from a refusal and not from the
        // event's initial state.
        event.setAccepted(true);
        sendTo(&event);
        return event.isAccepted();
    }
    // Drops what the last enter carried; returns the drop menu's field actions.
    QList<QAction*> drop()
    {
        // Needs an earlier enter(), whose data it reuses without checking it again. That gap
        // between the two events lets a test change the project in the middle of a drag.
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
        event.setMimeData(m_Data.get());
        sendTo(&event);
        QMenu* menu = m_pItem->dropMenu();
        // The expected shape is a single top entry with the fields in its submenu. Any other
        // shape, or no menu at all after a refused drop, gives an empty list.
        if (menu == nullptr || menu->actions().size() != 1 || !menu->actions()[0]->menu())
            return {};
        return menu->actions()[0]->menu()->actions();
    }
    // Drops the variable and picks the field called name from the drop menu.
    void bind(ZMCoreBaseElement* source, const QString& name, CZMDataDimension dimension = dtINT)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and
        // its later expectations fail as well.
        ASSERT_TRUE(enter(QLatin1String(zm_mime::kScreenVariable), recordOf(source, dimension)));
        for (QAction* action : drop())
            if (action->text() == name) {
                // Triggering runs the action's handler directly, with no pointer input; the menu
                // is then closed by hand because no click has done it.
                action->trigger();
                m_pItem->dropMenu()->close();
                return;
            }
        // Reached when no action bore the name, including when the drop gave no menu.
        FAIL() << "no field " << name.toStdString();
    }
    void sendTo(QGraphicsSceneDragDropEvent* event)
    {
        // Straight to the item: the scene would deliver the drag to the item under the pointer.
        m_pScreen->m_pScene->sendEvent(m_pItem, event);
    }

    // The item's half of a link, for the filling colour field alone; tests of other fields read
    // the settings themselves.
    QList<LinkRecord> fieldLinks()
    {
        return m_pScreen->SettingsOf<ZMFlatFiguresSettings>(m_pItem)
            .m_FillingColor.GetLinkRecords();
    }
    // The variable's half of the link. The source must implement the links interface, as the cast
    // result is used straight away.
    QList<LinkRecord> sourceLinks(ZMCoreBaseElement* source)
    {
        return dynamic_cast<IZMCoreElementLinksInterface*>(source)->GetLinks().GetLinkRecords();
    }

    std::unique_ptr<EditedScreen> m_pScreen;
    // Borrowed from the scene. A test may point it at another item, and enter(), drop() and
    // sendTo() then address that one.
    Rect* m_pItem = nullptr;
    ZMCoreScreenElement_Variable* m_pVariable = nullptr;
    std::unique_ptr<QMimeData> m_Data;
};

TEST_F(DropsTest, TakesBindableDragsOfTheOpenProjectOnly)
{
    const QByteArray own = recordOf(m_pVariable);
    // Placed under the screen's parent instead of the screen, so its record differs from the first
    // in the parent id that decides the screen variable case.
    ZMCoreBaseElement* elsewhere =
        m_pScreen->AddVariable(QStringLiteral("Other"), m_pScreen->m_Project.Screen()->GetParent());
    const QByteArray foreign = recordOf(elsewhere);

    EXPECT_TRUE(enter(QLatin1String(zm_mime::kScreenVariable), own));
    // A screen variable of another screen is not offered; tags and variables go anywhere.
    EXPECT_FALSE(enter(QLatin1String(zm_mime::kScreenVariable), foreign));
    // The bytes are the ones just refused as a screen variable; the format alone makes them
    // acceptable here.
    for (const char* format : {zm_mime::kDriverTag, zm_mime::kProgramStVariable,
                               zm_mime::kProgramFbdVariable, zm_mime::kProgramVariable})
        EXPECT_TRUE(enter(QLatin1String(format), foreign)) << format;
    // Here the record is the one accepted above, so the refusal is down to the format.
    for (const char* format : {zm_mime::kScreen, zm_mime::kScreenElementProperty,
                               zm_mime::kScreenElementEvent, "text/plain"})
        EXPECT_FALSE(enter(QLatin1String(format), own)) << format;
    // The record's size has to match exactly: one cut to 607 bytes is refused, and so is one with
    // a single zero byte too many.
    EXPECT_FALSE(enter(QLatin1String(zm_mime::kDriverTag), own.left(607)));
    EXPECT_FALSE(enter(QLatin1String(zm_mime::kDriverTag), own + QByteArray(1, '\0')));
}

TEST_F(DropsTest, RefusesRecordsWhoseElementIsNotInTheProject)
{
    // What another process, or a stale drag, would carry: an address the registry does not hold
    // under the id, or an id it does not know. Neither may be followed.
    ZMMimeData record = *ZMMimeData::FromBytes(recordOf(m_pVariable));
    // The id stays right and the address is wrong; the next case turns this round. Both go in as
    // driver tags, a format that does not depend on the parent screen, so the refusal must come
    // from the element check.
    record.Element = reinterpret_cast<ZMCoreBaseElement*>(quintptr(0x10));
    EXPECT_FALSE(enter(QLatin1String(zm_mime::kDriverTag), record.ToBytes()));
    record = *ZMMimeData::FromBytes(recordOf(m_pVariable));
    record.Id = 987654;
    EXPECT_FALSE(enter(QLatin1String(zm_mime::kDriverTag), record.ToBytes()));

    // The drop checks again: the element may have gone while the drag was under way.
    ASSERT_TRUE(enter(QLatin1String(zm_mime::kDriverTag), recordOf(m_pVariable)));
    // The drag was accepted while the variable existed; the mime data still carries its old
    // address and id.
    m_pScreen->m_Project.Screen()->Remove(m_pVariable);
    EXPECT_TRUE(drop().isEmpty());
    EXPECT_EQ(m_pItem->dropMenu(), nullptr);
}

TEST_F(DropsTest, ASourceDeletedWhileTheMenuIsOpenIsNotBound)
{
    ASSERT_TRUE(enter(QLatin1String(zm_mime::kScreenVariable), recordOf(m_pVariable)));
    const QList<QAction*> actions = drop();
    ASSERT_FALSE(actions.isEmpty());
    // The actions were made while the source was alive, so the handler has to look the source up
    // again when it is triggered, not rely on the check made at the drop.
    m_pScreen->m_Project.Screen()->Remove(m_pVariable);
    actions.first()->trigger();
    // Nothing is pushed at all: an empty step would leave the user an undo that does nothing.
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 0);
    for (ZMLinkBase* field : m_pScreen->SettingsOf<ZMFlatFiguresSettings>(m_pItem).LinkFields())
        EXPECT_FALSE(field->IsLinks());
}

TEST_F(DropsTest, DropMenuListsTheFieldsUnderTheDroppedName)
{
    ASSERT_TRUE(enter(QLatin1String(zm_mime::kScreenVariable), recordOf(m_pVariable)));
    const QList<QAction*> actions = drop();
    ASSERT_NE(m_pItem->dropMenu(), nullptr);
    EXPECT_EQ(m_pItem->dropMenu()->actions()[0]->text(),
              QStringLiteral("Associate \"Level\" with"));
    QStringList names;
    for (QAction* action : actions) {
        names << action->text();
        // The dimension of the dropped record reaches every field's action, whatever the field's
        // own type.
        EXPECT_EQ(action->data().value<AttributeData_t>().Dimension, dtINT);
    }
    QStringList registry;
    for (const attributes::Attr& attr : attributes::GetAttributesArr<ZMFlatFiguresSettings>())
        registry << attr.name;
    // Lists compare in order, so the menu must follow the attribute table's sequence with nothing
    // added or left out.
    EXPECT_EQ(names, registry);
    EXPECT_TRUE(names.contains(kFillColour));
}

TEST_F(DropsTest, LongNamesAreCutInTheRecord)
{
    ZMMimeData record;
    // 300 characters need 600 bytes. The name field has 261, one of them for the terminating zero,
    // so 130 characters (260 bytes) remain.
    record.SetName(QString(300, QChar(0x00e9))); // two bytes each in UTF-8
    EXPECT_EQ(record.NameText(), QString(130, QChar(0x00e9)));
    // One byte for the "a" and 258 for 129 characters make 259; a further character would reach
    // 261 and leave no room for the zero.
    record.SetName(QStringLiteral("a") + QString(300, QChar(0x00e9)));
    // The character that does not fit whole is left out, not cut in half.
    EXPECT_EQ(record.NameText(), QStringLiteral("a") + QString(129, QChar(0x00e9)));
    // A record without its terminating zero is read up to the field's end, not beyond.
    QByteArray bytes = record.ToBytes();
    // The name field starts at byte 56 and is 261 bytes long; filling it whole removes the zero.
    bytes.replace(56, 261, QByteArray(261, 'x'));
    EXPECT_EQ(ZMMimeData::FromBytes(bytes)->NameText(), QString(261, QLatin1Char('x')));
}

TEST_F(DropsTest, BindingIsOneUndoStepForBothHalves)
{
    // Set directly on the settings, so it adds no undo step, and done before the binding because
    // the converter text takes up the field's current value: red appears below as #FFFF0000.
    m_pScreen->SettingsOf<ZMFlatFiguresSettings>(m_pItem).setFillingColor(QColor(255, 0, 0));
    bind(m_pVariable, kFillColour);

    ASSERT_EQ(fieldLinks().size(), 1);
    // A copy, held so that the link made by redo can be compared with it in full.
    const LinkRecord field = fieldLinks().first();
    EXPECT_EQ(field.self_id, m_pItem->getHolder()->GetID());
    EXPECT_EQ(field.external_id, m_pVariable->GetID());
    EXPECT_EQ(field.direction, tdIN);
    EXPECT_EQ(field.subname, kFillColour);
    EXPECT_EQ(field.params, QStringLiteral("13;4;0;0;#FFFF0000;0=0"));
    ASSERT_EQ(sourceLinks(m_pVariable).size(), 1);
    EXPECT_EQ(sourceLinks(m_pVariable).first().direction, tdOUT);
    EXPECT_EQ(sourceLinks(m_pVariable).first().external_id, m_pItem->getHolder()->GetID());
    // The field's record and the variable's mirror share one step, so a single undo cannot leave
    // one half behind.
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.lastUndo()->category(), 9);
    EXPECT_TRUE(m_pItem->isSelected());

    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(fieldLinks().isEmpty());
    EXPECT_TRUE(sourceLinks(m_pVariable).isEmpty());

    ASSERT_TRUE(m_pScreen->m_Stack.redo());
    EXPECT_EQ(fieldLinks(), QList<LinkRecord>{field});
    ASSERT_EQ(sourceLinks(m_pVariable).size(), 1);
    EXPECT_EQ(sourceLinks(m_pVariable).first().direction, tdOUT);
}

TEST_F(DropsTest, ASecondSourceReplacesTheLinkAndUndoBringsTheFirstBack)
{
    ZMCoreBaseElement* second = m_pScreen->AddVariable(QStringLiteral("Flow"));
    bind(m_pVariable, kFillColour);
    // This step also removes the first variable's mirror; otherwise that variable would go on
    // listing a link the field no longer has.
    bind(second, kFillColour);
    ASSERT_EQ(fieldLinks().size(), 1);
    EXPECT_EQ(fieldLinks().first().external_id, second->GetID());
    EXPECT_TRUE(sourceLinks(m_pVariable).isEmpty());
    EXPECT_EQ(sourceLinks(second).size(), 1);

    // Undoes the second binding alone, which must restore the first link on both sides.
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    ASSERT_EQ(fieldLinks().size(), 1);
    EXPECT_EQ(fieldLinks().first().external_id, m_pVariable->GetID());
    EXPECT_EQ(sourceLinks(m_pVariable).size(), 1);
    EXPECT_TRUE(sourceLinks(second).isEmpty());
}

TEST_F(DropsTest, RedoLeavesOutALinkWhoseSourceHasGone)
{
    bind(m_pVariable, kFillColour);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    m_pScreen->m_Project.Screen()->Remove(m_pVariable);
    // The redo itself still succeeds; it skips the link instead of failing, so the stack stays
    // usable.
    ASSERT_TRUE(m_pScreen->m_Stack.redo());
    EXPECT_TRUE(fieldLinks().isEmpty());
}

TEST_F(DropsTest, ParameterTextsByFieldKind)
{
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings>(m_pItem);
    s.setTransparency(5);
    // Seven digits on purpose: the converter text keeps six significant ones, so 1234567 is
    // written as 1.23457e+06.
    s.SetRotationAngle(1234567);
    bind(m_pVariable, QStringLiteral("Transparency"), dtINT);
    bind(m_pVariable, QStringLiteral("Visibility"), dtBOOL);
    QString angle;
    // The angle's name is looked up by its field type, so the test does not depend on how that
    // field is labelled.
    for (const attributes::Attr& attr : attributes::GetAttributesArr<ZMFlatFiguresSettings>())
        if (attr.type == QLatin1String("ZMLinkDouble"))
            angle = attr.name;
    ASSERT_FALSE(angle.isEmpty());
    bind(m_pVariable, angle, dtLREAL);
    // A text's ";" would split the converter text: it is written as the converter dialogs do.
    s.setTooltip(QStringLiteral("on;off, -1"));
    bind(m_pVariable, QStringLiteral("Tooltip"), dtINT);

    EXPECT_EQ(s.m_Transparency.GetLinkRecords().first().params, QStringLiteral("6;4;0;0;5;0=0"));
    EXPECT_EQ(s.m_Visibility.GetLinkRecords().first().params, QStringLiteral("1;1;0;0;1;0=0"));
    EXPECT_EQ(s.m_Visibility.GetLinkRecords().first().dimension, dtBOOL);
    EXPECT_EQ(s.m_RotationAngle.GetLinkRecords().first().params,
              QStringLiteral("11;11;0;0;1.23457e+06;0=0"));
    EXPECT_EQ(s.m_RotationAngle.GetLinkRecords().first().dimension, dtLREAL);
    EXPECT_EQ(s.m_Tooltip.GetLinkRecords().first().params,
              QStringLiteral("12;4;0;0;on#semicolon#off#comma# #dash#1;0=0"));
    // Written as it stands the text would split the converter text into more than its six
    // fields, which the converter refuses: the link would carry no value.
    EXPECT_TRUE(ZMConvertersHelper::IsParamsValid(s.m_Tooltip.GetLinkRecords().first().params));
    // The variable's side is recorded as dtDINT for all of these links, although the fields' sides
    // were bound as dtINT, dtBOOL and dtLREAL.
    for (const LinkRecord& mirror : sourceLinks(m_pVariable))
        EXPECT_EQ(mirror.dimension, dtDINT);
}

TEST_F(DropsTest, AutoCreateLinkBindsByNameWithoutAMenu)
{
    // An unknown field name is passed over without an undo step.
    m_pItem->autoCreateLink(m_pVariable, dtINT, QStringLiteral("No such field"), false, true);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 0);
    m_pItem->autoCreateLink(m_pVariable, dtINT, kFillColour, false, true);
    EXPECT_EQ(fieldLinks().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
}

TEST_F(DropsTest, LinksMenuEditsTheFirstLinksConverterText)
{
    QMenu empty;
    // The menu is filled even when nothing is linked: the fields appear disabled and with empty
    // converter texts.
    EXPECT_TRUE(m_pItem->getLinksMenu(&empty));
    for (QAction* action : empty.actions()) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        EXPECT_TRUE(action->data().value<AttributeMenuData>().Params.isEmpty());
    }

    bind(m_pVariable, kFillColour);
    // A fresh menu, so that the disabled actions from the first call are not searched along with
    // the new ones.
    QMenu menu;
    ASSERT_TRUE(m_pItem->getLinksMenu(&menu));
    AttributeMenuData data;
    for (QAction* action : menu.actions())
        if (action->text() == kFillColour) {
            EXPECT_TRUE(action->isEnabled());
            data = action->data().value<AttributeMenuData>();
        }
    // Also shows that the entry was found, since data keeps its default values when no action
    // matches.
    EXPECT_EQ(data.Item, m_pItem);
    EXPECT_EQ(data.Params, fieldLinks().first().params);

    EXPECT_FALSE(m_pItem->updateLinks(data)); // unchanged text
    data.Params = QStringLiteral("13;4;1;0;#FF00FF00;1=#FF0000FF");
    EXPECT_TRUE(m_pItem->updateLinks(data));
    EXPECT_EQ(fieldLinks().first().params, data.Params);
    // updateLinks finds the field by this name, so an unknown one changes nothing and returns
    // false.
    data.Name = QStringLiteral("No such field");
    EXPECT_FALSE(m_pItem->updateLinks(data));
}

TEST_F(DropsTest, ItemWithoutHolderRefusesDragsAndHasNoLinksMenu)
{
    Rect loose(200, nullptr);
    QMenu menu;
    EXPECT_FALSE(loose.getLinksMenu(&menu));
    EXPECT_TRUE(menu.actions().isEmpty());
    m_pItem = &loose;
    // A scene delivers events only to items it holds; without this the event would come back still
    // accepted and the check would prove nothing.
    m_pScreen->m_pScene->addItem(&loose);
    EXPECT_FALSE(enter(QLatin1String(zm_mime::kDriverTag), recordOf(m_pVariable)));
    // The scene takes ownership of an added item, but this one lives on the stack, so it is taken
    // back before it goes out of scope.
    m_pScreen->m_pScene->removeItem(&loose);
}

TEST_F(DropsTest, ToolTipsByModifier)
{
    const auto hover = [this](QEvent::Type type, Qt::KeyboardModifiers keys) {
        QGraphicsSceneHoverEvent event(type);
        event.setModifiers(keys);
        m_pScreen->m_pScene->sendEvent(m_pItem, &event);
        return m_pItem->toolTip();
    };
    // A fraction that rounding would turn into 121; the tool tip is expected to cut it to 120.
    m_pItem->getHolder()->SetWidth(120.7);
    const QString geometry = hover(QEvent::GraphicsSceneHoverEnter, Qt::ShiftModifier);
    EXPECT_TRUE(geometry.contains(m_pItem->getHolder()->GetName()));
    EXPECT_TRUE(geometry.contains(QStringLiteral(" 120<"))) << geometry.toStdString();
    EXPECT_EQ(hover(QEvent::GraphicsSceneHoverMove, Qt::ShiftModifier), geometry);
    // Letting go of Shift clears the text on the next move, without the pointer leaving the item.
    EXPECT_TRUE(hover(QEvent::GraphicsSceneHoverMove, Qt::NoModifier).isEmpty());

    bind(m_pVariable, kFillColour);
    const QString links = hover(QEvent::GraphicsSceneHoverEnter, Qt::ControlModifier);
    EXPECT_TRUE(links.contains(QStringLiteral("Level"))) << links.toStdString();
    // Leaving clears the text even with Ctrl still held, and Ctrl with Shift together shows
    // neither tip.
    EXPECT_TRUE(hover(QEvent::GraphicsSceneHoverLeave, Qt::ControlModifier).isEmpty());
    EXPECT_TRUE(
        hover(QEvent::GraphicsSceneHoverEnter, Qt::ControlModifier | Qt::ShiftModifier).isEmpty());
}

TEST_F(DropsTest, LayerIndexGoesThroughTheSettings)
{
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings>(m_pItem);
    // The layer is written through the settings and read through the item, then reset through the
    // item, so a second copy kept in the item would show up as a difference.
    s.setLayer(3);
    EXPECT_EQ(m_pItem->GetLayerIndex(), 3);
    m_pItem->ResetLayerIndex();
    EXPECT_EQ(m_pItem->GetLayerIndex(), 0);
    EXPECT_EQ(m_pItem->GetEventsContainer(), s.GetEventsContainer());
}

} // namespace
} // namespace zm_test
