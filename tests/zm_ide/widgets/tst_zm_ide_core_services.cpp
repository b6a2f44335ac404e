// The development environment's side of the project model's services: the property sheet
// holder, palette names and icons of screen items, and editors made by key.

#include "zm_ide/widgets/zm_ide_core_services.h"

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "zm_ide/editor_base/izm_editor_panels.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_element_properties_widget_container.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPointer>

#include <boost/property_tree/ptree.hpp>

namespace {

// Element and editor meet only through this key: the element carries it as a template argument,
// and RegisterEditor must be given the same one for GetEditor to make the right class.
constexpr char kVariableEditor[] = "ZMVariableEditorWidget";

class VariableElement : public ZMCoreEditableElement<kVariableEditor>
{
public:
    VariableElement()
        : ZMCoreEditableElement(nullptr, ZMElementType::Channel, 1, QStringLiteral("V"), -1,
                                QString())
    {
    }
};

class VariableEditor : public ZMAbstractEditor
{
public:
    VariableEditor(ZMCoreBaseElement* element, QWidget* parent) : ZMAbstractEditor(element, parent)
    {
    }
    void UpdateProperties() override { ++m_iUpdates; }
    int m_iUpdates = 0;
};

// Stands in for the property sheet and notes what it is given. It only keeps the handler's
// pointer, so the element must outlive any use of it.
class RecordingSheet : public IZMElementPropertiesWidget
{
public:
    void SetProperties(const boost::property_tree::ptree& description) override
    {
        // A description without a caption gives an empty text here instead of throwing.
        m_sCaption = description.get<std::string>("caption.<xmlattr>.title", "");
    }
    void SetIHandler(IZMPropertiesHandler* handler) override { m_pHandler = handler; }
    void Reset() override { ++m_iResets; }

    std::string m_sCaption;
    IZMPropertiesHandler* m_pHandler = nullptr;
    int m_iResets = 0;
};

constexpr int kLightTheme = 1;

// The services live in singletons, so each test starts from released ones with the services
// installed anew, and releases them again afterwards.
class IdeCoreServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        release();
        zm_ide::InstallCoreServices(kLightTheme);
    }
    void TearDown() override
    {
        release();
        // The colour theme and the repaint handler are static state that release() does not cover,
        // so they are put back by hand. One test below leaves another theme behind.
        ZMScreenSettings::SetColorTheme(kLightTheme);
        ZMCoreScreenElement_Variable::SetHandlerRepaint(nullptr);
    }
    static void release()
    {
        // A further singleton used by these tests has to be added to this list, or its state leaks
        // into the next test.
        ZMSingletonReset<ZMCoreIDEServices, ZMElementPropertiesWidgetContainer,
                         ZMIconsViewContainer, ZMCoreIDContainer, ZMIDCountContainer,
                         ZMProjectsTreeWidgetContainer>::release();
    }
};

TEST_F(IdeCoreServicesTest, ElementsShowThemselvesInTheHeldSheet)
{
    ZMCoreGroupElement group(nullptr, ZMElementType::Group, 1, QStringLiteral("Pumps"), -1,
                             QString());
    group.ShowProperties({}); // no sheet held yet
    // Drops whatever the call without a sheet may have created, so the container below is a new
    // one.
    ZMElementPropertiesWidgetContainer::reset();

    RecordingSheet sheet;
    ZMElementPropertiesWidgetContainer::instance()->SetWidget(&sheet);
    group.ShowProperties({});
    EXPECT_EQ(sheet.m_sCaption, "Pumps");
    // The element is its own handler, so edits in the sheet would come back to it.
    EXPECT_EQ(sheet.m_pHandler, &group);
    group.ResetProperties();
    ZMElementPropertiesWidgetContainer::reset();
    // Counted only after both the group's reset and the release of the container, which together
    // must make two.
    EXPECT_EQ(sheet.m_iResets, 2);
}

// An editor's table that changed an element in place tells the panels, which the services
// install: the sheet shows the element selected in the project tree again.
TEST_F(IdeCoreServicesTest, AnEditorsChangeInPlaceShowsTheTreesSelectionAgain)
{
    IZMEditorPanels* panels = zm_ide::EditorPanels();
    ASSERT_NE(panels, nullptr);
    RecordingSheet sheet;
    ZMElementPropertiesWidgetContainer::instance()->SetWidget(&sheet);
    // With nothing selected the sheet must be left alone, so its caption is still empty.
    panels->ElementChangedInPlace(); // no tree yet
    EXPECT_EQ(sheet.m_sCaption, "");

    ZMCoreGroupElement group(nullptr, ZMElementType::Group, 1, QStringLiteral("Pumps"), -1,
                             QString());
    ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement = &group;
    panels->ElementChangedInPlace();
    EXPECT_EQ(sheet.m_sCaption, "Pumps");
    EXPECT_EQ(sheet.m_pHandler, &group);
    // The group lives on the stack and the container lasts until TearDown, so the pointer must not
    // stay behind.
    ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement = nullptr;
}

TEST_F(IdeCoreServicesTest, ScreenItemsTakeNameAndIconFromThePalette)
{
    QPixmap icon(8, 8);
    icon.fill(Qt::blue);
    // The entry is filed under the number 101 and the library together. The item below carries the
    // same pair, so its own name x gives way to Pump.
    ZMIconsViewContainer::instance()->Add(101, QStringLiteral("lib"), QStringLiteral("Pump"), icon);
    ZMCoreGroupElement item(nullptr, ZMElementType::Screen_Graphics_Item, 2, QStringLiteral("x"),
                            101, QStringLiteral("lib"));
    EXPECT_EQ(item.GetName(), QStringLiteral("Pump"));

    const auto tree = item.GetProperties({});
    // The icon travels inside the description as base64 text of a PNG, so it is decoded before its
    // colour can be checked.
    QImage shown;
    shown.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(
                           tree.get<std::string>("caption.<xmlattr>.pixmap"))),
                       "PNG");
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(Qt::blue));

    // Starts as true, so the false checked below can only have come from the call.
    bool found = true;
    EXPECT_TRUE(
        ZMIconsViewContainer::instance()->GetName(101, QStringLiteral("other"), &found).isEmpty());
    EXPECT_FALSE(found);
}

// A project named on the command line loads while the start-up splash is still the window in
// use, and the splash goes away by itself (closed, then deleted) while a load warning's box is
// up: the box stays, with its text, until it is answered, and nothing else goes with the splash.
TEST_F(IdeCoreServicesTest, ALoadWarningOverTheStartSplashOutlivesTheSplash)
{
    // Made on the heap because it is deleted through deleteLater; the QPointer turns null when
    // that has happened.
    auto* splash = new QDialog(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    QObject::connect(splash, &QDialog::finished, splash, &QObject::deleteLater);
    QPointer<QDialog> splashAlive(splash);
    splash->show();
    // Makes the splash the window in use. A box that took the active window as its parent would be
    // deleted along with it, and that is the danger set up here.
    QApplication::setActiveWindow(splash);
    ASSERT_EQ(QApplication::activeWindow(), splash);

    const QString told = QStringLiteral("\"device_id\" holds \"NaN\", which cannot be read");
    // Has to return without waiting for an answer, since the box is only answered from the loop
    // started further down.
    ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, told);
    QPointer<QMessageBox> box;
    QString shown;
    bool splashClosed = false;
    bool answered = false;
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    // Moves one step per tick: find the box, close the splash, wait until it is deleted, then
    // press Ok. Each step returns to the event loop, without which the deferred deletion would not
    // happen.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Ends a failed run after a minute instead of hanging; answered then stays false.
        if (waited.elapsed() > 60000) {
            loop.quit();
            return;
        }
        if (!box) {
            // ShowMessage hands back no box, so it is searched for among the top-level windows.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible())
                    box = found;
            }
            if (box)
                shown = box->text();
            return;
        }
        if (!splashClosed) {
            splashClosed = true;
            splash->close();
            return;
        }
        // Reached only while the box is still there. Had it gone with the splash, its QPointer
        // would be null and every further tick would search again until the time runs out.
        if (!splashAlive && box && !answered) {
            answered = true;
            box->button(QMessageBox::Ok)->click();
            loop.quit();
        }
    });
    poll.start(20);
    loop.exec();
    EXPECT_TRUE(shown.contains(told)) << shown.toStdString();
    EXPECT_TRUE(splashClosed);
    EXPECT_FALSE(splashAlive);
    EXPECT_TRUE(answered) << "the box went with the splash";
}

TEST_F(IdeCoreServicesTest, EditorsAreMadeByKeyAndLetGoWhenClosed)
{
    zm_ide::RegisterEditor<VariableEditor>(kVariableEditor);
    VariableElement element;
    QWidget tabs;
    // Starts as true, so that the false below proves the call wrote it.
    bool existed = true;
    auto* editor = dynamic_cast<VariableEditor*>(element.GetEditor(&tabs, &existed));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(editor->GetElement(), &element);
    EXPECT_EQ(editor->parentWidget(), &tabs);
    // A new name reaches the open editor as exactly one update.
    element.ElementNameChanged();
    EXPECT_EQ(editor->m_iUpdates, 1);

    QPointer<VariableEditor> closed(editor);
    emit editor->onDestroy();
    // Deferred deletions are not carried out by plain event processing outside a running loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    // The closed editor must be forgotten: asking again makes a new one and does not return the
    // deleted pointer.
    EXPECT_NE(element.GetEditor(&tabs, &existed), nullptr);
    EXPECT_FALSE(existed);
}

TEST_F(IdeCoreServicesTest, NewScreensTakeTheBackgroundOfTheProgramsTheme)
{
    const struct
    {
        int theme;
        QColor background;
    } cases[] = {{kLightTheme, QColor(220, 220, 220, 255)},
                 {0, QColor(128, 128, 134, 255)},
                 {2, QColor(128, 128, 134, 255)}};
    for (const auto& c : cases) {
        // Installing again with another theme has to affect screens made afterwards, so the screen
        // is created only after this call.
        zm_ide::InstallCoreServices(c.theme);
        ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 3, QStringLiteral("S"), true, 0,
                                   QString());
        EXPECT_EQ(screen.GetSettings().getColor(), c.background) << c.theme;
    }
}

TEST_F(IdeCoreServicesTest, ScreenVariablesRepaintTheirPanelItem)
{
    QGraphicsScene scene;
    auto* panelItem = scene.addRect(0, 0, 10, 10);
    int repaints = 0;
    QObject::connect(&scene, &QGraphicsScene::changed, &scene, [&repaints] { ++repaints; });
    // Adding the rectangle is itself a change that the scene reports later. It is let through and
    // the counter set back to 0, so the 1 below belongs to Repaint alone.
    QCoreApplication::processEvents();
    repaints = 0;

    ZMCoreScreenElement_Variable variable(nullptr, ZMElementType::Screen_Variable, 4,
                                          QStringLiteral("v"));
    variable.SetHandler(panelItem);
    variable.Repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(repaints, 1);
    // Lets go of the item, which belongs to the scene.
    variable.SetHandler(nullptr);
}

} // namespace

// Needed because the ready-made main of GoogleTest creates no QApplication, and the widgets and
// pixmaps in these tests require one.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
