// Mouse events go through the window system's path (QWindow), as a hand's do, so that a drag
// started by them is the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// A working day in the development environment's real main window, drawn from a seed: on a copy
// of the pump station example, on an X server of its own and (as root) as a made-up user who
// cannot write a read-only folder, a hand opens, switches and closes the editor tabs of every
// kind (screen, ST and FBD program, dictionary, driver, users and the rest the tree offers)
// through double-clicks, the tab bar and its close buttons; edits in them (a palette drop on a
// screen, typing in an ST program, the property sheet elsewhere), presses Ctrl+Z and Ctrl+Y,
// renames and deletes elements whose tabs are open through the tree's right-click menu, adds new
// ones there, saves with Ctrl+S, closes the project with unsaved changes answering the question
// each way and opens it again, saves it under another folder, exports it with F5, opens damaged
// copies of the project file (cut short, a byte flipped) and a copy in a read-only folder.
// After every step the window must be whole: no box or menu left open, every tab belongs to an
// element of the project and carries its name, every row of both tree panes stands for an element
// of the project, and a project saved and opened again saves to the same XML.
//
// The suite runs a few seeds of a short day. ZM_SOAK_STEPS sets the number of steps of each
// seed's day and ZM_SOAK_SEED runs that one seed alone: a failure names its seed and step, and
//   ZM_SOAK_SEED=<seed> ZM_SOAK_STEPS=<steps> tst_zm_ide_working_day
// replays it. Every step is written to the test's output as it starts.

#include "core/base/zm_core_editable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_process_holdings.h"
#include "tests/zm_widget_census.h"
#include "tests/zm_soak_day.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"

#include <QDockWidget>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using T = ZMElementType;

constexpr int kDefaultSteps = 40;
const quint32 kSeeds[] = {20261230u, 7u, 4242u};
// A window step is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
// The long day of exports and reopenings: its warm-up, its rounds after it, and how much the heap
// in use may grow over them: a project's elements, editors or export left behind by each round
// are hundreds of kB, beside the few kB a round that Qt's own caches keep here.
constexpr int kLongDayWarmRounds = 5;
constexpr int kLongDayRounds = 12;
constexpr long long kLongDayHeapSlack = 512 * 1024;
constexpr long long kLongDayHeapPerRound = 32 * 1024;

void collect(ZMCoreBaseElement* element, QList<ZMCoreBaseElement*>& out)
{
    out << element;
    for (const auto& child : std::as_const(*element).GetChildren())
        collect(child.data(), out);
}

QList<ZMCoreBaseElement*> elementsOf(ZMCore* core)
{
    QList<ZMCoreBaseElement*> out;
    if (core) {
        for (const auto& top : core->GetCoreElements())
            collect(top.data(), out);
    }
    return out;
}

// The elements that open a tab of their own (a variable opens its dialog).
bool opensATab(ZMCoreBaseElement* element)
{
    return dynamic_cast<ZMCoreEditableElementBase*>(element) &&
           !dynamic_cast<ZMCoreVariableElement*>(element);
}

// The XML of a project file without the time stamp that every save writes.
QByteArray comparableXml(const QString& file)
{
    QList<QByteArray> lines = zm_ide_test::projectXml(file).split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QByteArray& line) {
                                   return line.contains("date_of_last_modification");
                               }),
                lines.end());
    return lines.join('\n');
}

} // namespace

class WorkingDayTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    using Step = void (WorkingDayTest::*)();
    struct Kind
    {
        const char* name;
        Step step;
        int weight;
    };

    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<zm_e2e::ModalAnswerer> m_pAnswerer;
    QRandomGenerator m_Random;
    QString m_sFile;    // the project the day works on
    QByteArray m_Saved; // its XML as last written by the window
    int m_iFolder = 0;
    int m_iName = 0;

    ZMCore* core() const { return m_pWindow->Core(); }
    ZMMainTabViewWidget* tabs() const { return m_pWindow->TabView(); }
    QTabWidget* tabWidget() const { return tabs()->TabWidget(); }
    template <class List> auto pick(const List& list)
    {
        return list.at(m_Random.bounded(list.size()));
    }

    QString newFolder()
    {
        const QString folder = m_Dir.filePath(QStringLiteral("day%1").arg(++m_iFolder));
        QDir().mkpath(folder);
        return folder;
    }

    QList<ZMCoreBaseElement*> tabElements() const
    {
        QList<ZMCoreBaseElement*> out;
        for (ZMCoreBaseElement* element : elementsOf(core())) {
            if (opensATab(element) && element->GetParent())
                out << element;
        }
        return out;
    }

    QList<ZMEditorHolderWidget*> holders() const
    {
        QList<ZMEditorHolderWidget*> out;
        for (int i = 0; i < tabWidget()->count(); ++i) {
            if (auto* holder = qobject_cast<ZMEditorHolderWidget*>(tabWidget()->widget(i)))
                out << holder;
        }
        return out;
    }

    ZMEditorHolderWidget* currentHolder() const
    {
        return qobject_cast<ZMEditorHolderWidget*>(tabWidget()->currentWidget());
    }

    bool open(const QString& file)
    {
        WaitCursor guard;
        return m_pWindow->DoProjectOpen(file, guard, false);
    }

    // What a step did, in the test's output beside the step.
    static void note(const QString& what) { qInfo("  %s", qPrintable(what)); }
    static QString named(const ZMCoreBaseElement* element)
    {
        return QStringLiteral("\"%1\" (%2)").arg(element->GetName()).arg(int(element->GetType()));
    }

    // The elements the day renames and deletes: the leaves an engineer makes and drops.
    QList<ZMCoreBaseElement*> leaves(bool openOnly) const
    {
        static const QList<T> kinds{T::Screen,      T::Program_ST,
                                    T::Program_FBD, T::Message_Dictionary,
                                    T::Modbus,      T::Default_User};
        QList<ZMCoreBaseElement*> out;
        for (ZMCoreBaseElement* element : tabElements()) {
            if (kinds.contains(element->GetType()) && (!openOnly || tabs()->HolderOf(element)))
                out << element;
        }
        return out;
    }

    // The window back in front: on an X server without a window manager a drag leaves no window
    // active, and keys would reach nothing.
    void activate()
    {
        if (QApplication::activeWindow() == m_pWindow.get())
            return;
        m_pWindow->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pWindow.get()))
            qWarning("the main window is not the active one: keys may not reach it");
    }

    // The key on the widget with the focus, as a hand presses it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        note(QStringLiteral("key %1 on %2")
                 .arg(QKeySequence(key | modifiers).toString(),
                      QApplication::focusWidget()
                          ? QApplication::focusWidget()->metaObject()->className()
                          : "none"));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_pWindow.get(), key, modifiers);
        QApplication::processEvents();
    }

    // Right-clicks element in the upper pane and chooses entry; false when its menu lacks it.
    bool fromMenu(ZMCoreBaseElement* element, const QString& entry)
    {
        ZMProjectsTreeWidget* tree = panes().first();
        QMenu menu;
        const QModelIndex index = indexOf(tree, element);
        tree->GetProjectsTreeMenu(&menu, element, element->GetType(), index);
        bool offered = false;
        for (QAction* action : menu.actions())
            offered = offered || (action->isEnabled() && action->text().remove('&') == entry);
        if (!offered)
            return false;
        QTest::mouseClick(tree->TreeView()->viewport(), Qt::RightButton, Qt::NoModifier,
                          rowOf(tree, element));
        return choose({entry});
    }

    // --- The steps of the day.

    void openTab()
    {
        // Mostly what an engineer edits all day; now and then any page the tree opens.
        const QList<ZMCoreBaseElement*> usual = leaves(false);
        ZMCoreBaseElement* element =
            usual.isEmpty() || m_Random.bounded(3) == 0 ? pick(tabElements()) : pick(usual);
        note(named(element));
        openPage(element);
        if (!QTest::qWaitFor([&] { return tabs()->HolderOf(element); }, zm_test::Scaled(2000)))
            QVERIFY2(fromMenu(element, QStringLiteral("Edit")), qPrintable(element->GetName()));
        QTRY_VERIFY_WITH_TIMEOUT(tabs()->HolderOf(element), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(currentHolder(), tabs()->HolderOf(element), kBoundMs);
    }

    void closeTab()
    {
        const QList<ZMEditorHolderWidget*> open = holders();
        if (open.isEmpty())
            return;
        ZMEditorHolderWidget* holder = pick(open);
        ZMCoreBaseElement* owner = holder->GetOwner();
        QTabBar* bar = tabWidget()->tabBar();
        QWidget* button = bar->tabButton(tabWidget()->indexOf(holder), QTabBar::RightSide);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tabs()->HolderOf(owner), kBoundMs);
    }

    void switchTab()
    {
        QTabBar* bar = tabWidget()->tabBar();
        const int index = m_Random.bounded(bar->count());
        note(QStringLiteral("tab %1 of %2").arg(index).arg(bar->count()));
        // With many tabs the bar scrolls: a hand clicks only one it shows.
        if (!bar->rect().contains(bar->tabRect(index)))
            return note(QStringLiteral("not shown whole"));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QTRY_COMPARE_WITH_TIMEOUT(tabWidget()->currentIndex(), index, kBoundMs);
    }

    void editCurrent()
    {
        ZMEditorHolderWidget* holder = currentHolder();
        if (!holder)
            return editProperty();
        ZMCoreBaseElement* owner = holder->GetOwner();
        note(named(owner));
        if (owner->GetType() == T::Screen)
            return dropOnScreen(owner);
        if (owner->GetType() == T::Program_ST)
            return typeProgram(holder);
        editProperty(owner);
    }

    // "Text" > "Value" from the palette onto the screen, taken back with Ctrl+Z and made again
    // with Ctrl+Y.
    void dropOnScreen(ZMCoreBaseElement* screen)
    {
        // The deletion asks first.
        m_pAnswerer->prefer({QMessageBox::Yes});
        ZMScreenEditorGraphicsView* view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = screenView()) != nullptr, kBoundMs);
        QDockWidget* dock = m_pWindow->GraphicElementsDock();
        QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), kBoundMs);
        QTreeWidget* palette = dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>();
        QVERIFY(palette);
        const QPoint entry = paletteRow(palette, QStringLiteral("Text"), QStringLiteral("Value"));
        QVERIFY(!entry.isNull());
        const int before = screen->GetChildren().size();
        drag(inWindow(palette->viewport(), entry),
             inWindow(view->viewport(), view->viewport()->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(screen->GetChildren().size(), before + 1, kBoundMs);
        QVERIFY(core()->IsModified());
        const auto count = [screen] { return screen->GetChildren().size(); };
        // The dropped item clicked as a hand selects it: its top left corner is where it fell.
        const QPoint dropped = view->viewport()->rect().center() + QPoint(4, 4);
        switch (m_Random.bounded(4)) {
        case 0:
            note(QStringLiteral("dropped, undone and done again"));
            activate();
            view->setFocus();
            press(Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(count(), before, kBoundMs);
            press(Qt::Key_Y, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(count(), before + 1, kBoundMs);
            break;
        case 1:
            note(QStringLiteral("dropped, deleted and the deletion undone"));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, dropped);
            press(Qt::Key_Delete);
            QTRY_COMPARE_WITH_TIMEOUT(count(), before, kBoundMs);
            press(Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(count(), before + 1, kBoundMs);
            break;
        case 2:
            note(QStringLiteral("dropped, copied and pasted"));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, dropped);
            press(Qt::Key_C, Qt::ControlModifier);
            press(Qt::Key_V, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(count(), before + 2, kBoundMs);
            break;
        default:
            note(QStringLiteral("dropped"));
        }
    }

    void typeProgram(ZMEditorHolderWidget* holder)
    {
        QProgramSTEditorCtrl* editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (editor = holder->findChild<QProgramSTEditorCtrl*>()) && editor->isVisible(), kBoundMs);
        activate();
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, editor->rect().center());
        // The program's last line ("end_program") is read-only: the line is opened above it.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Up);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("x := x + %1;").arg(++m_iName));
        QTRY_VERIFY_WITH_TIMEOUT(core()->IsModified(), kBoundMs);
        if (m_Random.bounded(2)) {
            press(Qt::Key_Z, Qt::ControlModifier);
            press(Qt::Key_Y, Qt::ControlModifier);
        }
    }

    // A new comment typed into the sheet of element (a random one when none is given), selected
    // in the upper pane.
    void editProperty(ZMCoreBaseElement* element = nullptr)
    {
        if (!element)
            element = pick(tabElements());
        ZMProjectsTreeWidget* tree = panes().first();
        QTest::mouseClick(tree->TreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rowOf(tree, element));
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        QTRY_VERIFY2_WITH_TIMEOUT(
            sheet->Handler() == element,
            qPrintable(QStringLiteral("the sheet shows %1 (%2), the tree's current row is %3")
                           .arg(sheet->CaptionText(),
                                sheet->Handler() ? typeid(*sheet->Handler()).name() : "nothing",
                                tree->TreeView()->currentIndex().data().toString())),
            kBoundMs);
        ZMElementPropertiesModel* model = sheet->PropertiesModel();
        QModelIndex comment;
        for (int group = 0; group < model->rowCount() && !comment.isValid(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                if (model->index(row, 0, parent).data().toString() == "Comment")
                    comment = model->index(row, 1, parent);
            }
        }
        if (!comment.isValid())
            return note(named(element) + " has no comment");
        const QString text = QStringLiteral("note %1").arg(++m_iName);
        note(named(element) + ": " + text);
        QVERIFY(model->setData(comment, text, Qt::EditRole));
        QCOMPARE(element->GetComment(), text);
        QVERIFY(core()->IsModified());
    }

    void editAnyProperty() { editProperty(); }

    void undoRedo() { press(m_Random.bounded(2) ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier); }

    void renameElement()
    {
        const QList<ZMCoreBaseElement*> open = leaves(true);
        const QList<ZMCoreBaseElement*> any = open.isEmpty() ? leaves(false) : open;
        if (any.isEmpty())
            return note(QStringLiteral("nothing to rename"));
        ZMCoreBaseElement* element = pick(any);
        note(named(element));
        ZMProjectsTreeWidget* tree = panes().first();
        if (!fromMenu(element, QStringLiteral("Rename")))
            return note(QStringLiteral("its menu has no Rename"));
        QLineEdit* editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = tree->TreeView()->viewport()->findChild<QLineEdit*>()) &&
                                     editor->isVisible(),
                                 kBoundMs);
        const QString name = QStringLiteral("Day %1").arg(++m_iName);
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(element->GetName(), name, kBoundMs);
        if (ZMEditorHolderWidget* holder = tabs()->HolderOf(element))
            QCOMPARE(tabWidget()->tabText(tabWidget()->indexOf(holder)), name);
    }

    void deleteElement()
    {
        const QList<ZMCoreBaseElement*> open = leaves(true);
        const QList<ZMCoreBaseElement*> any = open.isEmpty() ? leaves(false) : open;
        if (any.isEmpty())
            return note(QStringLiteral("nothing to delete"));
        ZMCoreBaseElement* element = pick(any);
        note(named(element) + (tabs()->HolderOf(element) ? " with its tab open" : ""));
        const long id = element->GetID();
        const bool cancel = m_Random.bounded(4) == 0;
        m_pAnswerer->prefer({cancel ? QMessageBox::Cancel : QMessageBox::Yes, QMessageBox::Ok});
        if (!fromMenu(element, QStringLiteral("Delete")))
            return note(QStringLiteral("its menu has no Delete"));
        const auto present = [this, id] {
            for (ZMCoreBaseElement* e : elementsOf(core())) {
                if (e->GetID() == id)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!m_pAnswerer->shown().isEmpty(), kBoundMs);
        if (cancel)
            QVERIFY(present());
        else
            QTRY_VERIFY_WITH_TIMEOUT(!present() || m_pAnswerer->shown().size() > 1, kBoundMs);
        // Nothing the editors hold may reach the element that went.
        undoRedo();
    }

    void addElement()
    {
        struct Addition
        {
            T parent;
            const char* entry;
        };
        static const Addition additions[] = {
            {T::Graphic_Objects, "Screen"},
            {T::Programs, "Program ST"},
            {T::Programs, "Program FBD"},
            {T::Message_Dictionaries, "Message Dictionary"},
        };
        const Addition& addition = additions[m_Random.bounded(int(std::size(additions)))];
        ZMCoreBaseElement* parent = zm_e2e::firstOfType(core()->GetCoreElements(), addition.parent);
        QVERIFY(parent);
        note(QString::fromLatin1(addition.entry));
        QVERIFY2(addThroughTheMenu(parent, {QString::fromLatin1(addition.entry)}), addition.entry);
    }

    void save()
    {
        activate();
        QWidget* focus = QApplication::focusWidget();
        const QString where = QStringLiteral("Ctrl+S on %1, Save %2")
                                  .arg(focus ? focus->metaObject()->className() : "nothing",
                                       m_pWindow->Ui()->actionSave->isEnabled() ? "on" : "off");
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY2_WITH_TIMEOUT(!core()->IsModified(), qPrintable(where), kBoundMs);
        m_Saved = comparableXml(m_sFile);
    }

    // File > Close with the question answered at random, and the project opened again: what it
    // saved loads back and saves to the same XML.
    void closeAndReopen()
    {
        const bool modified = core()->IsModified();
        const int answer = m_Random.bounded(3);
        const QMessageBox::StandardButton button = answer == 0   ? QMessageBox::Cancel
                                                   : answer == 1 ? QMessageBox::No
                                                                 : QMessageBox::Yes;
        m_pAnswerer->prefer({button});
        m_pWindow->Ui()->actionClose->trigger();
        QCOMPARE(m_pAnswerer->shown().isEmpty(), !modified);
        if (modified && button == QMessageBox::Cancel) {
            QVERIFY(core());
            QVERIFY(core()->IsModified());
            return;
        }
        QVERIFY(!core());
        if (modified && button == QMessageBox::Yes)
            m_Saved = comparableXml(m_sFile);
        sameAsSaved();
        if (QTest::currentTestFailed())
            return;
        reopen();
    }

    void reopen()
    {
        m_pAnswerer->prefer({QMessageBox::Ok});
        QVERIFY2(open(m_sFile), qPrintable(m_pAnswerer->shown().join('|')));
        core()->SetModified(true);
        m_pWindow->Ui()->actionSave->trigger();
        QVERIFY(!core()->IsModified());
        sameAsSaved();
    }

    // The file holds what the window last wrote; both are kept in the output folder when not.
    void sameAsSaved()
    {
        const QByteArray now = comparableXml(m_sFile);
        if (now == m_Saved)
            return;
        for (const auto& [name, xml] : {std::pair{"working_day_saved.xml", m_Saved},
                                        std::pair{"working_day_again.xml", now}}) {
            QFile out(zm_e2e::outputDir() + QLatin1Char('/') + name);
            if (out.open(QIODevice::WriteOnly))
                out.write(xml);
        }
        QFAIL("the project saved again differs from what was saved: see working_day_*.xml");
    }

    void saveAs()
    {
        const QString target = newFolder() + QStringLiteral("/moved.zm_scada_prj");
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectSaveAs(target, guard));
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), target);
        m_sFile = target;
        m_Saved = comparableXml(m_sFile);
    }

    void exportProject()
    {
        m_pAnswerer->prefer({QMessageBox::Yes, QMessageBox::Ok});
        const ExportSeen seen = pressF5("working_day_export");
        QVERIFY2(!seen.shown.isEmpty(), "F5 showed no export list");
        if (!core()->IsModified())
            m_Saved = comparableXml(m_sFile);
    }

    // The project saved and closed, then another file opened in its place and closed.
    void openOther(const QString& file)
    {
        if (core()->IsModified())
            save();
        m_pWindow->Ui()->actionClose->trigger();
        QVERIFY(!core());
        m_pAnswerer->prefer({QMessageBox::Ok, QMessageBox::Open, QMessageBox::No});
        if (open(file)) {
            QVERIFY(core());
            checkWhole();
            m_pWindow->Ui()->actionClose->trigger();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!core(), kBoundMs);
        QCOMPARE(comparableXml(m_sFile), m_Saved);
        reopen();
    }

    void openDamaged()
    {
        if (core()->IsModified())
            save();
        QFile file(m_sFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 2);
        if (m_Random.bounded(2))
            bytes.truncate(m_Random.bounded(1, bytes.size()));
        else
            bytes.data()[m_Random.bounded(bytes.size())] ^= char(1 << m_Random.bounded(8));
        const QString damaged = newFolder() + QStringLiteral("/damaged.zm_scada_prj");
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        openOther(damaged);
    }

    void openReadOnly()
    {
        if (core()->IsModified())
            save();
        const QString folder = newFolder();
        const QString copy = folder + QStringLiteral("/read_only.zm_scada_prj");
        QVERIFY(QFile::copy(m_sFile, copy));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        QVERIFY(::chmod(QFile::encodeName(copy).constData(), 0444) == 0);
        const QByteArray before = zm_ide_test::projectXml(copy);
        m_pWindow->Ui()->actionClose->trigger();
        m_pAnswerer->prefer({QMessageBox::Ok, QMessageBox::Open});
        if (open(copy)) {
            editProperty();
            m_pWindow->Ui()->actionSave->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!m_pAnswerer->shown().isEmpty(), kBoundMs);
            QCOMPARE(zm_ide_test::projectXml(copy), before);
            // Going on without the changes that cannot be saved.
            m_pAnswerer->prefer({QMessageBox::Discard, QMessageBox::Ok});
            m_pWindow->Ui()->actionClose->trigger();
            QTRY_VERIFY2_WITH_TIMEOUT(!core(), qPrintable(m_pAnswerer->shown().join('|')),
                                      kBoundMs);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        reopen();
    }

    // --- What holds after every step.

    void checkWhole()
    {
        QApplication::processEvents();
        QVERIFY2(!QApplication::activeModalWidget(), "a dialog stayed open");
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QVERIFY(core());
        const QList<ZMCoreBaseElement*> all = elementsOf(core());
        const QSet<ZMCoreBaseElement*> live(all.begin(), all.end());
        for (ZMEditorHolderWidget* holder : holders()) {
            ZMCoreBaseElement* owner = holder->GetOwner();
            QVERIFY2(live.contains(owner), "a tab outlived its element");
            QCOMPARE(tabWidget()->tabText(tabWidget()->indexOf(holder)), owner->GetName());
        }
        for (ZMProjectsTreeWidget* tree : panes()) {
            auto* model = tree->Model();
            std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                if (model->canFetchMore(parent))
                    model->fetchMore(parent);
                for (int row = 0; row < model->rowCount(parent); ++row) {
                    const QModelIndex index = model->index(row, 0, parent);
                    ZMCoreBaseElement* element = model->Get(index);
                    QVERIFY2(!element || live.contains(element), "a tree row outlived its element");
                    walk(index);
                }
            };
            walk(QModelIndex());
        }
    }

    void runDay(quint32 seed, int steps)
    {
        static const Kind kinds[] = {
            {"open a tab", &WorkingDayTest::openTab, 5},
            {"close a tab", &WorkingDayTest::closeTab, 2},
            {"switch tabs", &WorkingDayTest::switchTab, 2},
            {"edit in the tab", &WorkingDayTest::editCurrent, 4},
            {"edit a property", &WorkingDayTest::editAnyProperty, 1},
            {"undo or redo", &WorkingDayTest::undoRedo, 2},
            {"rename", &WorkingDayTest::renameElement, 2},
            {"delete", &WorkingDayTest::deleteElement, 2},
            {"add", &WorkingDayTest::addElement, 2},
            {"save", &WorkingDayTest::save, 2},
            {"close and reopen", &WorkingDayTest::closeAndReopen, 2},
            {"save as", &WorkingDayTest::saveAs, 1},
            {"export", &WorkingDayTest::exportProject, 1},
            {"open a damaged copy", &WorkingDayTest::openDamaged, 1},
            {"open a read-only copy", &WorkingDayTest::openReadOnly, 1},
        };
        zm_test::RunSoakDay(
            seed, steps, m_Random, kinds,
            [&](int step, const Kind& kind) {
                qInfo("seed %u step %d: %s", seed, step, kind.name);
                (this->*kind.step)();
            },
            [this] { checkWhole(); });
    }

    // File > Close with nothing unsaved, and the project opened again.
    void closeUnchangedAndReopen()
    {
        if (core()->IsModified())
            save();
        m_pWindow->Ui()->actionClose->trigger();
        QVERIFY(!core());
        reopen();
    }
    static constexpr Kind kLongDayWork[] = {
        {"export", &WorkingDayTest::exportProject, 1},
        {"open a tab", &WorkingDayTest::openTab, 1},
        {"close a tab", &WorkingDayTest::closeTab, 1},
        {"close and reopen", &WorkingDayTest::closeUnchangedAndReopen, 1},
    };

private slots:
    void init()
    {
        m_Store.clear();
        m_pAnswerer = std::make_unique<zm_e2e::ModalAnswerer>();
        MainWindow::SetRealUserIdForTests(int(::getuid()));
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(1500, 950);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_sFile = newFolder() + QStringLiteral("/pump_station.zm_scada_prj");
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"),
            m_sFile));
        QFile::setPermissions(m_sFile, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(open(m_sFile));
        // The window's own first save: it stamps the example's empty date of creation.
        core()->SetModified(true);
        m_pWindow->Ui()->actionSave->trigger();
        m_Saved = comparableXml(m_sFile);
    }

    void cleanup()
    {
        if (m_pWindow && core())
            core()->SetModified(false);
        if (m_pWindow) {
            m_pWindow->SetAskOnExit(false);
            m_pWindow->DoExit(false);
        }
        m_pWindow.reset();
        m_pAnswerer.reset();
        MainWindow::SetRealUserIdForTests(-1);
        zm_ide::Settings::releaseInstance();
    }

    void aDayOfWorkLeavesTheWindowWhole_data() { zm_test::AddSoakSeedRows(kSeeds); }

    void aDayOfWorkLeavesTheWindowWhole()
    {
        QFETCH(quint32, seed);
        runDay(seed, zm_test::SoakSteps(kDefaultSteps));
    }

    // The same work over and over: the project exported for the runtime with F5 ("Save for EM"),
    // closed, opened again and saved, with a tab opened and another closed. Once warm-up rounds
    // have opened every kind of editor, every round gives back the descriptors, threads and
    // widgets it took and the heap in use stays within a bound. ZM_SOAK_STEPS sets the rounds after
    // warm-up.
    void aLongDayOfExportsAndReopeningsLeavesNothingBehind()
    {
        const auto round = [this](int number) {
            for (const Kind& kind : kLongDayWork) {
                (this->*kind.step)();
                if (!QTest::currentTestFailed())
                    checkWhole();
                if (QTest::currentTestFailed()) {
                    qWarning("round %d failed at \"%s\"", number, kind.name);
                    return;
                }
            }
        };
        // Warm-up: rounds enough for every kind of editor to have been opened once.
        for (int warm = 0; warm < kLongDayWarmRounds; ++warm) {
            round(0);
            if (QTest::currentTestFailed())
                return;
        }
        zm_test::RoundsWatch watch(QCoreApplication::applicationPid(), zm_test::SettledGuiHeapBytes,
                                   zm_test::WidgetCensus);
        const std::string left = watch.Run(
            zm_test::SoakSteps(kLongDayRounds), kBoundMs,
            [&](int number) {
                round(number);
                return !QTest::currentTestFailed();
            },
            kLongDayHeapSlack, kLongDayHeapPerRound);
        QVERIFY2(left.empty(), left.c_str());
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkingDayTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_working_day.moc"
