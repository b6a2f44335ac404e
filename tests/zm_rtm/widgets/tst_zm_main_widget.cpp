// The main screen area: one main screen, pop-up panels and dialogs by the screens' settings,
// groups that replace each other, removal, and where pop-ups are placed.

#include "zm_rtm/widgets/zm_main_widget.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_screen_settings.h"
#include "tests/zm_peak_memory.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"
#include "zm_rtm/widgets/zm_main_popup_dialog.h"
#include "zm_rtm/widgets/zm_main_popup_widget.h"
#include "zm_rtm/widgets/zm_popup_screen_options.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollBar>

#include <limits>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

class MainWidgetTest : public ScreenAreaTest
{
protected:
    void SetUp() override
    {
        ScreenAreaTest::SetUp();
        m_pArea = std::make_unique<ZMMainWidget>();
        m_pArea->resize(800, 600);
        m_pArea->show();
    }
    void TearDown() override
    {
        for (const QPointer<QWidget>& widget : m_lWidgets)
            delete widget.data();
        m_pArea.reset();
        ScreenAreaTest::TearDown();
    }

    // A plain widget standing for a screen's widget; the area places it without building it.
    QWidget* Plain()
    {
        m_lWidgets.push_back(new QWidget);
        return m_lWidgets.back();
    }
    ZMCoreScreenElement* Element(int dialogOrPanel, bool panel) const
    {
        return panel ? m_pArea->PopupPanel(dialogOrPanel)->getScreenElement()
                     : m_pArea->PopupDialog(dialogOrPanel)->getScreenElement();
    }

    std::vector<QPointer<QWidget>> m_lWidgets;
    std::unique_ptr<ZMMainWidget> m_pArea;
};

TEST_F(MainWidgetTest, AMainScreenFillsTheAreaAndANewOneReplacesIt)
{
    ZMCoreScreenElement* first = MainScreen(QStringLiteral("First"));
    ZMCoreScreenElement* second = MainScreen(QStringLiteral("Second"));
    QWidget* firstWidget = Plain();
    QWidget* secondWidget = Plain();

    m_pArea->InsertScreen(firstWidget, nullptr, first, QString(), true);
    EXPECT_EQ(m_pArea->CurrentScreen(), first);
    EXPECT_TRUE(m_pArea->IsSuchMainScreen(first));
    EXPECT_EQ(firstWidget->parentWidget(), m_pArea.get());
    EXPECT_TRUE(firstWidget->isVisible());

    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("P"), {}), QString());
    m_pArea->InsertScreen(secondWidget, nullptr, second, QString(), true);
    EXPECT_EQ(m_pArea->CurrentScreen(), second);
    EXPECT_FALSE(firstWidget->isVisible());
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);

    m_pArea->Clear();
    EXPECT_EQ(m_pArea->CurrentScreen(), nullptr);
    EXPECT_TRUE(m_pArea->MainScreenRect().isNull());
}

TEST_F(MainWidgetTest, ClosingAMainScreenEmptiesTheAreaOnlyWhenItIsTheOneShown)
{
    ZMCoreScreenElement* shown = MainScreen(QStringLiteral("Shown"));
    ZMCoreScreenElement* other = MainScreen(QStringLiteral("Other"));
    m_pArea->InsertScreen(Plain(), nullptr, shown, QString(), true);
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("P"), {}), QString());

    m_pArea->RemoveScreen(other);
    runQueued();
    EXPECT_EQ(m_pArea->CurrentScreen(), shown);
    EXPECT_EQ(m_pArea->PopupDialogCount(), 1);

    m_pArea->RemoveScreen(shown);
    EXPECT_EQ(m_pArea->CurrentScreen(), nullptr);
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);
}

TEST_F(MainWidgetTest, APopupOfAGroupReplacesEveryPopupOfThatGroupAndNoOther)
{
    m_pArea->InsertScreen(Plain(), nullptr, MainScreen(QStringLiteral("Main")), QString());
    PopupSetup group3;
    group3.group = 3;
    PopupSetup group3Panel = group3;
    group3Panel.panel = true;
    PopupSetup group1;
    group1.group = 1;
    ZMCoreScreenElement* keep = PopupScreen(QStringLiteral("G1"), group1);
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("A"), group3), QString());
    m_pArea->InsertScreen(Plain(), nullptr, keep, QString());
    ASSERT_EQ(m_pArea->PopupDialogCount(), 2);

    // A dialog of the group gives way to a panel of it, and that panel to a dialog.
    ZMCoreScreenElement* panel = PopupScreen(QStringLiteral("B"), group3Panel);
    m_pArea->InsertScreen(Plain(), nullptr, panel, QString());
    ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
    ASSERT_EQ(m_pArea->PopupPanelCount(), 1);
    EXPECT_EQ(Element(0, false), keep);
    EXPECT_EQ(Element(0, true), panel);

    ZMCoreScreenElement* newcomer = PopupScreen(QStringLiteral("C"), group3);
    m_pArea->InsertScreen(Plain(), nullptr, newcomer, QString());
    ASSERT_EQ(m_pArea->PopupDialogCount(), 2);
    EXPECT_EQ(m_pArea->PopupPanelCount(), 0);
    EXPECT_EQ(Element(0, false), keep);
    EXPECT_EQ(Element(1, false), newcomer);

    m_pArea->RemoveAllPopupScreens(1);
    ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
    EXPECT_EQ(Element(0, false), newcomer);
    m_pArea->RemoveAllPopupScreens();
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);
}

TEST_F(MainWidgetTest, AGroupZeroPopupShownAgainStaysOnePopup)
{
    ZMCoreScreenElement* screen = PopupScreen(QStringLiteral("Zero"), {});
    QWidget* widget = Plain();
    m_pArea->InsertScreen(widget, nullptr, screen, QString());
    m_pArea->PopupDialog(0)->hide();

    m_pArea->InsertScreen(widget, nullptr, screen, QString());
    ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
    EXPECT_TRUE(m_pArea->PopupDialog(0)->isVisible());
}

TEST_F(MainWidgetTest, ADialogIsTitledByTheCallerThenItsStoredTitleThenTheScreenName)
{
    PopupSetup stored;
    stored.title = QStringLiteral("Stored");
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("Named"), {}), QString());
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("S2"), stored), QString());
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("S3"), stored),
                          QStringLiteral("Given"));
    ASSERT_EQ(m_pArea->PopupDialogCount(), 3);
    EXPECT_EQ(m_pArea->PopupDialog(0)->windowTitle(), QStringLiteral("Named"));
    EXPECT_EQ(m_pArea->PopupDialog(1)->windowTitle(), QStringLiteral("Stored"));
    EXPECT_EQ(m_pArea->PopupDialog(2)->windowTitle(), QStringLiteral("Given"));
}

TEST_F(MainWidgetTest, ClosingAPopupThroughTheAreaIsDeferredAndOneNotShownDoesNothing)
{
    ZMCoreScreenElement* screen = PopupScreen(QStringLiteral("P"), {});
    m_pArea->InsertScreen(Plain(), nullptr, screen, QString());
    QPointer<ZMMainPopupDialog> dialog = m_pArea->PopupDialog(0);

    m_pArea->RemoveScreen(screen);
    // The same request again before the first step ran.
    m_pArea->RemoveScreen(screen);
    EXPECT_EQ(m_pArea->PopupDialogCount(), 1);
    runQueued();
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);
    EXPECT_TRUE(dialog.isNull());

    m_pArea->RemoveScreen(screen);
    runQueued();
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);
}

TEST_F(MainWidgetTest, ClosingADialogWindowTakesItOutOfTheArea)
{
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("P"), {}), QString());
    QPointer<ZMMainPopupDialog> dialog = m_pArea->PopupDialog(0);
    dialog->close();
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);
    // Freed after its own close handling, through the event loop.
    EXPECT_FALSE(dialog.isNull());
    runQueued();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(MainWidgetTest, APopupWithoutMainScreenIsShownWithANullMainScreenRectangle)
{
    PopupSetup panel;
    panel.panel = true;
    m_pArea->InsertScreen(Plain(), nullptr, PopupScreen(QStringLiteral("P"), panel), QString());
    ASSERT_EQ(m_pArea->PopupPanelCount(), 1);
    EXPECT_TRUE(m_pArea->PopupPanel(0)->options().mainScreenRect.isNull());
    EXPECT_EQ(m_pArea->PopupPanel(0)->parentWidget(), m_pArea.get());
    EXPECT_DOUBLE_EQ(m_pArea->PopupPanel(0)->options().xScale, 1.0);
}

// A hand-edited project gives a pop-up screen sides far beyond any display. The window is made
// at the stored size and its picture held in memory: sides of 30000 ask for 3.6 GB and end the
// runtime when it is shown. Read by the screen's own reader, a side past kLargestSide is taken
// at it, with a warning naming the screen, the field and the range; a side below 1 loads as
// stored and without a word, the window drawing it as 1.
TEST_F(MainWidgetTest, APopupOfAStoredSizeBeyondAnyDisplayOpensAtTheLargestSideInBoundedMemory)
{
    struct Case
    {
        const char* width;
        const char* height;
        QSize used;
        std::vector<const char*> warned;
    };
    const int most = ZMScreenSettings::kLargestSide;
    for (const Case& c :
         {Case{"30000", "30000", QSize(most, most), {"size_width", "size_height"}},
          Case{"2147483647", "-1", QSize(most, -1), {"size_width"}},
          Case{"0", "-2147483648", QSize(0, std::numeric_limits<int>::min()), {}}}) {
        // The screen's record as the runtime project file holds it: its id and name, then what
        // the screen saves.
        ptree node;
        zm_ptree::AppendProperty(node, "id", std::string(), "7");
        zm_ptree::AppendProperty(node, "elementname", "Stored", std::string());
        PopupScreen(QStringLiteral("Stored"), {})->Save(node, std::string());
        for (auto& child : node) {
            const std::string name = child.second.get("<xmlattr>.name", "");
            if (name == "size_width")
                child.second.put("<xmlattr>.value", c.width);
            else if (name == "size_height")
                child.second.put("<xmlattr>.value", c.height);
        }
        QStringList warnings;
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [&](ZMCoreMessageKind, const QString& text) { warnings << text; });
        ZMCoreScreenElement* screen = MainScreen(QStringLiteral("Loaded"));
        screen->Load(node, std::string());
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        ASSERT_TRUE(screen->GetSettings().getPopupWindow());
        EXPECT_EQ(screen->GetSettings().getSize(), c.used) << c.width << " x " << c.height;
        EXPECT_EQ(warnings.size(), int(c.warned.size())) << warnings.join('\n').toStdString();
        for (int i = 0; i < warnings.size() && i < int(c.warned.size()); ++i) {
            const QString key = QStringLiteral("\"%1\"").arg(QLatin1String(c.warned[i]));
            for (const QString& part : {QStringLiteral("\"Stored\" (id 7)"), key,
                                        QStringLiteral(" to 8192; 8192 is used")})
                EXPECT_TRUE(warnings[i].contains(part))
                    << part.toStdString() << ": " << warnings[i].toStdString();
        }

        resetPeakResident();
        const long before = peakResidentKiB();
        m_pArea->InsertScreen(Plain(), nullptr, screen, QString());
        ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
        ZMMainPopupDialog* dialog = m_pArea->PopupDialog(0);
        runQueued();
        dialog->repaint();
        EXPECT_LE(dialog->width(), most + 100);
        EXPECT_LE(dialog->height(), most + 100);
        // The window's picture at 8192 x 8192 is 256 MiB.
        EXPECT_LT(peakResidentKiB() - before, 400L * 1024);
        m_pArea->RemoveAllPopupScreens();
        runQueued();
    }
}

// --- With screen widgets.

class MainWidgetScreensTest : public MainWidgetTest
{
protected:
    void Insert(ZMCoreScreenElement* screen, const QString& title = QString())
    {
        m_pArea->InsertScreen(screen->GetEditor(m_pArea.get(), nullptr), nullptr, screen, title);
        runQueued();
    }
};

TEST_F(MainWidgetScreensTest, PanelsFollowTheMainScreenWhenItScrollsAndDialogsStay)
{
    Insert(MainScreen(QStringLiteral("Main"), QSize(2000, 1500)));
    PopupSetup panelSetup;
    panelSetup.panel = true;
    panelSetup.x = 100;
    panelSetup.y = 50;
    PopupSetup dialogSetup;
    dialogSetup.x = 30;
    dialogSetup.y = 40;
    Insert(PopupScreen(QStringLiteral("Panel"), panelSetup));
    Insert(PopupScreen(QStringLiteral("Dialog"), dialogSetup));
    ASSERT_EQ(m_pArea->PopupPanelCount(), 1);
    ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
    ZMMainPopupWidget* panel = m_pArea->PopupPanel(0);
    ZMMainPopupDialog* dialog = m_pArea->PopupDialog(0);
    ZMScreenEditorScreenWidget* main = m_pArea->GetScreen(m_pArea->CurrentScreen());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(panel->parentWidget(), main->getView());
    EXPECT_EQ(m_pArea->GetScreen(panel->getScreenElement()), panel->getWidget());

    // A panel keeps its place on the screen: its position from the scene's corner.
    ZMScreenEditorGraphicsView* view = main->getView();
    const auto corner = [&] { return view->mapFromScene(QPointF(0, 0)); };
    EXPECT_EQ(panel->pos(), corner() + QPoint(100, 50));
    const QPoint dialogBefore = dialog->pos();
    const QPoint panelBefore = panel->pos();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 120);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 70);
    runQueued();
    EXPECT_EQ(panel->pos(), panelBefore - QPoint(120, 70));
    EXPECT_EQ(panel->pos(), corner() + QPoint(100, 50));
    EXPECT_EQ(dialog->pos(), dialogBefore);
}

TEST_F(MainWidgetScreensTest, APanelOverAScaledMainScreenTakesTheMainScreensScale)
{
    ZMCoreScreenElement* main = MainScreen(QStringLiteral("Main"), QSize(400, 300));
    main->GetSettings().setScaleContent(true);
    Insert(main);
    PopupSetup panelSetup;
    panelSetup.panel = true;
    panelSetup.x = 100;
    panelSetup.y = 50;
    ZMCoreScreenElement* popup = PopupScreen(QStringLiteral("Panel"), panelSetup, QSize(200, 100));
    Insert(popup);
    ASSERT_EQ(m_pArea->PopupPanelCount(), 1);
    const double xScale = m_pArea->XScale();
    const double yScale = m_pArea->YScale();
    // The screen is shown larger than stored, keeping its aspect ratio.
    EXPECT_GT(xScale, 1.5);
    EXPECT_NEAR(xScale, yScale, 0.02);
    ZMMainPopupWidget* panel = m_pArea->PopupPanel(0);
    EXPECT_EQ(panel->getPlainWidget()->size(), QSize(zm_popup_placement::Scaled(200, xScale),
                                                     zm_popup_placement::Scaled(100, yScale)));
    const QRect rect = panel->options().mainScreenRect;
    EXPECT_EQ(panel->pos(), rect.topLeft() + QPoint(zm_popup_placement::Scaled(100, xScale),
                                                    zm_popup_placement::Scaled(50, yScale)));
}

TEST_F(MainWidgetScreensTest, ClearDestroysEveryScreenWidgetAndTheScreensCountAsClosed)
{
    ZMCoreScreenElement* main = MainScreen(QStringLiteral("Main"));
    PopupSetup panelSetup;
    panelSetup.panel = true;
    ZMCoreScreenElement* panel = PopupScreen(QStringLiteral("Panel"), panelSetup);
    ZMCoreScreenElement* dialog = PopupScreen(QStringLiteral("Dialog"), {});
    Insert(main);
    Insert(panel);
    Insert(dialog);
    QPointer<QWidget> mainWidget = m_pArea->GetScreen(main);
    m_pArea->Clear();
    runQueued();
    for (ZMCoreScreenElement* screen : {main, panel, dialog})
        EXPECT_EQ(screen->GetScreenWidget(), nullptr) << screen->GetName().toStdString();
    EXPECT_TRUE(mainWidget.isNull());
}

// --- Placement.

TEST(PopupPlacementTest, APanelFollowsTheMainScreensScaleAndCorner)
{
    PopupScreenOptions options;
    options.x = 100;
    options.y = 50;
    options.scaleContent = true;
    options.xScale = 0.5;
    options.yScale = 2.0;
    options.mainScreenRect = QRect(QPoint(10, 20), QPoint(409, 319));
    EXPECT_EQ(zm_popup_placement::PanelPosition(options), QPoint(60, 120));
    options.globalCoordinates = true;
    EXPECT_EQ(zm_popup_placement::PanelPosition(options), QPoint(50, 100));
    options.scaleContent = false;
    EXPECT_EQ(zm_popup_placement::PanelPosition(options), QPoint(100, 50));
    // Halves away from zero.
    EXPECT_EQ(zm_popup_placement::Scaled(3, 0.5), 2);
    EXPECT_EQ(zm_popup_placement::Scaled(-3, 0.5), -2);
}

TEST(PopupPlacementTest, ADialogIsNeverScaled)
{
    PopupScreenOptions options;
    options.x = 100;
    options.y = 50;
    options.scaleContent = true;
    options.xScale = 0.5;
    options.mainScreenRect = QRect(QPoint(10, 20), QPoint(409, 319));
    EXPECT_EQ(zm_popup_placement::DialogPosition(options), QPoint(110, 70));
    options.globalCoordinates = true;
    EXPECT_EQ(zm_popup_placement::DialogPosition(options), QPoint(100, 50));
}

TEST(PopupPlacementTest, ANearCursorDialogTakesTheFirstCornerThatFitsTheScreen)
{
    const QRect desktop(0, 0, 1920, 1080);
    const auto screenAt = [&](const QPoint& point) {
        return desktop.contains(point) ? desktop : QRect();
    };
    const QSize frame(200, 100);
    struct Case
    {
        QPoint cursor;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{500, 400}, {500, 430}},    // below, right
        {{1850, 400}, {1650, 430}},  // below, left
        {{1850, 1000}, {1650, 900}}, // above, left: frame's bottom-right at (1849, 999)
        {{100, 1000}, {100, 900}},   // above, right
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zm_popup_placement::DialogNearCursor(c.cursor, frame, screenAt), c.topLeft)
            << c.cursor.x() << "," << c.cursor.y();
    }
    // Too large for any corner, or 30 pixels below the cursor on no screen: below, right.
    EXPECT_EQ(zm_popup_placement::DialogNearCursor({500, 400}, {3000, 2000}, screenAt),
              QPoint(500, 430));
    EXPECT_EQ(zm_popup_placement::DialogNearCursor({500, 1070}, frame, screenAt),
              QPoint(500, 1100));
}

// A pop-up's window stays where it was put when a screen holds it whole, and is otherwise moved
// the least onto the screen under its centre (the first one when none is), with its title bar
// on the screen when it is larger: two monitors side by side, the second one shorter.
TEST(PopupPlacementTest, AWindowBeyondTheScreensIsMovedOntoOne)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        QRect frame;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {100, 100}},    // on the first screen
        {{2000, 600, 400, 300}, {2000, 600}},  // on the second screen
        {{1900, 1100, 400, 300}, {1520, 740}}, // beyond both: onto the first, its centre there
        {{2950, 850, 400, 300}, {2800, 724}},  // over the second one's corner
        {{-500, -400, 400, 300}, {0, 0}},      // left of and above everything
        {{1800, 100, 400, 300}, {1920, 100}},  // across both, centre on the second
        {{2200, 200, 1500, 1200}, {1920, 0}},  // larger than the second: its top-left there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zm_popup_placement::KeptOnScreens(c.frame, screens), c.topLeft)
            << c.frame.x() << "," << c.frame.y();
    }
    // No screen known: the window stays where it was put.
    EXPECT_EQ(zm_popup_placement::KeptOnScreens(QRect(5000, 5000, 10, 10), {}), QPoint(5000, 5000));
}

} // namespace
