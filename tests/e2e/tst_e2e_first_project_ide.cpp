// The first half of the end-to-end test, in the development environment's real main window with
// the templates the build installs: File > New through the real dialog with "Empty project"; a
// variable, a sine generator bound to it and a rectangle on the start screen whose filling follows
// it; the administrator's password; F5 through the real menu action and export dialog. The
// runtime project file it writes is the second half's input (tst_e2e_first_project_rtm), with
// the pump station example's.
//
// The variable, the generator, their link and the screen item are added through the project
// model, as the project tree's add commands and the screen's drop handler record them, not by
// driving the tree's context menus and a drag with the mouse: those are covered by the tree's and
// the screen editor's own tests. A screenshot of the window after each step is written to the
// e2e folder of the build.

#include "zm_ide/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_common/zm_converters_helper.h"
#include "zm_common/zm_link_fields.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/dialogs/zm_new_project_dialog.h"
#include "zm_ide/mainwindow_ui.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using T = ZMElementType;

ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, T type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found = firstOfType(element->GetChildren(), type))
            return found;
    }
    return nullptr;
}

ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const QString& name = QString())
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
    if (!name.isEmpty())
        element->SetName(name);
    parent->Add(element);
    return element;
}

} // namespace

class FirstProjectIdeTest : public QObject
{
    Q_OBJECT

private:
    void screenshot(const char* name)
    {
        QApplication::processEvents();
        QVERIFY(m_pWindow->grab().save(QStringLiteral(ZM_E2E_DIR "/") + name + ".png"));
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    std::unique_ptr<MainWindow> m_pWindow;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(QStringLiteral(ZM_E2E_DIR)));
        QFile::remove(QStringLiteral(ZM_E2E_DIR "/first.rtm"));
        MainWindow::SetRealUserIdForTests(1000);
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(1100, 750);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        screenshot("ide_01_start_page");
    }

    void cleanupTestCase()
    {
        if (m_pWindow && m_pWindow->Core())
            m_pWindow->Core()->SetModified(false);
        if (m_pWindow)
            m_pWindow->DoExit(false);
        m_pWindow.reset();
        MainWindow::SetRealUserIdForTests(-1);
    }

    void fileNewFromTheEmptyProjectTemplate()
    {
        bool answered = false;
        QTimer::singleShot(0, m_pWindow.get(), [&]() {
            auto* dialog = qobject_cast<ZMNewProjectDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const QList<QListWidgetItem*> found =
                dialog->Templates()->findItems(QStringLiteral("Empty project"), Qt::MatchExactly);
            if (found.isEmpty())
                return dialog->reject();
            found[0]->setSelected(true);
            dialog->LocationEdit()->setText(m_Dir.path());
            dialog->NameEdit()->setText(QLatin1String(zm_e2e::kProjectName));
            dialog->OKButton()->click();
            answered = true;
        });
        m_pWindow->Ui()->actionNew->trigger();
        QVERIFY(answered);
        QVERIFY(m_pWindow->Core());
        screenshot("ide_02_new_project");
    }

    void aVariableAGeneratorBoundToItAndAnElementLinkedToIt()
    {
        ZMCore& core = *m_pWindow->Core();
        auto* variable = dynamic_cast<ZMCoreVariableElement*>(
            add(firstOfType(core.GetCoreElements(), T::Channels), T::Channel,
                QLatin1String(zm_e2e::kVariable)));
        QVERIFY(variable);
        variable->GetSettings().setDimension(dtLREAL);

        ZMCoreBaseElement* drivers = firstOfType(core.GetCoreElements(), T::Sources_Destinations);
        QVERIFY(drivers);
        auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(
            add(add(add(drivers, T::Generator_Source), T::Group_Generators), T::Generator1,
                QLatin1String(zm_e2e::kGenerator)));
        QVERIFY(generator);
        generator->GetSettings().setAmplitude(zm_e2e::kAmplitude);
        generator->GetSettings().SetPeriodMS(zm_e2e::kPeriodMs);
        // The link a drop of the variable on the generator records, at both ends.
        variable->GetSettings().GetLinks().AddLink(variable->GetID(), generator->GetID(),
                                                   ZMLinkType::property, tdIN, dtLREAL, false,
                                                   QString(), QString(), QString(), true);
        generator->GetSettings().GetLinks().AddLink(generator->GetID(), variable->GetID(),
                                                    ZMLinkType::property, tdOUT, dtLREAL, false,
                                                    QString(), QString(), QString(), true);

        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(firstOfType(core.GetCoreElements(), T::Screen));
        QVERIFY(screen && screen->GetSettings().getSetAsStart());
        ZMScreenBaseGraphicsItemElement* holder =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, 200, QString(), {}, false, nullptr);
        holder->SetName(QLatin1String(zm_e2e::kLamp));
        holder->SetLeft(zm_e2e::kLampLeft);
        holder->SetTop(zm_e2e::kLampTop);
        holder->SetWidth(zm_e2e::kLampWidth);
        holder->SetHeight(zm_e2e::kLampHeight);
        screen->Add(holder);
        auto* lamp =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>*>(holder);
        QVERIFY(lamp);
        // The binding a drop of the variable on the rectangle's filling records.
        const QString field = QStringLiteral("Filling | Color");
        lamp->GetSettings().m_FillingColor.AddLink(
            lamp->GetID(), variable->GetID(), ZMLinkType::property, tdIN, dtCOLOR, false, field,
            ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst,
                                                 QStringLiteral("5"), QStringLiteral("#FF808080"),
                                                 QStringLiteral("1=#FF00C000,0=#FFE00000")),
            QString(), true);
        variable->GetSettings().GetLinks().AddLink(variable->GetID(), lamp->GetID(),
                                                   ZMLinkType::property, tdOUT, dtDINT, false,
                                                   field, QString(), QString(), true);
        core.SetModified(true);
        screenshot("ide_03_variable_generator_element");
    }

    void f5RefusesTheProjectUntilTheAdministratorHasAPasswordThenExportsIt()
    {
        auto* admin = dynamic_cast<ZMCoreUserDefaultElement*>(
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Default_User));
        QVERIFY(admin);
        const auto exportOnce = [this](const char* shot) {
            QList<ZMExportFilterItem> lines;
            auto* timer = new QTimer(m_pWindow.get());
            timer->setInterval(10);
            connect(timer, &QTimer::timeout, timer, [this, timer, &lines, shot]() {
                auto* dialog =
                    qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
                if (!dialog || dialog->IsRunning())
                    return;
                timer->stop();
                timer->deleteLater();
                lines = dialog->Lines();
                dialog->grab().save(QStringLiteral(ZM_E2E_DIR "/") + shot + ".png");
                dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            });
            timer->start();
            m_pWindow->Ui()->actionSave_for_RTM->trigger();
            return lines;
        };
        // A modified project is saved first: the question is answered yes.
        auto save = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const QList<ZMExportFilterItem> refused = exportOnce("ide_04_f5_refused");
        QVERIFY(!refused.isEmpty());
        QCOMPARE(refused.last().text, QString("The export failed with an error - FAIL."));

        admin->GetSettings()->setPassword(QLatin1String(zm_e2e::kPassword));
        m_pWindow->Core()->SetModified(true);
        auto saveAgain = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const QList<ZMExportFilterItem> lines = exportOnce("ide_05_f5_exported");
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().text, QString("The export completed successfully - OK."));
        const QString exported = m_Dir.filePath(QStringLiteral("first/Workstation/first.rtm"));
        QVERIFY2(QFile::exists(exported), qPrintable(exported));
        QVERIFY(QFile::copy(exported, QStringLiteral(ZM_E2E_DIR "/first.rtm")));
    }

    // The pump station example, opened from a copy as the start page opens it and exported, for
    // the runtime's half to run against its device simulator.
    void thePumpStationExampleExports()
    {
        const QString copy = m_Dir.filePath(QStringLiteral("pump_station.zm_scada_prj"));
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"), copy));
        m_pWindow->Core()->SetModified(false);
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(copy, guard, false));
        bool done = false;
        auto* timer = new QTimer(m_pWindow.get());
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, timer, [timer, &done]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->IsRunning())
                return;
            timer->stop();
            timer->deleteLater();
            done = dialog->Lines().last().text ==
                   QLatin1String("The export completed successfully - OK.");
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        });
        timer->start();
        m_pWindow->Ui()->actionSave_for_RTM->trigger();
        QVERIFY(done);
        const QString exported =
            m_Dir.filePath(QStringLiteral("pump_station/Pump station/pump_station.rtm"));
        QVERIFY2(QFile::exists(exported), qPrintable(exported));
        QFile::remove(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"));
        QVERIFY(QFile::copy(exported, QStringLiteral(ZM_E2E_DIR "/pump_station.rtm")));
    }
};

QTEST_MAIN(FirstProjectIdeTest)
#include "tst_e2e_first_project_ide.moc"
