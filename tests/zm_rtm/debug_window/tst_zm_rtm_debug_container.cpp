// The debug window's container: without a window factory the command does nothing; with one it
// toggles the window, and every way the window goes releases it before it is deleted.

#include "zm_rtm/debug_window/zm_rtm_debug_container.h"

#include "core/base/zm_core.h"
#include "kit/zm_wait_cursor.h"

#include <QDialog>
#include <QPointer>
#include <QTest>

namespace {

// A window that counts what the container asks of it.
class RecordingWindow : public IZMRTMDebugWindow
{
public:
    explicit RecordingWindow(QWidget* parent, int& released)
        : m_pDialog(new QDialog(parent)), m_iReleased(released)
    {
        // The window has no other owner here: it deletes itself when its dialog is destroyed,
        // whether directly or along with the parent widget. A pointer to it must not be used after
        // that.
        QObject::connect(m_pDialog, &QObject::destroyed, [this] { delete this; });
    }
    QDialog* Dialog() override { return m_pDialog; }
    void ReleaseAll() override { ++m_iReleased; }
    void SetClosedHandler(std::function<void()> handler) override { m_Closed = std::move(handler); }
    // Plays a window closing on its own by running the stored handler. SetClosedHandler must have
    // come first, since calling an empty std::function throws.
    void CloseByItself() { m_Closed(); }

private:
    QDialog* m_pDialog;
    // A reference to the test's own counter, so the count can still be read once the window has
    // deleted itself.
    int& m_iReleased;
    std::function<void()> m_Closed;
};

} // namespace

class DebugContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function. The instance and the factory are static state
    // that would otherwise reach the next test, and deferred deletions are flushed by hand because
    // no event loop is running here.
    void cleanup()
    {
        ZMRTMDebugContainer::releaseInstance();
        ZMRTMDebugContainer::SetWindowFactory({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void withoutAFactoryTheCommandDoesNothing()
    {
        QWidget parent;
        ZMCore core;
        WaitCursor cursor;
        ZMRTMDebugContainer::instance()->ShowDebugWindow(&parent, &core, cursor);
        QVERIFY(!ZMRTMDebugContainer::instance()->IsWindowOpen());
    }

    void theCommandTogglesTheWindow()
    {
        QWidget parent;
        ZMCore core;
        int made = 0;
        int released = 0;
        ZMCore* given = nullptr;
        QPointer<QDialog> dialog;
        // The lambda holds references to this test's locals, so it must not be called once the
        // test returns; cleanup() replaces it with an empty factory.
        ZMRTMDebugContainer::SetWindowFactory([&](QWidget* p, ZMCore* c) {
            ++made;
            given = c;
            auto* window = new RecordingWindow(p, released);
            dialog = window->Dialog();
            return window;
        });
        WaitCursor cursor;
        ZMRTMDebugContainer* container = ZMRTMDebugContainer::instance();
        container->ShowDebugWindow(&parent, &core, cursor);
        QVERIFY(container->IsWindowOpen());
        QCOMPARE(given, &core);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->parentWidget(), &parent);

        container->ShowDebugWindow(&parent, &core, cursor);
        QVERIFY(!container->IsWindowOpen());
        QCOMPARE(released, 1);
        // The QPointer turns null when the dialog is destroyed; the macro keeps serving events
        // until then, so a deferred deletion passes too.
        QTRY_VERIFY(!dialog);

        // A new window each time.
        container->ShowDebugWindow(&parent, &core, cursor);
        // Closing did not call the factory: one call for the first window, one for this.
        QCOMPARE(made, 2);
        QVERIFY(container->IsWindowOpen());
    }

    void aWindowClosedByItselfOrByTheProjectIsReleasedAndForgotten()
    {
        QWidget parent;
        ZMCore core;
        int released = 0;
        RecordingWindow* last = nullptr;
        ZMRTMDebugContainer::SetWindowFactory([&](QWidget* p, ZMCore*) {
            last = new RecordingWindow(p, released);
            return last;
        });
        WaitCursor cursor;
        ZMRTMDebugContainer::instance()->ShowDebugWindow(&parent, &core, cursor);
        last->CloseByItself();
        QCOMPARE(released, 1);
        QVERIFY(!ZMRTMDebugContainer::instance()->IsWindowOpen());

        ZMRTMDebugContainer::instance()->ShowDebugWindow(&parent, &core, cursor);
        // Taken while the window still exists, because last dangles once the dialog is gone.
        QPointer<QDialog> dialog = last->Dialog();
        ZMRTMDebugContainer::releaseInstance();
        // The counter is shared by both windows: 1 from the first, 1 from this one.
        QCOMPARE(released, 2);
        QVERIFY(!ZMRTMDebugContainer::isInstance());
        QTRY_VERIFY(!dialog);
    }
};

QTEST_MAIN(DebugContainerTest)
#include "tst_zm_rtm_debug_container.moc"
