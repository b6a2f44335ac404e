// The main tab view with editors made by a registered test editor: one tab per element, the order
// in which a new editor is driven, closing by button, by the change notifier and before deletion,
// names, and the forwarders with no fitting tab. Variables open their dialog: a sibling's name is
// refused, a change of letter case is taken, an unchanged answer marks nothing.

#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/zm_ide/editors/program_st/zm_program_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_start_widget_tiles.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

QStringList g_Calls;

class RecordingEditor : public ZMAbstractEditor
{
public:
    RecordingEditor(ZMCoreBaseElement* element, QWidget* parent) : ZMAbstractEditor(element, parent)
    {
    }
    void Init(const QVariant& v) override { g_Calls << "Init:" + name(v); }
    void Update(const QVariant& v) override { g_Calls << "Update:" + name(v); }
    void ReleaseAll() override
    {
        ZMAbstractEditor::ReleaseAll();
        g_Calls << "ReleaseAll";
    }

private:
    static QString name(const QVariant& v)
    {
        return v.isValid() ? v.value<ZMCoreBaseElement*>()->GetName() : QString("-");
    }
};

// Waits for the next variable dialog, sets its name and initial value and presses OK.
void answerVariableDialog(const QString& name, const QString& value)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, value] {
        auto* dialog = qobject_cast<ZMEditVariableDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<ZMLineEdit*>(QStringLiteral("leName"))->setText(name);
        if (!value.isNull())
            dialog->findChild<ZMLineEdit*>(QStringLiteral("leInitialValue"))->setText(value);
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    timer->start();
}

} // namespace

class MainTabViewWidgetTest : public QObject
{
    Q_OBJECT

private:
    ZMCoreBaseElement* byName(const QString& name)
    {
        return zm_program_tab_test::ElementNamed(name, 100);
    }
    // A program element with the test editor (programs are edited in tabs).
    ZMCoreBaseElement* program(const QString& name)
    {
        return zm_program_tab_test::NewProgramST(byName("Pump station"), name);
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMMainTabViewWidget* m_pView = nullptr;

private slots:
    void init()
    {
        g_Calls.clear();
        m_pCore = new ZMCore;
        QVERIFY2(zm_program_tab_test::OpenPumpStation(m_pCore, m_Dir.path()),
                 qPrintable(m_pCore->GetLastSError()));
        zm_ide::RegisterEditor<RecordingEditor>(kProgramSTEditor);
        m_pView = zm_program_tab_test::ShownTabView(m_pCore, 800, 600);
    }

    void cleanup()
    {
        delete m_pView;
        zm_program_tab_test::ReleaseCore(m_pCore);
    }

    void aTabIsOpenedOnceAndDrivenInOrder()
    {
        ZMCoreBaseElement* first = program("First");
        m_pView->OnWantEditElement(first, nullptr);
        QCOMPARE(m_pView->TabWidget()->count(), 2);
        QCOMPARE(m_pView->TabWidget()->tabText(1), QString("First"));
        // The tab becomes current (every editor updated) before the editor's Init.
        QCOMPARE(g_Calls, QStringList({"Update:-", "Init:-"}));
        auto* editor = qobject_cast<ZMAbstractEditor*>(m_pView->HolderOf(first)->GetEditor());
        QCOMPARE(editor->GetOwner(), first);
        QVERIFY(editor->TabView() == m_pView);

        g_Calls.clear();
        ZMCoreBaseElement* sub = byName("Pump");
        m_pView->OnWantEditElement(first, sub);
        QCOMPARE(m_pView->TabWidget()->count(), 2);
        QCOMPARE(g_Calls, QStringList({"Update:Pump"}));

        // Every change of the current tab updates every open editor.
        program("Second");
        m_pView->OnWantEditElement(byName("Second"), nullptr);
        g_Calls.clear();
        m_pView->TabWidget()->setCurrentIndex(0);
        QCOMPARE(g_Calls, QStringList({"Update:-", "Update:-"}));
    }

    void tabsCloseByButtonNotifierAndDeletion()
    {
        ZMCoreBaseElement* first = program("First");
        ZMCoreBaseElement* second = program("Second");
        m_pView->OnWantEditElement(first, nullptr);
        m_pView->OnWantEditElement(second, nullptr);
        QCOMPARE(m_pView->TabWidget()->count(), 3);
        auto* button = qobject_cast<ZMTabToolButton*>(
            m_pView->TabWidget()->tabBar()->tabButton(1, QTabBar::RightSide));
        QVERIFY(button);
        button->click(); // the first tab, while the second is current
        QVERIFY(!m_pView->HolderOf(first));
        QVERIFY(m_pView->HolderOf(second));
        QVERIFY(g_Calls.contains("ReleaseAll"));
        // The element let go of its editor: asking again makes a new one.
        m_pView->OnWantEditElement(first, nullptr);
        QVERIFY(m_pView->HolderOf(first));
        m_pView->OnBeforeDeleteElements({first, second});
        QCOMPARE(m_pView->TabWidget()->count(), 1);
        m_pView->OnWantEditElement(first, nullptr);
        connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onCloseTab, m_pView,
                &ZMMainTabViewWidget::OnCloseTab);
        ZMCoreChangeContainer::instance()->CloseTab(first);
        QCOMPARE(m_pView->TabWidget()->count(), 1);
        m_pView->OnWantEditElement(first, nullptr);
        m_pView->ReleaseAll();
        QCOMPARE(m_pView->TabWidget()->count(), 1);
        QCOMPARE(m_pView->TabWidget()->currentIndex(), 0);
    }

    void namesFollowTheElements()
    {
        ZMCoreBaseElement* first = program("First");
        m_pView->OnWantEditElement(first, nullptr);
        first->SetName("Renamed");
        m_pView->OnElementNameChanged(first);
        QCOMPARE(m_pView->TabWidget()->tabText(1), QString("Renamed"));
        first->SetName("Again");
        m_pView->ChangeTabName(first);
        QCOMPARE(m_pView->TabWidget()->tabText(1), QString("Again"));
        first->SetName("Third");
        ZMMainTabViewWidgetContainer::instance()->UpdateTabsNames();
        QCOMPARE(m_pView->TabWidget()->tabText(1), QString("Third"));
    }

    void forwardersWithoutAFittingTabDoNothing()
    {
        QVERIFY(m_pView->ProgramST_DoGetSelectedText().isEmpty());
        QVERIFY(m_pView->ProgramFBD_GetAvailableBookmarkNumbers().isEmpty());
        QVERIFY(!m_pView->ProgramFBD_GetCommentsList());
        QVERIFY(!m_pView->ProgramFBD_GetBreakpointsList());
        QVERIFY(m_pView->ProgramFBD_GetDiagramGUID().isEmpty());
        m_pView->OnWantEditElement(program("First"), nullptr);
        QVERIFY(m_pView->ProgramFBD_GetDiagramGUID().isEmpty()); // an ST tab is current
    }

    void aVariableOpensItsDialog()
    {
        auto* pump = dynamic_cast<ZMCoreVariableElement*>(byName("Pump"));
        QSignalSpy changed(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged);
        // Accepting unchanged: nothing marked, but the type is remembered.
        zm_ide::Settings::instance()->m_ProgramSettings.SetLastVariableDimension(10);
        m_pCore->SetModified(false);
        answerVariableDialog("Pump", QString());
        m_pView->OnWantEditElement(pump, nullptr);
        QVERIFY(!m_pCore->IsModified());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(zm_ide::Settings::instance()->m_ProgramSettings.GetLastVariableDimension(),
                 int(pump->GetSettings().Dimension()));
        QCOMPARE(m_pView->TabWidget()->count(), 1);

        // A sibling's name in other letters is refused; nothing changes.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        answerVariableDialog("VALVE", "7");
        m_pView->OnWantEditElement(pump, nullptr);
        QTRY_VERIFY(box->shown);
        QCOMPARE(box->text,
                 QString("Sorry, but variable with that name \"VALVE\" already exists!"));
        QCOMPARE(pump->GetName(), QString("Pump"));
        QCOMPARE(pump->GetSettings().InitialValue(), QString("0"));

        // Letter case alone, with blanks kept, and a new value.
        answerVariableDialog("pump  one", "7");
        m_pView->OnWantEditElement(pump, nullptr);
        QCOMPARE(pump->GetName(), QString("pump  one"));
        QCOMPARE(pump->GetSettings().InitialValue(), QString("7"));
        QVERIFY(m_pCore->IsModified());
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(MainTabViewWidgetTest)
#include "tst_zm_main_tab_view_widget.moc"
