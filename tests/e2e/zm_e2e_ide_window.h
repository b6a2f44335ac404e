#pragma once

// What the development environment's end-to-end tests share: its real main window, and a hand
// that works it as a newcomer does, through mouse events the window system carries (press, moves
// of a few pixels, release) and keys: the project tree's two panes and their right-click menus,
// renaming, pages opened by a double-click and typed into, drags between the panes, the palette
// and the screen, and F5 with its export list read; the element found by its kind, and the
// folder the screenshots go to.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace zm_e2e {

using T = ZMElementType;

// The first element of the type in the list, depth first; null when there is none.
inline ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, T type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found = firstOfType(element->GetChildren(), type))
            return found;
    }
    return nullptr;
}

// The folder the screenshots and the exported files go to.
inline QString outputDir()
{
    return qEnvironmentVariable(zm_e2e::kOutputVariable, QStringLiteral(ZM_E2E_DIR));
}

// The steps of a hand, one after the other from the event loop, each scheduled before it runs: a
// move that starts a drag runs the drag's own loop, in which the next steps arrive.
class Hand : public QObject
{
public:
    using Step = std::function<void()>;
    void add(Step step) { m_Steps.push_back(std::move(step)); }
    void start()
    {
        QTimer::singleShot(0, this, [this] { next(); });
    }
    bool done() const { return m_iNext >= m_Steps.size(); }

private:
    void next()
    {
        if (done())
            return;
        const Step step = m_Steps[m_iNext++];
        QTimer::singleShot(40, this, [this] { next(); });
        step();
    }
    std::vector<Step> m_Steps;
    std::size_t m_iNext = 0;
};

// Answers every modal box while it lives with the first of the preferred buttons the box has (its
// escape button otherwise), noting its text, and rejects any other modal dialog (closes a modal
// window that is no dialog), noting its class. The export's dialog is left to the test that reads
// it, or, made with ExportDialog::Closed, closed once it has ended and noted too.
class ModalAnswerer : public QObject
{
public:
    enum class ExportDialog
    {
        Left,
        Closed
    };

    explicit ModalAnswerer(ExportDialog exportDialog = ExportDialog::Left) : m_Export(exportDialog)
    {
        m_Timer.setInterval(5);
        connect(&m_Timer, &QTimer::timeout, this, [this] { answer(); });
        m_Timer.start();
    }
    // The buttons to press from now on, first found first; forgets what was shown so far.
    void prefer(QList<QMessageBox::StandardButton> buttons)
    {
        m_Preferred = std::move(buttons);
        m_Shown.clear();
    }
    const QStringList& shown() const { return m_Shown; }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_Answering.contains(modal))
            return;
        if (auto* exporting = qobject_cast<ZMExportToRTMDialog*>(modal)) {
            if (m_Export == ExportDialog::Left || exporting->IsRunning())
                return;
            m_Shown << QStringLiteral("the export dialog");
            m_Answering << modal;
            QTimer::singleShot(10, exporting, [this, exporting] {
                m_Answering.removeAll(exporting);
                exporting->reject();
            });
            return;
        }
        m_Answering << modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        m_Shown << (box ? box->text()
                        : QStringLiteral("dialog ") + modal->metaObject()->className());
        QTimer::singleShot(10, modal, [this, modal, box] { press(modal, box); });
    }
    void press(QWidget* modal, QMessageBox* box)
    {
        m_Answering.removeAll(modal);
        if (!box) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        for (QMessageBox::StandardButton wanted : std::as_const(m_Preferred)) {
            if (QAbstractButton* button = box->button(wanted))
                return button->click();
        }
        box->reject();
    }

    const ExportDialog m_Export;
    QTimer m_Timer;
    QList<QMessageBox::StandardButton> m_Preferred{QMessageBox::Ok};
    QList<QPointer<QWidget>> m_Answering;
    QStringList m_Shown;
};

// The base of a test class that works the development environment's window; it adds no test
// functions.
class IdeWindowTest : public QObject
{
protected:
    // Shows the window at width x height at the screen's corner, with the program folder's
    // templates, and opens in it a copy at project of "Empty project", as File > New makes it.
    void openEmptyProject(const QString& project, int width, int height)
    {
        MainWindow::SetRealUserIdForTests(1000);
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(width, height);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        QVERIFY(QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/Templates/Empty project.zmtemplate"),
                            project));
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(project, guard, false));
        QVERIFY(m_pWindow->Core());
    }

    // Shows the window at size (1500 x 950 unless told) at the screen's corner, run as the
    // calling user, and opens in it a copy in folder of the pump station example.
    void openPumpStationCopy(const QString& folder, const QSize& size = QSize(1500, 950))
    {
        MainWindow::SetRealUserIdForTests(int(::getuid()));
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(size);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        const QString file = folder + QStringLiteral("/pump_station.zm_scada_prj");
        QFile::remove(file);
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(file, guard, false));
    }
    // Closes what openPumpStationCopy opened without saving or asking, and the settings with it.
    void closePumpStationCopy()
    {
        if (m_pWindow)
            m_pWindow->SetAskOnExit(false);
        exitWithoutSaving();
        zm_ide::Settings::releaseInstance();
    }

    // The open project's first element of that name, depth first; null when there is none.
    ZMCoreBaseElement* named(const QString& name) const
    {
        return firstNamed(m_pWindow->Core()->GetCoreElements(), name);
    }
    static ZMCoreBaseElement* firstNamed(const ChildElements_sp_t& list, const QString& name)
    {
        for (const auto& element : list) {
            if (element->GetName() == name)
                return element.data();
            if (ZMCoreBaseElement* found = firstNamed(element->GetChildren(), name))
                return found;
        }
        return nullptr;
    }

    // The window made the active one, so that keys reach it.
    void activate()
    {
        if (QApplication::activeWindow() == m_pWindow.get())
            return;
        m_pWindow->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pWindow.get()))
            qWarning("the main window is not the active one: keys may not reach it");
    }

    // Leaves the program without saving and lets the window go.
    void exitWithoutSaving()
    {
        if (m_pWindow && m_pWindow->Core())
            m_pWindow->Core()->SetModified(false);
        if (m_pWindow)
            m_pWindow->DoExit(false);
        m_pWindow.reset();
        MainWindow::SetRealUserIdForTests(-1);
    }

    void screenshot(const char* name)
    {
        QApplication::processEvents();
        QVERIFY(m_pWindow->grab().save(outputDir() + QLatin1Char('/') + name + ".png"));
    }

    QWindow* window() const { return m_pWindow->windowHandle(); }
    QPoint inWindow(QWidget* widget, const QPoint& pos) const
    {
        return widget->mapTo(m_pWindow.get(), pos);
    }

    // The two panes of the project tree, the upper one first.
    QList<ZMProjectsTreeWidget*> panes() const
    {
        QList<ZMProjectsTreeWidget*> trees = m_pWindow->ProjectsTree()->TreeWidgets();
        std::sort(trees.begin(), trees.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(m_pWindow.get(), QPoint()).y() <
                   b->mapTo(m_pWindow.get(), QPoint()).y();
        });
        return trees;
    }

    QModelIndex indexOf(ZMProjectsTreeWidget* tree, const ZMCoreBaseElement* element)
    {
        return zm_ide_test::elementRow(tree->Model(), element);
    }

    // The centre of element's row in tree's viewport, scrolled into view.
    QPoint rowOf(ZMProjectsTreeWidget* tree, const ZMCoreBaseElement* element)
    {
        const QModelIndex index = indexOf(tree, element);
        tree->TreeView()->scrollTo(index);
        QApplication::processEvents();
        return tree->TreeView()->visualRect(index).center();
    }

    // A menu opens within a few milliseconds on a quiet machine; a loaded one (the sanitizer
    // suite beside other work) may take seconds, as the other window steps allow.
    static inline const int kMenuWaitMs = zm_test::Scaled(20000);

    // Clicks the entries of path in the popup menu that is open, one submenu after the other.
    bool choose(const QStringList& path)
    {
        for (const QString& text : path) {
            QMenu* menu = nullptr;
            if (!QTest::qWaitFor(
                    [&menu] {
                        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        return menu && menu->isVisible();
                    },
                    kMenuWaitMs)) {
                qWarning() << "no menu opened for" << text;
                return false;
            }
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->text().remove(QLatin1Char('&')) == text)
                    chosen = action;
            }
            if (!chosen) {
                qWarning() << "no entry" << text;
                return false;
            }
            // A menu built for one right-click goes once an entry is chosen: its submenu is
            // noted before the click.
            QMenu* submenu = chosen->menu();
            const QPoint at = menu->actionGeometry(chosen).center();
            QTest::mouseMove(menu, at);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            if (submenu &&
                !QTest::qWaitFor([submenu] { return QApplication::activePopupWidget() == submenu; },
                                 kMenuWaitMs)) {
                qWarning() << "the submenu" << text << "did not open";
                return false;
            }
        }
        return true;
    }

    // Right-clicks element in the upper pane and chooses path in its menu; the element added.
    ZMCoreBaseElement* addThroughTheMenu(ZMCoreBaseElement* parent, const QStringList& path)
    {
        ZMProjectsTreeWidget* tree = panes().first();
        const int before = parent->GetChildren().size();
        QTest::mouseClick(tree->TreeView()->viewport(), Qt::RightButton, Qt::NoModifier,
                          rowOf(tree, parent));
        if (!choose(QStringList{QStringLiteral("Add")} + path))
            return nullptr;
        if (!QTest::qWaitFor([&] { return parent->GetChildren().size() == before + 1; },
                             kMenuWaitMs))
            return nullptr;
        return parent->GetChildren().last().data();
    }

    // Gives element a name as the user does: "Rename" in its menu, the name, Enter.
    void rename(ZMCoreBaseElement* element, const QString& name)
    {
        ZMProjectsTreeWidget* tree = panes().first();
        QTest::mouseClick(tree->TreeView()->viewport(), Qt::RightButton, Qt::NoModifier,
                          rowOf(tree, element));
        QVERIFY(choose({QStringLiteral("Rename")}));
        QLineEdit* editor = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                editor = tree->TreeView()->viewport()->findChild<QLineEdit*>();
                return editor && editor->isVisible();
            },
            zm_test::Scaled(5000)));
        editor->selectAll();
        typeText(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(element->GetName(), name);
    }

    // Types text into widget a key at a time; a letter beyond ASCII (Cyrillic) comes as the key
    // event with its text that a keyboard layout of its script sends.
    static void typeText(QWidget* widget, const QString& text)
    {
        for (const QChar letter : text) {
            if (letter.unicode() < 0x80) {
                QTest::keyClick(widget, char(letter.unicode()));
                continue;
            }
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
        }
    }

    // Types the password on the user's page, opened by a double-click on the user's row, and
    // Enter; the field is emptied once the password is taken.
    void setPassword(ZMCoreUserDefaultElement* user, const QString& password)
    {
        openPage(user);
        QVERIFY(typeIntoField(QStringLiteral("lePassword"), password));
        QTRY_VERIFY(user->GetSettings()->HasPassword());
        QVERIFY(visible<QLineEdit>(QStringLiteral("lePassword"))->text().isEmpty());
    }

    // A drag as a hand makes it, in window coordinates: press, a few pixels at a time, across,
    // a few pixels over the target, release. A drag that runs its own loop gets its steps there.
    void drag(const QPoint& from, const QPoint& to)
    {
        Hand hand;
        hand.add([&] { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from); });
        for (int i = 1; i <= 6; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), from + QPoint(3 * i, 2 * i)); });
        const QPoint start = from + QPoint(18, 12);
        for (int i = 1; i <= 8; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), start + (to - start) * i / 8); });
        for (int i = 1; i <= 3; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), to + QPoint(i % 2, 0)); });
        hand.add([&] { QTest::mouseMove(window(), to); });
        hand.add([&] { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to); });
        hand.start();
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), zm_test::Scaled(20000));
        QTest::qWait(100);
    }

    template <class W> W* visible(const QString& name = QString()) const
    {
        const QList<W*> found = m_pWindow->findChildren<W*>(name);
        for (W* widget : found) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    ZMScreenEditorGraphicsView* screenView() const { return visible<ZMScreenEditorGraphicsView>(); }

    // Opens element's page as a hand does, with a double-click on its row in the upper pane.
    void openPage(const ZMCoreBaseElement* element)
    {
        ZMProjectsTreeWidget* tree = panes().first();
        QTest::mouseDClick(tree->TreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           rowOf(tree, element));
    }

    // Clicks into the shown page's line edit called name (once there is one), types text and
    // presses Enter; false when the page has no such field.
    bool typeIntoField(const QString& name, const QString& text)
    {
        QLineEdit* field = nullptr;
        if (!QTest::qWaitFor([&] { return (field = visible<QLineEdit>(name)) != nullptr; },
                             zm_test::Scaled(5000)))
            return false;
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        return true;
    }

    // The palette does not follow scrollToItem for the entries of a group it has just opened: it
    // is scrolled a step at a time, as a hand turns the wheel, until the item shows whole.
    static bool scrolledTo(QTreeWidget* palette, QTreeWidgetItem* item)
    {
        QScrollBar* bar = palette->verticalScrollBar();
        const auto seen = [palette, item, bar] {
            const QRect row = palette->visualItemRect(item);
            if (row.isValid() && palette->viewport()->rect().contains(row))
                return true;
            const int before = bar->value();
            bar->setValue(row.top() < 0 ? before - 1 : before + 1);
            // An item wider than the view shows as much as it can once the bar stops.
            return row.isValid() && bar->value() == before &&
                   palette->viewport()->rect().contains(row.center());
        };
        return QTest::qWaitFor(seen, zm_test::Scaled(5000));
    }

    // The centre of the palette's entry called name in the group called group, the group opened
    // by a double-click as a hand opens it and the entry scrolled into view; a null point when
    // the palette has no such entry.
    QPoint paletteRow(QTreeWidget* palette, const QString& group, const QString& name)
    {
        QTreeWidgetItem* entry = nullptr;
        for (QTreeWidgetItem* found :
             palette->findItems(name, Qt::MatchExactly | Qt::MatchRecursive)) {
            if (found->parent() && found->parent()->text(0) == group)
                entry = found;
        }
        if (!entry)
            return QPoint();
        if (QTreeWidgetItem* heading = entry->parent(); !heading->isExpanded()) {
            if (!scrolledTo(palette, heading))
                return QPoint();
            QTest::mouseDClick(palette->viewport(), Qt::LeftButton, Qt::NoModifier,
                               palette->visualItemRect(heading).center());
            if (!QTest::qWaitFor([heading] { return heading->isExpanded(); },
                                 zm_test::Scaled(5000)))
                return QPoint();
        }
        if (!scrolledTo(palette, entry))
            return QPoint();
        return palette->visualItemRect(entry).center();
    }

    // What the export dialog showed: its list as it came, the "Errors (N)" button's text and the
    // list once the messages and warnings buttons were clicked off.
    struct ExportSeen
    {
        QStringList shown;
        QString errorsButton;
        QStringList errorsAlone;
    };

    static QStringList listed(QListView* list)
    {
        QStringList lines;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (!list->isRowHidden(row))
                lines << list->model()->index(row, 0).data().toString();
        }
        return lines;
    }

    // Presses F5 in the main window and reads the export dialog once the export has ended, then
    // closes it with its button.
    // Calls act with the export dialog once its export has ended; the dialog runs its own loop,
    // so the timer returned asks for it meanwhile.
    QTimer* whenExportEnds(std::function<void(ZMExportToRTMDialog*)> act)
    {
        auto* timer = new QTimer(m_pWindow.get());
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, timer, [timer, act]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->IsRunning())
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
        });
        timer->start();
        return timer;
    }

    ExportSeen pressF5(const char* shot)
    {
        ExportSeen seen;
        QTimer* timer = whenExportEnds([&seen, shot](ZMExportToRTMDialog* dialog) {
            auto* list = dialog->findChild<QListView*>(QStringLiteral("lvMessages"));
            auto* errors = dialog->findChild<QToolButton*>(QStringLiteral("tbErrors"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("pbOK"));
            if (!list || !errors || !ok)
                return dialog->reject();
            seen.shown = listed(list);
            seen.errorsButton = errors->text().remove(QLatin1Char('&'));
            dialog->grab().save(outputDir() + QLatin1Char('/') + shot + ".png");
            // Each filter hides its own category: messages and warnings off leave the errors.
            auto* messages = dialog->findChild<QToolButton*>(QStringLiteral("tbMessages"));
            auto* warnings = dialog->findChild<QToolButton*>(QStringLiteral("tbWarnings"));
            if (!messages || !warnings)
                return dialog->reject();
            QTest::mouseClick(messages, Qt::LeftButton);
            QTest::mouseClick(warnings, Qt::LeftButton);
            seen.errorsAlone = listed(list);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        m_pWindow->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pWindow.get()))
            qWarning() << "the main window is not the active one: F5 may not reach it";
        QWidget* focus = QApplication::focusWidget();
        const QPointer<QTimer> waiting = timer;
        // The dialog runs its own loop: the key returns once the dialog has closed.
        QTest::keyClick(focus ? focus : m_pWindow.get(), Qt::Key_F5);
        if (waiting && waiting->isActive()) {
            qWarning() << "F5 opened no export dialog";
            delete waiting.data();
        }
        return seen;
    }

    std::unique_ptr<MainWindow> m_pWindow;
};

} // namespace zm_e2e
