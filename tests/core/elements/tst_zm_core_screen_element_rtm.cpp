// The screen element as the runtime's library builds it: its undo steps reach the project only
// through the change container's marker, which the runtime's own project core installs, so the
// runtime never needs the development environment's project core. At run time it drives its
// variables and items in the stages, follows linked layers, keeps its open state as its value,
// asks the main window to open or close it by its links, and owns its widget.

#include "core/elements/zm_core_screen_element.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/izm_runtime_screen_widget.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zm_test;

namespace {

// Two fixtures exercise a single screen element without a real window. The first checks the
// default background and the marking done by undo steps. The second puts a fake widget behind the
// element, links it to variables, runs stages by hand and compares what reached the widget and the
// command bus. The marker, the widget creator and both logs are static, so the fixtures clear them
// between tests. A test builds its links and children first, then calls Stage or GetEditor, and
// reads the recorded lists last.
QList<ZMCore*> s_lMarked;

class ScreenElementRtmTest : public CoreTest
{
protected:
    void TearDown() override
    {
        // The marker is static, so a lambda left installed would also run for later tests. Null
        // restores the state in which undo steps have nothing to call.
        ZMCoreChangeContainer::SetModifiedMarker(nullptr);
        s_lMarked.clear();
        CoreTest::TearDown();
    }
};

TEST_F(ScreenElementRtmTest, AScreenWithoutStoredColourTakesTheRuntimeBackgroundWhateverTheTheme)
{
    // The theme is static state shared with other tests, so the value found here is put back at
    // the end.
    const int theme = ZMScreenSettings::ColorTheme();
    for (int set : {0, 1}) {
        ZMScreenSettings::SetColorTheme(set);
        ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 60, QStringLiteral("S"), false,
                                   -1, QString());
        // The colour is checked once after construction and once after ToDefault, because both
        // give the settings their defaults and must agree.
        EXPECT_EQ(screen.GetSettings().getColor(), QColor(128, 128, 134, 255)) << set;
        screen.GetSettings().ToDefault();
        EXPECT_EQ(screen.GetSettings().getColor(), QColor(128, 128, 134, 255)) << set;
    }
    // The checks in the loop are EXPECT, which does not leave the test, so this restore is reached
    // even when one of them fails.
    ZMScreenSettings::SetColorTheme(theme);
}

TEST_F(ScreenElementRtmTest, UndoStepsMarkTheProjectOnlyThroughTheInstalledMarker)
{
    ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1,
                               QString());
    // Two children are added so that the z positions 0 and 1 used further down both exist.
    screen.Add(new LayeredItem(&screen, 51, QStringLiteral("P")));
    screen.Add(new LayeredItem(&screen, 52, QStringLiteral("Q")));
    // The runtime's project core is a class of its own; the element only passes the pointer on.
    int project = 0;
    // The address of a plain int serves as the project pointer. It may be passed on and compared
    // but not dereferenced, since no ZMCore lies behind it.
    auto* core = reinterpret_cast<ZMCore*>(&project);
    screen.setCore(core);
    ZMItemPositionList_t moved{{1, 5, 6, 7, 8, 0, false, false}};

    screen.UndoItemPosition(moved);
    // With no marker installed the undo step still has to run through, and it leaves no trace in
    // the list.
    EXPECT_TRUE(s_lMarked.isEmpty());

    // The lambda captures nothing, which is why it writes to the list at namespace scope.
    ZMCoreChangeContainer::SetModifiedMarker([](ZMCore* marked) { s_lMarked << marked; });
    screen.UndoItemPosition(moved);
    Zm::int32_t from = 0;
    Zm::int32_t to = 1;
    screen.UndoItemZPosition(from, to, true);
    // One entry per undo step after the marker was installed: the position step and the z position
    // step. The step made before that is not reported afterwards.
    EXPECT_EQ(s_lMarked, (QList<ZMCore*>{core, core}));
    EXPECT_EQ(project, 0);
}

// --- At run time.

using T = ZMElementType;

// Gives the process's application object and makes one only if none exists yet. QCoreApplication
// keeps referring to argc and argv, so these are static and outlive the call. The object is never
// deleted, so all tests of the process share it.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "screen_element_rtm_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    return *QCoreApplication::instance();
}

// A screen widget as the element meets it: it counts what the element asks of it and runs the
// destroy handler when told.
class FakeRuntimeWidget : public QObject, public IZMRuntimeScreenWidget
{
public:
    // The cast result is only an identity to compare, as this object is no QWidget; calling a
    // QWidget method through it would be undefined.
    QWidget* ScreenWidget() override { return reinterpret_cast<QWidget*>(this); }
    QObject* ScreenObject() override { return this; }
    void SafeRepaint() override { ++m_iSafeRepaints; }
    void OnRepaint() override { ++m_iRepaints; }
    void SetDefaultButtonsPressState() override { ++m_iButtonResets; }
    // The handler is kept rather than run, so a test can choose the moment at which the widget
    // counts as destroyed.
    void SetDestroyHandler(std::function<void()> handler) override { m_Destroy = handler; }
    // Deletion is deferred: the object outlives the call that detaches it and goes only when a
    // DeferredDelete event is delivered. Tests that look for its end must send the posted events
    // first.
    void DetachScreen() override { deleteLater(); }

    // The repaint counters are atomic because stages and repaints also run on other threads in the
    // mutex test. The button counter is changed on the main thread only.
    std::atomic<int> m_iSafeRepaints{0};
    std::atomic<int> m_iRepaints{0};
    int m_iButtonResets = 0;
    std::function<void()> m_Destroy;
};

// What a child did in which stage, in call order.
QStringList s_lStageLog;

// Writes one log line per stage and does nothing else, so the log shows the order of the calls
// alone.
class RecordingItem : public ZMScreenBaseGraphicsItemElement
{
public:
    RecordingItem(ZMCoreBaseElement* parent, long id, const QString& name)
        : ZMScreenBaseGraphicsItemElement(parent, T::Screen_Graphics_Item, id, name)
    {
    }
    void DoThreadInit(ZMMainThread*, int count, int index) override
    {
        // The count and index are logged as well, to show that the screen hands its own stage
        // arguments down: Stage passes 2 and 1, which gives "init I1 2 1".
        s_lStageLog << QStringLiteral("init %1 %2 %3").arg(GetName()).arg(count).arg(index);
    }
    void DoThreadStart(ZMMainThread*, int, int) override { s_lStageLog << "start " + GetName(); }
    void DoThreadRead(ZMMainThread*) override { s_lStageLog << "read " + GetName(); }
    void DoThreadWrite(ZMMainThread*) override { s_lStageLog << "write " + GetName(); }
    void DoThreadStop(ZMMainThread*, int, int) override { s_lStageLog << "stop " + GetName(); }
};

class RecordingVariable : public ZMCoreScreenElement_Variable
{
public:
    RecordingVariable(ZMCoreBaseElement* parent, long id, const QString& name)
        : ZMCoreScreenElement_Variable(parent, T::Screen_Variable, id, name)
    {
    }
    void DoThreadInit(ZMMainThread* thread) override
    {
        // Init is the one stage that still runs the base class; the other overrides replace it
        // with a log line. Variables get no count or index, so their entry is just "init V".
        ZMCoreScreenElement_Variable::DoThreadInit(thread);
        s_lStageLog << "init " + GetName();
    }
    void DoThreadStart(ZMMainThread*) override { s_lStageLog << "start " + GetName(); }
    void DoThreadRead(ZMMainThread*) override { s_lStageLog << "read " + GetName(); }
    void DoThreadWrite(ZMMainThread*) override { s_lStageLog << "write " + GetName(); }
    void DoThreadStop(ZMMainThread*) override { s_lStageLog << "stop " + GetName(); }
};

// Reads an element's value as a double whatever its dimension, so that variables and screens can
// be compared with plain numbers. For a screen the tests expect 1 while it is open and 2 while it
// is closed.
double number(IZMCoreDatableElement& element)
{
    CZMData value;
    element.getData(value, true);
    return zm_values::ToNumber(value);
}

// Holds one screen, the variables it links to and every fake widget made for it. Open and close
// requests are recorded from the bus instead of being served, so a request alone never opens the
// screen; a test does that through GetEditor.
class RuntimeScreenTest : public CoreTest
{
protected:
    void SetUp() override
    {
        // Deferred deletion and queued signals need an application object, so it has to exist
        // before the first widget or connection.
        application();
        CoreTest::SetUp();
        s_lStageLog.clear();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, T::Screen, 50, QStringLiteral("S"), false, -1, QString());
        // The creator belongs to the class, not to this screen, and captures the fixture. It must
        // therefore be removed before the fixture goes away.
        ZMCoreScreenElement::SetWidgetCreator([this](ZMCoreScreenElement*, QWidget*) {
            m_lWidgets.push_back(new FakeRuntimeWidget);
            m_lLiving.push_back(m_lWidgets.back());
            return m_lWidgets.back();
        });
        auto* bus = ZMCoreRTMCommandContainer::instance();
        // A direct connection runs the lambda inside the emitting call, so the lists are complete
        // as soon as Stage returns and no event loop is needed.
        QObject::connect(
            bus, &ZMCoreRTMCommandContainer::onOpenScreen1, bus,
            [this](ZMCoreBaseElement* screen, Zm::int32_t, QString) { m_lRequests << screen; },
            Qt::DirectConnection);
        QObject::connect(
            bus, &ZMCoreRTMCommandContainer::onCloseScreen1, bus,
            [this](ZMCoreBaseElement* screen, Zm::int32_t, QString) { m_lCloses << screen; },
            Qt::DirectConnection);
    }
    void TearDown() override
    {
        // The order matters. The creator goes first, so no widget can be added to a fixture being
        // torn down. The screen goes before the variables, so its links never outlive the elements
        // they name.
        ZMCoreScreenElement::SetWidgetCreator({});
        m_pScreen.reset();
        m_lVariables.clear();
        // Delivers the deletions that detaching the widgets has posted. QPointers to those widgets
        // become null here, so the loop that follows deletes only the ones still alive and none
        // twice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<FakeRuntimeWidget>& widget : m_lLiving)
            delete widget.data();
        CoreTest::TearDown();
    }

    ZMCoreVariableElement* Variable(const char* initial, CZMDataDimension dimension = dtLREAL)
    {
        auto* variable = dynamic_cast<ZMCoreVariableElement*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Channel, -1, QString()));
        // The factory is given no parent, so the fixture takes ownership; callers get a borrowed
        // pointer that stays valid until TearDown.
        m_lVariables.emplace_back(variable);
        variable->GetSettings().setDimension(dimension);
        variable->GetSettings().setInitialValue(QString::fromLatin1(initial));
        // The init stage is run at once so that the initial text becomes the current value. A test
        // can link the variable without staging it.
        variable->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        return variable;
    }
    void SetValue(ZMCoreVariableElement* variable, double value)
    {
        CZMData data;
        // The present data is read first, so the object written back starts from the variable's
        // own data and not from an empty CZMData.
        variable->getData(data, true);
        data.init_from_double(value);
        variable->setData(data, true, true, true);
    }
    void LinkOpenState(ZMCoreBaseElement* from)
    {
        // The link sits in the screen's own list with direction tdIN, so the screen follows the
        // variable. The order of calls is the order of the links, which decides when several links
        // disagree.
        m_pScreen->GetSettings().GetLinks().AddLink(m_pScreen->GetID(), from->GetID(),
                                                    ZMLinkType::property, tdIN, dtLREAL, false,
                                                    QString(), QString(), QString(), true);
    }
    void LinkLayer(int n, ZMCoreBaseElement* from, bool isEvent = false)
    {
        // The link is stored in the layer's field, not in the screen's list, so it drives that
        // layer alone. The link type and the event flag are always switched together.
        m_pScreen->GetSettings().GetLayerField(n)->AddLink(
            m_pScreen->GetID(), from->GetID(),
            isEvent ? ZMLinkType::event_link : ZMLinkType::property, tdIN, dtLREAL, isEvent,
            QString(), QString(), QString(), true);
    }
    // Runs one stage on the calling thread with no main thread object. The fixed 2 and 1 are the
    // count and index that show up in the items' init entries.
    void Stage(ZMMainThreadStage stage) { m_pScreen->ExecuteThread(stage, nullptr, 2, 1); }

    // Members are destroyed in reverse order, so this one, declared first, outlives the screen and
    // the variables.
    ZMSingletonReset<ZMCoreRTMCommandContainer> m_commandBus;
    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
    std::vector<std::unique_ptr<ZMCoreBaseElement>> m_lVariables;
    std::vector<FakeRuntimeWidget*> m_lWidgets;
    // Mirrors m_lWidgets with pointers that turn null when a widget dies. The raw pointers there
    // may dangle after a destroy and are then good only for counting.
    std::vector<QPointer<FakeRuntimeWidget>> m_lLiving;
    QList<ZMCoreBaseElement*> m_lRequests;
    QList<ZMCoreBaseElement*> m_lCloses;
};

TEST_F(RuntimeScreenTest, StagesDriveVariablesThenItemsAndTheWriteStageRunsBackwards)
{
    // The variable is added between the two items, so a log in plain insertion order would differ
    // from the expected one, which groups children by kind.
    m_pScreen->Add(new RecordingItem(m_pScreen.get(), 51, QStringLiteral("I1")));
    m_pScreen->Add(new RecordingVariable(m_pScreen.get(), 52, QStringLiteral("V")));
    m_pScreen->Add(new RecordingItem(m_pScreen.get(), 53, QStringLiteral("I2")));

    for (ZMMainThreadStage stage :
         {ZMStageInit, ZMStageStart, ZMStageScreensRead, ZMStageScreensWrite, ZMStageStop})
        Stage(stage);
    // Only the two groups change places in the write stage: items come before variables, yet I1
    // still comes before I2. The stop stage is back to variables first.
    EXPECT_EQ(s_lStageLog,
              (QStringList{"init V", "init I1 2 1", "init I2 2 1", "start V", "start I1",
                           "start I2", "read V", "read I1", "read I2", "write I1", "write I2",
                           "write V", "stop V", "stop I1", "stop I2"}));
    // A closed screen's value after stage 0.
    CZMData value;
    m_pScreen->getData(value, true);
    // No widget was made, so the screen reports closed, which is 2, as a dtUDINT.
    EXPECT_EQ(value.dimension, dtUDINT);
    EXPECT_EQ(number(*m_pScreen), 2);
}

TEST_F(RuntimeScreenTest, LinkedLayersTakeTheirValuesOnlyWhileTheyTakePart)
{
    ZMCoreVariableElement* on = Variable("1");
    m_pScreen->GetSettings().setLayerFlags(2, true);
    LinkLayer(2, on);
    // Layer 3 does not take part (its bit is clear): its links are never followed.
    LinkLayer(3, on, true);
    // Both layers start at false, so a value taken from the variable, which holds 1, can be seen
    // as a change.
    m_pScreen->GetSettings().GetLayerField(2)->m_Value = false;
    m_pScreen->GetSettings().GetLayerField(3)->m_Value = false;
    // Repaint requests go to the widget, so one has to exist before the read stage for the counter
    // to show them.
    m_pScreen->GetEditor(nullptr, nullptr);

    Stage(ZMStageScreensRead);
    EXPECT_TRUE(m_pScreen->GetSettings().GetLayerField(2)->m_Value);
    // Layer 3 is linked to the same variable, so its unchanged value comes from the clear bit and
    // not from the source.
    EXPECT_FALSE(m_pScreen->GetSettings().GetLayerField(3)->m_Value);
    EXPECT_EQ(m_lWidgets.at(0)->m_iSafeRepaints, 1);
    // The widget has the request: a later read stage with the layers as they are asks for
    // nothing, where the whole screen was repainted in every cycle after the first change.
    EXPECT_FALSE(m_pScreen->GetNeedRepaint(false));
    Stage(ZMStageScreensRead);
    EXPECT_EQ(m_lWidgets.at(0)->m_iSafeRepaints, 1);
    // Going from 1 to 0 changes layer 2 again, so the count rises from 1 to 2.
    SetValue(on, 0);
    Stage(ZMStageScreensRead);
    EXPECT_FALSE(m_pScreen->GetSettings().GetLayerField(2)->m_Value);
    EXPECT_EQ(m_lWidgets.at(0)->m_iSafeRepaints, 2);
}

TEST_F(RuntimeScreenTest, ALinkedValueOneOpensAClosedScreenInEveryReadStageUntilItIsOpen)
{
    // 5 is neither 1 for open nor 2 for closed, so the first read stage must ask for nothing.
    ZMCoreVariableElement* state = Variable("5");
    LinkOpenState(state);
    Stage(ZMStageInit);
    Stage(ZMStageScreensRead);
    EXPECT_TRUE(m_lRequests.isEmpty());

    SetValue(state, 1);
    Stage(ZMStageScreensRead);
    Stage(ZMStageScreensRead);
    // Two read stages give two requests. The element does not remember having asked, so a request
    // that nobody served is repeated.
    EXPECT_EQ(m_lRequests, (QList<ZMCoreBaseElement*>{m_pScreen.get(), m_pScreen.get()}));

    // Starts as true so that the false expected afterwards shows that GetEditor wrote it.
    bool existed = true;
    m_pScreen->GetEditor(nullptr, &existed);
    EXPECT_FALSE(existed);
    EXPECT_EQ(number(*m_pScreen), 1);
    // The open state is now 1, equal to the linked value, so the request count stays at 2.
    Stage(ZMStageScreensRead);
    EXPECT_EQ(m_lRequests.size(), 2);
    EXPECT_TRUE(m_lCloses.isEmpty());
}

TEST_F(RuntimeScreenTest, OfTwoLinksTheFirstThatDiffersFromTheOpenStateDecides)
{
    // The screen is open, so its state is 1. The first link also gives 1 and is passed over; the
    // second gives 2, differs, and leads to a single close request.
    LinkOpenState(Variable("1"));
    LinkOpenState(Variable("2"));
    m_pScreen->GetEditor(nullptr, nullptr);
    Stage(ZMStageInit);
    Stage(ZMStageScreensRead);
    EXPECT_TRUE(m_lRequests.isEmpty());
    EXPECT_EQ(m_lCloses, (QList<ZMCoreBaseElement*>{m_pScreen.get()}));
}

TEST_F(RuntimeScreenTest, TheMainScreenIgnoresItsOpenAndCloseLinks)
{
    LinkOpenState(Variable("2"));
    m_pScreen->GetEditor(nullptr, nullptr);
    // The linked 2 on an open screen would ask for a close, as in the test before; the main screen
    // flag alone holds it back.
    m_pScreen->SetMainScreen(true);
    Stage(ZMStageInit);
    Stage(ZMStageScreensRead);
    EXPECT_TRUE(m_lCloses.isEmpty());
}

TEST_F(RuntimeScreenTest, ADestroyedWidgetIsForgottenAndTheScreenCountsAsClosed)
{
    bool existed = false;
    QWidget* widget = m_pScreen->GetEditor(nullptr, &existed);
    // A second call hands back the same widget and reports that it existed, so callers may ask
    // repeatedly without making another.
    EXPECT_EQ(m_pScreen->GetEditor(nullptr, &existed), widget);
    EXPECT_TRUE(existed);
    m_pScreen->SetDefaultButtonsPressState();
    EXPECT_EQ(m_lWidgets.at(0)->m_iButtonResets, 1);

    // Taken before the handler runs, because it turns null on deletion while the raw pointer in
    // the list would merely dangle.
    QPointer<QObject> object = m_lWidgets.at(0);
    // Runs the element's own handler. The widget is forgotten and the state falls back to 2 at
    // once, while the object itself lives on until the deferred delete is delivered.
    m_lWidgets.at(0)->m_Destroy();
    EXPECT_EQ(m_pScreen->GetScreenWidget(), nullptr);
    EXPECT_EQ(number(*m_pScreen), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(object.isNull());
    // The next request makes a new widget.
    m_pScreen->GetEditor(nullptr, &existed);
    EXPECT_FALSE(existed);
    EXPECT_EQ(m_lWidgets.size(), 2u);
}

// The worker waits in a blocking open request while the GUI thread serves it, and serving it
// repaints the screen, which takes the screen's stage mutex: the request must not hold it.
TEST_F(RuntimeScreenTest, AnOpenRequestFromTheWorkerNeverHoldsTheStageMutex)
{
    ZMCoreScreenElement* screen = m_pScreen.get();
    LinkOpenState(Variable("1"));
    Stage(ZMStageInit);
    auto* bus = ZMCoreRTMCommandContainer::instance();
    // Lives on the test's main thread, so the blocking queued slot runs there while the emitting
    // worker waits. Emitting from this same thread over such a connection would deadlock.
    QObject receiver;
    std::atomic<bool> repainted{false};
    bool repaintedWhileServing = false;
    std::thread repaint;
    QObject::connect(
        bus, &ZMCoreRTMCommandContainer::onOpenScreen1, &receiver,
        [&](ZMCoreBaseElement*, Zm::int32_t, QString) {
            // Serves the request by making the widget, so the repaint that follows has something
            // to reach.
            screen->GetEditor(nullptr, nullptr);
            // On a helper thread, so a held mutex fails the test instead of hanging it.
            repaint = std::thread([&] {
                screen->OnRepaint();
                repainted = true;
            });
            QElapsedTimer waiting;
            waiting.start();
            // The wait is limited to 3 seconds. If the worker held the mutex, the slot would
            // return after that time, the worker would go on and release it, and the helper could
            // still finish and be joined.
            while (!repainted && waiting.elapsed() < 3000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The result is copied here because the flag itself turns true later in any case, once
            // a held mutex is released.
            repaintedWhileServing = repainted;
        },
        Qt::BlockingQueuedConnection);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        screen->ExecuteThread(ZMStageScreensRead, nullptr, -1, -1);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // The main thread must keep processing events until the worker is done, since the worker's
    // request is served from this loop. Joining straight away would leave both threads waiting for
    // each other.
    while (!done && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    // The helper thread is started only by a served request; joining a thread that never started
    // would throw.
    if (repaint.joinable())
        repaint.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(repaintedWhileServing);
    ASSERT_EQ(m_lWidgets.size(), 1u);
    // The helper's one OnRepaint call went through the element to the widget exactly once.
    EXPECT_EQ(m_lWidgets.at(0)->m_iRepaints, 1);
}

} // namespace
