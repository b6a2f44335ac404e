// Screen items linked to elements the runtime project file does not hold (a hand edit, a bad
// copy), on a screen of the runtime's real main window, beside one that shows a holding register
// of a libmodbus device of the test's own. The project: the password system on with the user
// "chief", a Modbus TCP driver "PLC" with the register "Level register", and the start screen with
// - "Level", a number that shows "Level register";
// - "Ghost value", a number, "Ghost fill", a rectangle whose filling colour, and "Ghost shown", a
//   rectangle whose visibility, are linked to ids the file lacks;
// - "Ghost write", a button whose press passes a value to an id the file lacks.
//
// The open tells those four links, naming each. Once the project runs and "Level" shows what the
// device holds, the items that draw a missing value show it as never delivered, hatched with no
// number, rather than the value the file stored as if it were current.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"

#include <QTest>

namespace {

using T = ZMElementType;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
constexpr int kLevelAddress = 0;
constexpr std::uint16_t kLevel = 42;
constexpr char kChief[] = "chief";
constexpr char kChiefPassword[] = "chief-1";

// What the file stores for the ghosts' links and the text the open tells of each ("%1" its id).
struct Ghost
{
    const char* name;
    long missing;
    const char* told;
};
const Ghost kGhostValue{"Ghost value", 9001,
                        "\"Ghost value\" (id %1), link \"Value | Value\" to id 9001"};
const Ghost kGhostFill{"Ghost fill", 9002,
                       "\"Ghost fill\" (id %1), link \"Filling | Color\" to id 9002"};
const Ghost kGhostShown{"Ghost shown", 9003,
                        "\"Ghost shown\" (id %1), link \"Visibility\" to id 9003"};
const Ghost kGhostWrite{"Ghost write", 9004,
                        "\"Ghost write\" (id %1), link \"Connection\" to id 9004"};

// The item's half of a link of field to id, which names no element of the file.
template <class L> void linkToNothing(L& field, const ZMCoreBaseElement* item, long id)
{
    field.AddLink(item->GetID(), id, ZMLinkType::property, tdIN, L::LinkDimension, false,
                  field.getFieldName(), QString(), QString(), true);
}

// The button's half of a "Pass Value" at its press to id, which names no element of the file.
bool passToNothing(ZMEventsContainer& events, const ZMCoreBaseElement* item, long id)
{
    ZMEvent_sp action = CreateEventAction(ZMEventID::MousePress, ZMEventAction::PassValue);
    if (action.isNull())
        return false;
    events.GetNode(ZMEventNodeType::Event_Category, ZMEventID::MousePress)
        ->GetEvents()
        .append(action);
    for (const ZMEvent_sp& parameter : action->GetEvents()) {
        if (parameter->GetEventAction() == ZMEventAction::Value)
            parameter->SetEventValue(QStringLiteral("1"));
        if (parameter->GetEventAction() == ZMEventAction::PassValue)
            parameter->GetLinks().AddLink(item->GetID(), id, ZMLinkType::event_link, tdOUT, dtDINT,
                                          true, parameter->GetEventSubName(), QString(), QString(),
                                          false);
    }
    return true;
}

class GhostProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(m_Tree, port, port);
        auto* level =
            zm_test::AddHoldingRegister(m_Tree, driver, "Level register", kLevelAddress, 0);

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(700, 320));

        auto* shown =
            zm_test::AddScreenItemOf<ZMTextSettings_Heading2>(main, 11, "Level", {20, 20, 200, 50});
        zm_test::BindField(shown->GetSettings().m_Value, shown, "Value | Value", dtLREAL, level,
                           zm_test::AsIsParams(dtLREAL));
        auto* value = zm_test::AddScreenItemOf<ZMTextSettings_Heading2>(main, 11, kGhostValue.name,
                                                                        {20, 90, 200, 50});
        linkToNothing(value->GetSettings().m_Value, value, kGhostValue.missing);
        m_Ids << value->GetID();
        auto* fill = zm_test::AddScreenItemOf<ZMFlatFiguresSettings>(main, 200, kGhostFill.name,
                                                                     {260, 20, 100, 100});
        linkToNothing(fill->GetSettings().m_FillingColor, fill, kGhostFill.missing);
        m_Ids << fill->GetID();
        auto* visible = zm_test::AddScreenItemOf<ZMFlatFiguresSettings>(main, 200, kGhostShown.name,
                                                                        {400, 20, 100, 100});
        linkToNothing(visible->GetSettings().m_Visibility, visible, kGhostShown.missing);
        m_Ids << visible->GetID();
        auto* button = zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kGhostWrite.name,
                                                                      {260, 160, 120, 40});
        if (!passToNothing(*button->GetSettings().GetEventsContainer(), button,
                           kGhostWrite.missing))
            return QString();
        m_Ids << button->GetID();

        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        const zm_test::ScreenOperator chief =
            zm_test::AddOperator(m_Tree, users, QLatin1String(kChief),
                                 QLatin1String(kChiefPassword), QLatin1String(kChief));
        chief.rights.setStartRTM(true);
        chief.rights.setStopRTM(true);
        chief.rights.setScreensID({main->GetID()});
        const QString path = dir.filePath(QStringLiteral("ghosts.rtm"));
        return m_Tree.Write(path) ? path : QString();
    }

    // The ids of the ghosts, in the order above.
    QList<long> m_Ids;

private:
    zm_test::RuntimeProjectTree m_Tree;
};

} // namespace

class MainWindowMissingLinksTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    zm_unreliable_look::Shown shown(const char* name) const
    {
        auto* item = hands().graphicsItem<ZMScreenBaseGraphicsRectItem>(QLatin1String(name));
        return item ? item->ValueShown() : zm_unreliable_look::Shown::Current;
    }
    double levelShown() const
    {
        auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_Heading2>*>(
            hands().element(QStringLiteral("Level")));
        if (!holder)
            return -1;
        const auto lock = holder->SettingsReadLock();
        return holder->GetSettings().m_Value.m_Value;
    }

    QList<long> m_Ghosts;

private slots:
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) { device.setHolding(kLevelAddress, kLevel); },
            [this](const QTemporaryDir& dir, int port) {
                GhostProject project;
                const QString path = project.Write(dir, port);
                m_Ghosts = project.m_Ids;
                return path;
            },
            800, 400);
    }
    void cleanup()
    {
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        tearDownDeviceWindow();
    }

    void theOpenTellsTheLinksAndTheirItemsShowNoValue()
    {
        QStringList warnings;
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
        openAndStart(kChief, kChiefPassword);
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        if (QTest::currentTestFailed())
            return;
        QStringList named;
        const Ghost* ghosts[] = {&kGhostValue, &kGhostFill, &kGhostShown, &kGhostWrite};
        for (int i = 0; i < 4; ++i)
            named << QString::fromLatin1(ghosts[i]->told).arg(m_Ghosts.value(i));
        QCOMPARE(warnings,
                 QStringList{QStringLiteral("The file \"%1\" holds links to elements it does not "
                                            "hold, which carry no value (4 in all): %2. Export "
                                            "the project again in the development environment "
                                            "(F5) and open the new file.")
                                 .arg(m_sProject, named.join(QStringLiteral("; ")))});

        // The run goes on and its screens read: the level the device holds is shown as current.
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible(), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(levelShown(), double(kLevel), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(shown("Level"), zm_unreliable_look::Shown::Current, kBoundMs);
        letDevicePoll(3);
        QCOMPARE(shown("Level"), zm_unreliable_look::Shown::Current);
        for (const Ghost* ghost : {&kGhostValue, &kGhostFill, &kGhostShown})
            QVERIFY2(shown(ghost->name) == zm_unreliable_look::Shown::Nothing, ghost->name);
    }
};

QTEST_MAIN(MainWindowMissingLinksTest)
#include "tst_mainwindow_missing_links.moc"
