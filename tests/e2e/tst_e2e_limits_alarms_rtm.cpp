// The runtime half of the manual's chapter "Limits and alarms", in the runtime's real main
// window: the project the development environment's half exported (tst_e2e_limits_alarms_ide)
// opens with the administrator's login and File > Start starts it. The tag holds 0, below its
// lower alarm limit: the event log on the start screen shows the border's row of the tag's
// dictionary at once, under its category's name. Then, as the chapter has it, View > Debug, tab
// Drivers: the tag's row clicked, "Manual control" pressed, 95 typed and "Send" clicked; the event
// log shows the upper alarm border's row with 95.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_categories_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "tests/e2e/zm_e2e_limits_alarms.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/debug_window/zm_rtm_debug_models.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

namespace names = zm_e2e::limits_alarms;

QString runtimeFile()
{
    return QStringLiteral(ZM_E2E_DIR "/") + names::kRuntimeFile;
}

// The debug window's widget called name, of whichever top-level window holds it.
template <class W> W* debugWidget(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* found = top->findChild<W*>(name))
            return found;
    }
    return nullptr;
}

} // namespace

class LimitsAlarmsRtmTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    // The event log the start screen shows, or null.
    ZMGraphicsProtocolWidget* shownEventLog() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMCoreScreenElement* screen = area ? area->CurrentScreen() : nullptr;
        ZMScreenEditorScreenWidget* widget = screen ? area->GetScreen(screen) : nullptr;
        if (!widget || !widget->getView()->scene())
            return nullptr;
        for (QGraphicsItem* item : widget->getView()->scene()->items()) {
            if (auto* holder = dynamic_cast<ZMGraphicsGeneralWidgetItem*>(item)) {
                if (auto* log = dynamic_cast<ZMGraphicsProtocolWidget*>(holder->graphicsWidget()))
                    return log;
            }
        }
        return nullptr;
    }

    // The rows the event log shows, their cells joined by "|".
    QStringList shownRecords() const
    {
        ZMGraphicsProtocolWidget* log = shownEventLog();
        const QAbstractItemModel* model = log ? log->currentModel() : nullptr;
        QStringList rows;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    QStringList recordsWith(const QString& text) const { return shownRecords().filter(text); }

    // The category's name the event log paints for a record of shownRecords: its fifth cell
    // holds the category's id.
    static QString categoryShown(const QString& record)
    {
        return ZMCoreCategoriesContainer::instance()->GetTranslate(record.section('|', 4, 4));
    }

    // The drivers tab's row of name, its parents expanded as an engineer expands them.
    static QModelIndex driversRow(QTreeView* tree, const QString& name)
    {
        QAbstractItemModel* model = tree->model();
        std::function<QModelIndex(const QModelIndex&)> walk =
            [&](const QModelIndex& parent) -> QModelIndex {
            if (model->canFetchMore(parent))
                model->fetchMore(parent);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (index.data().toString() == name)
                    return index;
                tree->expand(index);
                const QModelIndex found = walk(index);
                if (found.isValid())
                    return found;
            }
            return {};
        };
        return walk(QModelIndex());
    }

    // The chapter's step on the drivers tab, from "unfold" to the row it has clicked.
    static QString unfoldStep(const QString& chapter)
    {
        const int from = chapter.indexOf(QLatin1String("unfold"),
                                         chapter.indexOf(QLatin1String("<b>Drivers</b>")));
        const int to = chapter.indexOf(QLatin1String("click the row"), from);
        return from < 0 || to < 0 ? QString() : chapter.mid(from, to - from);
    }

    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(runtimeFile()),
                 "the development environment's half has not exported the project");
        openWindow(1100, 800);
    }

    void cleanupTestCase() { closeWindow(); }

    void theTagsBordersReachTheEventLog()
    {
        zm_e2e::LoginAnswers login(
            {{QStringLiteral("admin"), QLatin1String(names::kAdministratorPassword)}});
        // Its own copy: the event log file beside it holds this run's records alone.
        const QString project = m_Dir.filePath(QLatin1String(names::kRuntimeFile));
        QVERIFY(QFile::copy(runtimeFile(), project));
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        QVERIFY(shownEventLog());

        m_pWindow->OnUpdateTimer();
        QAction* start = m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"));
        QVERIFY(start && start->isEnabled());
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        // 0 lies from the lower limit up to the lower alarm limit: the row of that border,
        // "###" replaced by the value, sender the tag, under the row's category "alarm1" as the
        // installed categories name it.
        const QString low = QStringLiteral("|Level|Less emergency border: 0|");
        QTRY_VERIFY2_WITH_TIMEOUT(recordsWith(low).size() == 1,
                                  qPrintable(shownRecords().join('\n')), zm_test::Scaled(20000));
        QCOMPARE(categoryShown(recordsWith(low).first()), QString("Alarm limit"));

        QAction* debug = m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"));
        QVERIFY(debug && debug->isEnabled());
        debug->trigger();
        QTreeView* tree = nullptr;
        QTRY_VERIFY((tree = debugWidget<QTreeView>(QStringLiteral("tvDrivers"))) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(tree->isVisible(), zm_test::Scaled(10000));
        // The rows the chapter tells the reader to unfold are the rows above the tag's.
        const QModelIndex row = driversRow(tree, QLatin1String(names::kTag));
        QVERIFY(row.isValid());
        QFile chapter(QStringLiteral(ZM_SOURCE_DIR "/docs/manual/html/limits-alarms.html"));
        QVERIFY(chapter.open(QIODevice::ReadOnly));
        const QString unfold = unfoldStep(QString::fromUtf8(chapter.readAll()));
        QStringList above;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            above.prepend(QStringLiteral("<b>%1</b>").arg(up.data().toString()));
        QCOMPARE(unfold.count(QStringLiteral("<b>")), above.size());
        for (const QString& name : std::as_const(above))
            QVERIFY2(unfold.contains(name), qPrintable(unfold));
        tree->scrollTo(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualRect(row).center());
        auto* manual = debugWidget<QToolButton>(QStringLiteral("tbManualControl"));
        QVERIFY(manual);
        // The tab brings its buttons in line with the chosen row on its own timer.
        QTRY_VERIFY_WITH_TIMEOUT(manual->isEnabled(), zm_test::Scaled(10000));
        QTest::mouseClick(manual, Qt::LeftButton);
        QVERIFY(manual->isChecked());
        QLineEdit* value = nullptr;
        QWidget* control = debugWidget<QWidget>(QStringLiteral("leValue"));
        QVERIFY(control);
        for (QLineEdit* edit : control->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                value = edit;
        }
        QVERIFY(value);
        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClicks(value, QStringLiteral("95"));
        QTest::mouseClick(debugWidget<QToolButton>(QStringLiteral("tbSend")), Qt::LeftButton);
        const QString high = QStringLiteral("|Level|More emergency border: 95|");
        QTRY_VERIFY2_WITH_TIMEOUT(recordsWith(high).size() == 1,
                                  qPrintable(shownRecords().join('\n')), zm_test::Scaled(20000));
        QCOMPARE(categoryShown(recordsWith(high).first()), QString("Alarm limit"));
        // The value stays in its band: no further record, and the first one is still alone.
        QCOMPARE(recordsWith(QStringLiteral("|Level|")).size(), 2);
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_limits_alarm.png"));
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }
};

QTEST_MAIN(LimitsAlarmsRtmTest)
#include "tst_e2e_limits_alarms_rtm.moc"
