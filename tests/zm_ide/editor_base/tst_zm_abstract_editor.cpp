// The editors' base: the show step and what a released editor no longer does, the update timer
// that runs only while the editor is shown, the holder of a tab, and the shared text rules.

#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A bare channel element named "E", just enough for the holder, the editor and the owner check to
// have something to point at.
class Element : public ZMCoreBaseElement
{
public:
    Element() : ZMCoreBaseElement(nullptr, ZMElementType::Channel, 5, QStringLiteral("E")) {}
};

// Reporting itself as a screen makes the show step ask for the screen panels and not the FBD ones.
// The class also counts timer calls and opens the base's timer state to the test.
class TimedEditor : public ZMAbstractEditor
{
public:
    TimedEditor(ZMCoreBaseElement* element, QWidget* parent) : ZMAbstractEditor(element, parent)
    {
        UseUpdateTimer();
    }
    bool IsScreen() const override { return true; }
    bool running() const { return IsTimerRunning(); }
    int ticks = 0;

protected:
    void OnUpdateTimer() override { ++ticks; }
};

} // namespace

class AbstractEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ZMCoreIDContainer::releaseInstance(); }

    void theShowStepAsksForThePalettesUntilReleased()
    {
        // Declared before the holder so that it is destroyed after it: the holder and the editor
        // both keep working with this element.
        Element element;
        ZMEditorHolderWidget holder(&element, nullptr);
        auto* editor = new TimedEditor(&element, nullptr);
        editor->SetOwner(&element);
        holder.SetEditor(editor);
        QCOMPARE(holder.GetEditor(), editor);
        QCOMPARE(editor->parentWidget(), &holder);
        QList<bool> screen;
        QList<bool> fbd;
        // Connected before the holder is shown, because the request is made during the show
        // itself.
        connect(editor, &ZMAbstractEditor::onWantShowScreenPanels, this,
                [&](Zm::bool_t show, ZMCoreBaseElement* owner) {
                    QCOMPARE(owner, &element);
                    screen << show;
                });
        connect(editor, &ZMAbstractEditor::onWantShowProgramFBDPanels, this,
                [&](Zm::bool_t show, ZMCoreBaseElement*) { fbd << show; });
        holder.show();
        QCOMPARE(screen, QList<bool>{true});
        QCOMPARE(fbd, QList<bool>{false});
        QVERIFY(editor->running());
        // No event loop has run since show(), so this tick was made directly and not by a timer
        // event; the next line waits for a real one.
        QCOMPARE(editor->ticks, 1); // at once when it starts
        QTRY_VERIFY(editor->ticks >= 2);
        holder.hide();
        QVERIFY(!editor->running());
        editor->ReleaseAll();
        holder.show();
        // Still the single request from the first show: after ReleaseAll a second show neither
        // asks for panels nor restarts the timer.
        QCOMPARE(screen.count(), 1);
        QVERIFY(!editor->running());
        QSignalSpy destroyed(editor, &ZMAbstractEditor::onDestroy);
        editor->DestroyEditor();
        QCOMPARE(destroyed.count(), 1);
    }

    void sharedTextRules()
    {
        QCOMPARE(zm_editors::ShortText(QString()), QString());
        QCOMPARE(zm_editors::ShortText("one line"), QString("one line"));
        // The text is cut at the first line break and " ... " takes the place of the rest.
        QCOMPARE(zm_editors::ShortText("first\nsecond"), QString("first ... "));
        // Only a blank name is replaced; the next check shows that outer spaces of a real name are
        // kept.
        QCOMPARE(zm_editors::EditedName("   "), QString("?"));
        QCOMPARE(zm_editors::EditedName(" pump "), QString(" pump "));
        QVERIFY(zm_editors::DotsButtonStyleSheet(1).isEmpty());
        QVERIFY(zm_editors::DotsButtonStyleSheet(0).contains("#a9b7c6"));
    }
};

QTEST_MAIN(AbstractEditorTest)
#include "tst_zm_abstract_editor.moc"
