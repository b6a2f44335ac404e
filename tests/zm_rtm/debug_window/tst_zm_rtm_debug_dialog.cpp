// The debug window over a real runtime project core: the refresh runs only while the project
// runs, manual control and Send reach the tag and are released on every close path, a typed text
// is read as the selected tag holds it, values beyond a dimension are refused, so is a test value
// for a tag that only writes (it reads nothing the value could stand in for), the manual-control
// button shows whether it is on, the stored settings are read back with their defaults, and a
// stored dimension outside the list leaves the box empty while Send still works, a value sent
// without manual control says it stands in only once manual control is on, and the names'
// column shows the names whole until a width is stored.

#include "zm_rtm/debug_window/zm_rtm_debug_dialog.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_element_type.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "kit/zm_wait_cursor.h"
#include "zm_rtm/debug_window/zm_rtm_debug_models.h"
#include "zm_rtm/debug_window/zm_rtm_debug_tabs.h"
#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_rtm_debug_value_control.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// A project core whose drivers list holds two read/write tags.
struct Project
{
    Project()
    {
        tag = QSharedPointer<ZMCoreDriverRWTagElement>::create(
            nullptr, ZMElementType::Read_Write_Driver_Tag, 7, QStringLiteral("Level"));
        other = QSharedPointer<ZMCoreDriverRWTagElement>::create(
            nullptr, ZMElementType::Read_Write_Driver_Tag, 8, QStringLiteral("Pump"));
        core.GetDrivers()->append(tag);
        core.GetDrivers()->append(other);
        tag->setData(CZMData(dtUINT, zmdtValue, 3), false, true, true);
        other->setData(CZMData(dtUSINT, zmdtValue, 1), false, true, true);
    }
    ~Project() { core.GetDrivers()->clear(); }

    ZMCore core;
    QSharedPointer<ZMCoreDriverRWTagElement> tag;
    QSharedPointer<ZMCoreDriverRWTagElement> other;
};

double testValueOf(ZMCoreDriverRWTagElement& tag)
{
    CZMData value;
    tag.getTestData(value);
    return value.to_double();
}

// What Send says of a value it stored while the tag's device is still read.
QString waitsForManualControl(const char* tag = "Level")
{
    return QStringLiteral("Stored: the test value of \"%1\" stands in for its device's reading "
                          "while Manual control is on.")
        .arg(QLatin1String(tag));
}

void select(ZMRTMDebugDialog& dialog, int row)
{
    QTreeView* tree = dialog.driversTab()->treeView();
    tree->selectionModel()->select(tree->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Opens the debug window as the runtime's command does, over project while it runs: the window,
// or null when none opened.
ZMRTMDebugDialog* openWhileRunning(QWidget& parent, Project& project, WaitCursor& cursor)
{
    zm_rtm::InstallDebugWindow();
    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    ZMRTMDebugContainer::instance()->ShowDebugWindow(&parent, &project.core, cursor);
    return parent.findChild<ZMRTMDebugDialog*>();
}

QToolButton* button(ZMRTMDebugDialog& dialog, const char* name)
{
    return dialog.findChild<QToolButton*>(QString::fromLatin1(name));
}

// The largest step in any colour channel between two pictures of one widget. A step under 64
// between dark greys is what a user cannot tell apart at a glance.
int largestChannelStep(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QImage pictureOf(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class DebugDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Dir.path());
        ZMDialog::SetSettingsStore(QStringLiteral("zm-test"), QStringLiteral("debug-dialog"));
    }
    void init()
    {
        // What the window records goes here, not into an event log of no project.
        m_lRecords.clear();
        zm_rtm::GetDialogServices().showCustomMessage =
            [this](const QString& category, int, const QString& message, const QString&) {
                m_lRecords.append({category, message});
            };
        QSettings(QStringLiteral("zm-test"), QStringLiteral("debug-dialog")).clear();
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
    }
    void cleanup()
    {
        zm_rtm::ResetDialogServices();
        ZMRTMDebugContainer::releaseInstance();
        ZMRTMDebugContainer::SetWindowFactory({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void refreshesOnlyTheShownTabWhileTheProjectRuns()
    {
        Project project;
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        QVERIFY(dialog.TimerRunning());
        QCOMPARE(dialog.findChild<QTimer*>()->interval(), 50);
        QCOMPARE(dialog.tabWidget()->currentIndex(), 0); // no stored tab: Drivers
        QCOMPARE(dialog.GetDataCoding(), zmdcDec);

        select(dialog, 0);
        dialog.OnUpdateTimer();
        QVERIFY(!button(dialog, "tbManualControl")->isEnabled()); // loaded, not running

        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        dialog.tabWidget()->setCurrentIndex(1);
        dialog.OnUpdateTimer();
        QVERIFY(!button(dialog, "tbManualControl")->isEnabled()); // drivers tab not shown
        dialog.tabWidget()->setCurrentIndex(0);
        QTRY_VERIFY(button(dialog, "tbManualControl")->isEnabled()); // by the 50 ms timer
        QVERIFY(button(dialog, "tbSend")->isEnabled());
    }

    // The tags' names are longer than a column's first width: without widths stored, the names'
    // column of the window as it opens shows each whole; a width the operator stored comes back
    // as stored.
    void theNamesColumnShowsTheNamesWholeUntilAWidthIsStored()
    {
        Project project;
        project.tag->SetName(QStringLiteral("Pump control valve position"));
        project.other->SetName(QStringLiteral("MODBUS TCP pressure at the outlet"));
        {
            ZMRTMDebugDialog dialog(nullptr);
            dialog.SetCore(&project.core);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTreeView* tree = dialog.driversTab()->treeView();
            QStyleOptionViewItem option;
            option.initFrom(tree);
            for (int row = 0; row < tree->model()->rowCount(); ++row) {
                const QModelIndex name = tree->model()->index(row, 0);
                const int needs = tree->itemDelegate()->sizeHint(option, name).width();
                QVERIFY(needs > 100);
                QVERIFY2(tree->visualRect(name).width() >= needs,
                         qPrintable(QStringLiteral("%1: %2 < %3")
                                        .arg(name.data().toString())
                                        .arg(tree->visualRect(name).width())
                                        .arg(needs)));
            }
            tree->header()->resizeSection(0, 90);
            dialog.close();
        }
        ZMRTMDebugDialog again(nullptr);
        again.SetCore(&project.core);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.driversTab()->treeView()->columnWidth(0), 90);
    }

    void manualControlAndSendReachTheTagAndCloseReleasesThem()
    {
        Project project;
        QWidget parent;
        WaitCursor cursor;
        auto* dialog = openWhileRunning(parent, project, cursor);
        QVERIFY(dialog);

        select(*dialog, 0);
        dialog->OnUpdateTimer();
        button(*dialog, "tbManualControl")->click();
        QVERIFY(project.tag->ManualControl());
        auto* value = dialog->findChild<ZMRTMDebugValueControl*>();
        value->uintEditor()->setText(QStringLiteral("42"));
        QTest::keyClick(dialog, Qt::Key_Return); // manual control on: Return sends
        QCOMPARE(testValueOf(*project.tag), 42.0);
        QVERIFY(dialog->isVisible());

        // Switched on and off again: not touched by the release.
        select(*dialog, 1);
        dialog->OnUpdateTimer();
        button(*dialog, "tbManualControl")->click();
        button(*dialog, "tbManualControl")->click();
        project.other->setManualControl(true); // by someone else, after the tab let go

        QPointer<ZMRTMDebugDialog> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Return); // manual control off here: Return closes
        QVERIFY(!project.tag->ManualControl());
        QVERIFY(project.other->ManualControl());
        QVERIFY(!ZMRTMDebugContainer::instance()->IsWindowOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QCOMPARE(testValueOf(*project.tag), 42.0); // the test value stays
    }

    // Every way the engineer closes the window ends the manual control made through it and
    // stores the window's settings: none leaves a tag held with no window showing it.
    void everyCloseOfTheWindowEndsItsManualControl_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("the window's close control") << QStringLiteral("close");
        QTest::newRow("the Close button") << QStringLiteral("button");
        QTest::newRow("Ctrl+D") << QStringLiteral("ctrl-d");
    }
    void everyCloseOfTheWindowEndsItsManualControl()
    {
        QFETCH(QString, how);
        Project project;
        QWidget parent;
        parent.show();
        WaitCursor cursor;
        auto* dialog = openWhileRunning(parent, project, cursor);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        select(*dialog, 0);
        dialog->OnUpdateTimer();
        button(*dialog, "tbManualControl")->click();
        QVERIFY(project.tag->ManualControl());

        QPointer<ZMRTMDebugDialog> guard(dialog);
        if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            dialog->close();
        else if (how == QLatin1String("button"))
            dialog->findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
        else
            QTest::keyClick(dialog, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!project.tag->ManualControl());
        QVERIFY(!ZMRTMDebugContainer::instance()->IsWindowOpen());
        QVERIFY(QSettings(QStringLiteral("zm-test"), QStringLiteral("debug-dialog"))
                    .contains(QStringLiteral("ZMRTMDDE")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    // Manual control cuts a tag off its device and the test value stands in for the device's
    // reading: each is a command of the operator's, recorded as one in the event log (whose
    // record names the user logged in), and so is the end of a manual control the window's close
    // releases.
    void theWindowsCommandsAreRecordedAsTheOperatorsCommands()
    {
        Project project;
        QWidget parent;
        WaitCursor cursor;
        auto* dialog = openWhileRunning(parent, project, cursor);
        QVERIFY(dialog);
        select(*dialog, 0);
        dialog->OnUpdateTimer();
        button(*dialog, "tbManualControl")->click();
        dialog->findChild<ZMRTMDebugValueControl*>()->uintEditor()->setText(QStringLiteral("42"));
        button(*dialog, "tbSend")->click();
        // A text refused is no command: only its refusal is shown.
        dialog->findChild<ZMRTMDebugValueControl*>()->uintEditor()->setText(QStringLiteral("-5"));
        button(*dialog, "tbSend")->click();
        button(*dialog, "tbManualControl")->click();
        button(*dialog, "tbManualControl")->click();
        ZMRTMDebugContainer::instance()->CloseDebugWindow();

        QStringList told;
        for (const Record& record : m_lRecords) {
            QCOMPARE(record.category, QStringLiteral("command"));
            told << record.message;
        }
        const QString on = QStringLiteral("Manual control of \"Level\" on: its device is neither "
                                          "read nor written, and the test value stands in for "
                                          "its reading");
        const QString off =
            QStringLiteral("Manual control of \"Level\" off: its device is read and written again");
        QCOMPARE(told,
                 (QStringList{on, QStringLiteral("Test value of \"Level\": 42"), off, on, off}));
        QVERIFY(!project.tag->ManualControl());
    }

    void theDebugCommandAndAStopReleaseWithoutStoring()
    {
        Project project;
        QWidget parent;
        zm_rtm::InstallDebugWindow();
        WaitCursor cursor;
        ZMRTMDebugContainer* container = ZMRTMDebugContainer::instance();
        container->ShowDebugWindow(&parent, &project.core, cursor);
        project.tag->setManualControl(false);
        auto* dialog = parent.findChild<ZMRTMDebugDialog*>();
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        select(*dialog, 0);
        dialog->OnUpdateTimer();
        button(*dialog, "tbManualControl")->click();
        QVERIFY(project.tag->ManualControl());
        container->CloseDebugWindow(); // the project stops
        QVERIFY(!project.tag->ManualControl());
        QVERIFY(!QSettings(QStringLiteral("zm-test"), QStringLiteral("debug-dialog"))
                     .contains(QStringLiteral("ZMRTMDDE")));
    }

    void aValueBeyondTheDimensionIsRefused()
    {
        Project project;
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        auto* value = dialog.findChild<ZMRTMDebugValueControl*>();
        ZMRTMDebugDriversWidget* drivers = dialog.driversTab();

        select(dialog, 0); // UINT
        value->uintEditor()->setText(QStringLiteral("70000"));
        drivers->on_tbSend_clicked();
        QCOMPARE(testValueOf(*project.tag), 3.0);
        QVERIFY(!drivers->RefusalText().isEmpty());

        select(dialog, 1); // a USINT test value
        value->uintEditor()->setText(QStringLiteral("300"));
        drivers->on_tbSend_clicked();
        QCOMPARE(testValueOf(*project.other), 1.0);
        QVERIFY(!drivers->RefusalText().isEmpty());

        value->uintEditor()->setText(QStringLiteral("200"));
        drivers->on_tbSend_clicked();
        QCOMPARE(testValueOf(*project.other), 200.0);
        QCOMPARE(drivers->RefusalText(), waitsForManualControl("Pump"));
    }

    // A text typed key by key that the editor cannot read shows as typed and Send refuses it with
    // the reason, where the editor once dropped the keys it refused and sent what was left ("1e3"
    // as 13, "0x1F" as 1, "-5" as 5); one it reads is sent.
    void aTextTypedIsSentAsItReadsOrRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("why");
        for (const char* typed : {"1e3", "12.5"})
            QTest::newRow(typed)
                << typed << 3.0
                << QString("Not sent: \"%1\" is not a whole number (\"Level\" holds UINT values).")
                       .arg(typed);
        for (const char* typed : {"0x1F", "12,5"})
            QTest::newRow(typed) << typed << 3.0
                                 << QString("Not sent: \"%1\" is not a number.").arg(typed);
        for (const char* typed : {"-5", "70000"})
            QTest::newRow(typed) << typed << 3.0
                                 << QString("Not sent: %1 is beyond the range of UINT.").arg(typed);
        QTest::newRow("1000") << "1000" << 1000.0 << waitsForManualControl();
    }
    void aTextTypedIsSentAsItReadsOrRefusedWithTheReason()
    {
        QFETCH(QString, typed);
        QFETCH(double, sent);
        QFETCH(QString, why);
        Project project;
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        auto* value = dialog.findChild<ZMRTMDebugValueControl*>();
        ZMRTMDebugDriversWidget* drivers = dialog.driversTab();
        select(dialog, 0);      // UINT, in decimal
        dialog.OnUpdateTimer(); // the editor offered for the row chosen
        QLineEdit* editor = value->uintEditor();
        editor->clear();
        QTest::keyClicks(editor, typed);
        QCOMPARE(editor->text(), typed);
        drivers->on_tbSend_clicked();
        QCOMPARE(testValueOf(*project.tag), sent);
        QCOMPARE(drivers->RefusalText(), why);
    }

    // The editor shown follows the dimension chosen in the tab, but what is typed is read as the
    // selected tag holds it: 12.5 typed under UINT for an LREAL tag is 12.5, where it was refused
    // as no whole number; 12.5 typed under LREAL for an INT tag is refused, where it was sent as
    // 12. A refusal the window's number coding decides names that coding.
    void aTextIsReadAsTheSelectedTagHoldsIt_data()
    {
        const QString notWhole =
            QStringLiteral("Not sent: \"12.5\" is not a whole number (\"Level\" holds %1 values).");
        QTest::addColumn<int>("held");  // the tag's dimension
        QTest::addColumn<int>("shown"); // the dimension chosen in the tab
        QTest::addColumn<QString>("coding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("why");
        QTest::newRow("LREAL tag, UINT shown") << int(dtLREAL) << int(dtUINT) << "tbDEC"
                                               << "12.5" << 12.5 << waitsForManualControl();
        QTest::newRow("REAL tag, INT shown") << int(dtREAL) << int(dtINT) << "tbDEC"
                                             << "-0.5" << -0.5 << waitsForManualControl();
        QTest::newRow("LREAL tag, REAL shown") << int(dtLREAL) << int(dtREAL) << "tbDEC"
                                               << "0.1" << 0.1 << waitsForManualControl();
        QTest::newRow("REAL tag, LREAL shown") << int(dtREAL) << int(dtLREAL) << "tbDEC"
                                               << "0.1" << double(0.1f) << waitsForManualControl();
        QTest::newRow("INT tag, LREAL shown") << int(dtINT) << int(dtLREAL) << "tbDEC"
                                              << "12.5" << 3.0 << notWhole.arg("INT");
        QTest::newRow("USINT tag, LREAL shown") << int(dtUSINT) << int(dtLREAL) << "tbDEC"
                                                << "200.0" << 200.0 << waitsForManualControl();
        QTest::newRow("UINT tag, INT shown")
            << int(dtUINT) << int(dtINT) << "tbDEC"
            << "-1" << 3.0 << QStringLiteral("Not sent: -1 is beyond the range of UINT.");
        QTest::newRow("LREAL tag, UINT shown in HEX")
            << int(dtLREAL) << int(dtUINT) << "tbHEX"
            << "12.5" << 3.0
            << QStringLiteral("Not sent: \"12.5\" is not a number in the window's HEX coding.");
    }
    void aTextIsReadAsTheSelectedTagHoldsIt()
    {
        QFETCH(int, held);
        QFETCH(int, shown);
        QFETCH(QString, coding);
        QFETCH(QString, typed);
        QFETCH(double, sent);
        QFETCH(QString, why);
        Project project;
        project.tag->setData(CZMData(static_cast<CZMDataDimension>(held), zmdtValue, 3), false,
                             true, true);
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        dialog.findChild<QTabWidget*>()->setCurrentIndex(0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        select(dialog, 0);
        dialog.OnUpdateTimer();
        QTest::mouseClick(button(dialog, qPrintable(coding)), Qt::LeftButton);
        auto* dimension = dialog.findChild<QComboBox*>(QStringLiteral("cbDimension"));
        QTest::keyClick(dimension, Qt::Key_Home);
        for (int i = 0; i < shown; ++i)
            QTest::keyClick(dimension, Qt::Key_Down);
        QCOMPARE(dimension->currentIndex(), shown);
        QLineEdit* editor = nullptr;
        for (QLineEdit* each :
             dialog.findChild<ZMRTMDebugValueControl*>()->findChildren<QLineEdit*>())
            if (each->isVisible())
                editor = each;
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
        QTest::mouseClick(button(dialog, "tbSend"), Qt::LeftButton);
        QCOMPARE(testValueOf(*project.tag), sent);
        QCOMPARE(dialog.driversTab()->RefusalText(), why);
    }

    // The choice of dimension only picks the editor, and the typed text is read as the tag holds
    // it: a stored choice outside the list (a record another program wrote) leaves the box
    // without an entry and the unsigned editor shown, Send still stores the number, and the
    // record keeps what it held until the operator picks a dimension.
    void aStoredDimensionOutsideTheListLeavesTheBoxEmptyAndSendWorks()
    {
        for (const std::int32_t stored : {-1, 12, std::numeric_limits<std::int32_t>::max()}) {
            const QByteArray trace = QByteArray::number(stored);
            zm_rtm::ProgramSettings options;
            options.SetDebugDimension(stored);
            QSettings(QStringLiteral("Virelo"), QStringLiteral("zm_rtm"))
                .setValue(QStringLiteral("ProgramRTMSettings102"), options.ToBytes());
            zm_rtm::Settings* settings = zm_rtm::Settings::instance();
            settings->LoadProgramSettings();
            QVERIFY2(settings->GetProgramSettings().DebugDimension() == stored, trace);

            Project project;
            ZMRTMDebugDialog dialog(nullptr);
            dialog.SetCore(&project.core);
            settings->SetLoadState(zm_rtm::ProjectRunning);
            dialog.findChild<QTabWidget*>()->setCurrentIndex(0);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            select(dialog, 0);
            dialog.OnUpdateTimer();
            auto* dimension = dialog.findChild<QComboBox*>(QStringLiteral("cbDimension"));
            QVERIFY2(dimension->currentIndex() == -1, trace);
            auto* value = dialog.findChild<ZMRTMDebugValueControl*>();
            QVERIFY2(value->uintEditor()->isVisible(), trace);
            QTest::keyClick(value->uintEditor(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(value->uintEditor(), Qt::Key_Delete);
            QTest::keyClicks(value->uintEditor(), QStringLiteral("9"));
            QTest::mouseClick(button(dialog, "tbSend"), Qt::LeftButton);
            QVERIFY2(testValueOf(*project.tag) == 9.0, trace);
            QVERIFY2(dialog.driversTab()->RefusalText() == waitsForManualControl(),
                     qPrintable(dialog.driversTab()->RefusalText()));
            settings->SaveProgramSettings();
            settings->LoadProgramSettings();
            QVERIFY2(settings->GetProgramSettings().DebugDimension() == stored, trace);

            QTest::keyClick(dimension, Qt::Key_Home);
            QCOMPARE(dimension->currentIndex(), 0);
            QCOMPARE(settings->GetProgramSettings().DebugDimension(), 0);
        }
        zm_rtm::Settings::instance()->GetProgramSettings().SetDebugDimension(dtUINT);
        QSettings(QStringLiteral("Virelo"), QStringLiteral("zm_rtm")).clear();
    }

    // A value sent with the operator's mouse and keys while the tag is still read from its
    // device is stored, and the window says it stands in only once Manual control is on; with
    // manual control on, the same Send takes effect and says nothing more.
    void aValueSentWithoutManualControlSaysWhenItStandsIn()
    {
        Project project;
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        dialog.findChild<QTabWidget*>()->setCurrentIndex(0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        select(dialog, 0);
        dialog.OnUpdateTimer();
        QLineEdit* editor = dialog.findChild<ZMRTMDebugValueControl*>()->uintEditor();
        QVERIFY(editor->isVisible());
        const struct
        {
            bool manual;
            const char* typed;
            QString told;
        } steps[] = {{false, "9", waitsForManualControl()}, {true, "11", QString()}};
        for (const auto& step : steps) {
            if (step.manual)
                QTest::mouseClick(button(dialog, "tbManualControl"), Qt::LeftButton);
            QCOMPARE(project.tag->ManualControl(), step.manual);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, QLatin1String(step.typed));
            QTest::mouseClick(button(dialog, "tbSend"), Qt::LeftButton);
            QCOMPARE(testValueOf(*project.tag), QByteArray(step.typed).toDouble());
            QCOMPARE(dialog.driversTab()->RefusalText(), step.told);
        }
        project.tag->setManualControl(false);
    }

    // Under manual control the test value stands in for the device's reading: a tag that only
    // writes never reads, so Send stores the value as for any tag and says it is not used.
    void aTestValueForATagThatOnlyWritesIsStoredAndToldUnused()
    {
        Project project;
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        auto* value = dialog.findChild<ZMRTMDebugValueControl*>();
        ZMRTMDebugDriversWidget* drivers = dialog.driversTab();
        const struct
        {
            int direction;
            double stored; // the test value after Send
        } cases[] = {{1, 9.0}, {0, 9.0}, {2, 9.0}};
        select(dialog, 0);
        for (const auto& c : cases) {
            project.tag->GetSettings().setDirection(c.direction);
            project.tag->setTestData(CZMData(dtUINT, zmdtValue, 3));
            value->uintEditor()->setText(QStringLiteral("9"));
            drivers->on_tbSend_clicked();
            QCOMPARE(testValueOf(*project.tag), c.stored);
            QCOMPARE(drivers->RefusalText(),
                     c.direction == 1 ? QStringLiteral("Stored, not used: \"Level\" only writes "
                                                       "to its device, and a test value stands in "
                                                       "for a reading.")
                                      : waitsForManualControl());
        }
    }

    // Clicked with the mouse, the button changes under the pointer; away from it, on and off
    // still differ, and on is not the look of a button that cannot be pressed.
    void theManualControlButtonShowsWhetherItIsOn()
    {
        Project project;
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QToolButton* manual = button(dialog, "tbManualControl");
        const QImage disabled = pictureOf(manual);

        select(dialog, 0);
        QTRY_VERIFY(manual->isEnabled());
        QTest::mouseMove(manual, manual->rect().center());
        QTRY_VERIFY(manual->underMouse());
        const QImage offUnderPointer = pictureOf(manual);
        QTest::mouseClick(manual, Qt::LeftButton, {}, manual->rect().center());
        QTRY_VERIFY(project.tag->ManualControl());
        QVERIFY(manual->isChecked());
        const QImage onUnderPointer = pictureOf(manual);

        QTest::mouseMove(&dialog, QPoint(2, dialog.height() - 2));
        QTRY_VERIFY(!manual->underMouse());
        const QImage on = pictureOf(manual);
        QTest::mouseClick(manual, Qt::LeftButton, {}, manual->rect().center());
        QTRY_VERIFY(!project.tag->ManualControl());
        QTest::mouseMove(&dialog, QPoint(2, dialog.height() - 2));
        QTRY_VERIFY(!manual->underMouse());
        const QImage off = pictureOf(manual);

        QVERIFY2(largestChannelStep(offUnderPointer, onUnderPointer) >= 64, "clicked");
        QVERIFY2(largestChannelStep(off, on) >= 64, "pointer away");
        QVERIFY2(largestChannelStep(disabled, on) >= 64, "on against disabled");
    }

    void storedSettingsAreReadBackWithTheirDefaults()
    {
        Project project;
        {
            QSettings s(QStringLiteral("zm-test"), QStringLiteral("debug-dialog"));
            s.setValue(QStringLiteral("ZMRTMDDT"), 2);
            s.setValue(QStringLiteral("ZMRTMDDE"), 7);
            s.setValue(QStringLiteral("ZMRTMDDS1"), QStringLiteral("60,70,80,90,100,110,120"));
            s.setValue(QStringLiteral("ZMRTMDDS3"), QStringLiteral("61,,72,83,94,105"));
            s.setValue(QStringLiteral("ZMRTMDDS2"), QStringLiteral("91,92,93"));
        }
        ZMRTMDebugDialog dialog(nullptr);
        dialog.SetCore(&project.core);
        QCOMPARE(dialog.tabWidget()->currentIndex(), 2);
        QCOMPARE(dialog.GetDataCoding(), zmdcDec); // 7 is no coding
        QCOMPARE(dialog.driversTab()->GetHeaderSizes(),
                 (QList<int>{60, 70, 80, 90, 100, 110, 120}));
        QCOMPARE(dialog.tabs().at(2)->GetHeaderSizes(), (QList<int>{61, 72, 83, 94, 105}));
        QVERIFY(dialog.tabs().at(1)->GetHeaderSizes() != (QList<int>{91, 92, 93}));

        button(dialog, "tbHEX")->click();
        button(dialog, "tbHEX")->click(); // the button already on stays on
        QCOMPARE(dialog.GetDataCoding(), zmdcHex);
        QCOMPARE(dialog.driversTab()->model()->DataCoding(), zmdcHex);
        dialog.Save();
        QCOMPARE(QSettings(QStringLiteral("zm-test"), QStringLiteral("debug-dialog"))
                     .value(QStringLiteral("ZMRTMDDE"))
                     .toInt(),
                 1);
    }

private:
    struct Record
    {
        QString category, message;
    };

    QTemporaryDir m_Dir;
    QList<Record> m_lRecords;
};

QTEST_MAIN(DebugDialogTest)
#include "tst_zm_rtm_debug_dialog.moc"
