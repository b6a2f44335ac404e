// The event log and the trend chart on a screen of the runtime's real main window, worked as an
// operator works them: mouse events on the screen's view, which hands them to the embedded
// widgets (the project and the hands: zm_screen_widgets_test_support.h).
//
// A press or a drag on either widget never selects, moves or resizes its item. A right press on
// a row acknowledges the record for a user with the right "Receipt", naming the user, and is
// refused and told to a user without it; while the pointer is over the rows, or a row is
// selected, arriving records leave the rows in place, so the press acknowledges the record aimed
// at, and the bar says Autoscroll is held. A look the device sets through a widget's bound
// Visibility or Transparency shows at once. The log's Filter, Save, Print, Autoscroll and "Go to
// Up" buttons answer a click (the saved file holds the rows the table shows; the window "Saving..."
// shows the save, ends with "Ok" and stops it with "Cancel"), and the trend's
// time-window buttons scroll it back into its history and forth again. At 1600 x 1000 the
// log's columns show their categories and confirmations whole, and at the palette's size its
// Autoscroll note reads whole.

#include "tests/zm_rtm/zm_screen_widgets_test_support.h"
#include "tests/zm_rtm/zm_file_chooser_answer.h"

#include "core/base/zm_core_categories_container.h"
#include "protocol/zm_protocol_filter.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_select_dot.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QXYSeries>

using namespace zm_screen_widgets_test;

class ScreenWidgetsTest : public ScreenWidgetsWindowTest
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A click or a drag on the log or the trend, in steps or in one jump, selects nothing and
    // moves or resizes neither: no grab dots, the same place, the element as it was, and no
    // assertion in the event log.
    void aPressOrADragOnTheWidgetsNeitherSelectsNorMovesThem()
    {
        startAs(kChief);
        for (const char* name : {kEventLog, kTrend}) {
            ZMGraphicsGeneralWidgetItem* shown = hands().widgetItem(name);
            ZMScreenBaseGraphicsItemElement* holder = hands().element(name);
            const QRectF placed = shown->getRect();
            const QPointF stored(holder->GetLeft(), holder->GetTop());
            QWidget* inside = name == kEventLog ? static_cast<QWidget*>(eventLog()->tableView())
                                                : static_cast<QWidget*>(trend());
            const ScreenHands hands = this->hands();
            const QPoint centre = hands.onView(name, inside);
            hands.click(centre);
            QCoreApplication::processEvents();
            QVERIFY2(view()->scene()->selectedItems().isEmpty(), name);
            drag(centre, QPoint(160, 120));
            drag(hands.onView(name, inside, QPoint(2, 2)),
                 QPoint(-90, -60)); // from the top-left corner
            QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            QCoreApplication::processEvents();
            QVERIFY2(view()->scene()->selectedItems().isEmpty(), name);
            QCOMPARE(shown->getRect(), placed);
            QCOMPARE(QPointF(holder->GetLeft(), holder->GetTop()), stored);
            for (QGraphicsItem* child : shown->childItems())
                QVERIFY2(!dynamic_cast<ZMScreenSelectDot*>(child) || !child->isVisible(), name);
        }
        for (const ZMProtocolMessageItem& record : records())
            QVERIFY2(!record.getMessage().contains(QLatin1String("ASSERT")),
                     qPrintable(record.getMessage()));
    }

    // Without the right "Receipt" a right press on a row is refused, on the status bar and in the
    // event log, both naming the right, and the row stays unacknowledged; after Actions > Change
    // user to a user with the right, the same press acknowledges it with the time and the user's
    // name.
    void aRightPressAcknowledgesOnlyWithTheRightAndNamesTheUser()
    {
        startAs(kClerk);
        ZMGraphicsProtocolWidget* log = eventLog();
        rightPressRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(operatorMessage().contains(QLatin1String("\"Receipt\"")),
                                 kBoundMs);
        const auto refusals = [] {
            QList<ZMProtocolMessageItem> found;
            for (const ZMProtocolMessageItem& record : records())
                if (record.getMessage().contains(QLatin1String("\"Receipt\"")))
                    found << record;
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(refusals().size(), 1, kBoundMs);
        QCOMPARE(refusals().first().getUser(), recordName(kClerk));
        QCOMPARE(refusals().first().getCategory(), QStringLiteral("command"));
        QVERIFY(records().first().getConfirmationTime().isEmpty());
        QVERIFY(log->currentModel()->index(0, 5).data().toString().isEmpty());

        zm_e2e::LoginAnswers change(
            {{QLatin1String(kClerk.login), QLatin1String(kClerk.password)},
             {QLatin1String(kChief.login), QLatin1String(kChief.password)}});
        m_pWindow->findChild<QAction*>(QStringLiteral("actionChange_user"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(change.left(), 0, kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(ZMUsersContainer::instance()->GetCurrentFIO(), recordName(kChief),
                                  kBoundMs);
        rightPressRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(!records().first().getConfirmationTime().isEmpty(), kBoundMs);
        const QString confirmation = records().first().getConfirmationTime();
        QVERIFY2(confirmation.endsWith(QLatin1Char(' ') + recordName(kChief)),
                 qPrintable(confirmation));
        const QString time = confirmation.left(confirmation.size() - recordName(kChief).size() - 1);
        QVERIFY2(
            QDateTime::fromString(time, QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat))
                .isValid(),
            qPrintable(confirmation));
        QTRY_COMPARE_WITH_TIMEOUT(log->currentModel()->index(0, 5).data().toString(), confirmation,
                                  kBoundMs);
    }

    void aRightPressAcknowledgesTheRecordAimedAtWhileRecordsArrive_data()
    {
        QTest::addColumn<bool>("selectRow");
        QTest::newRow("the pointer resting over the rows") << false;
        QTest::newRow("a row selected, the pointer gone to the trend") << true;
    }
    // Sixty records fill the log, which shows the newest. The operator aims at a row in the
    // middle of the table (the pointer rests there, or clicks it and goes to the trend), and
    // three alarm records arrive: the rows stay where they were, the bar says that Autoscroll is
    // held, a selected row stays selected, and a right press where the operator aimed
    // acknowledges that record and no other. Once nothing holds the rows (the pointer leaves
    // them; "Go to Down" for a selected row) the log shows the newest again and the note goes.
    void aRightPressAcknowledgesTheRecordAimedAtWhileRecordsArrive()
    {
        QFETCH(bool, selectRow);
        startAs(kChief);
        for (int i = 0; i < 60; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("normal"), 1,
                                                            QStringLiteral("Reading %1").arg(i),
                                                            QStringLiteral("Tag"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTableView* table = log->tableView();
        const QScrollBar* bar = table->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 60, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 && bar->value() == bar->maximum(), kBoundMs);
        const QPoint aim = table->viewport()->rect().center();
        const auto aimedText = [&] {
            return table->indexAt(aim).siblingAtColumn(2).data().toString();
        };
        const QString aimed = aimedText();
        QVERIFY(aimed.startsWith(QLatin1String("Reading")));
        const QPoint onView = hands().onView(kEventLog, table->viewport(), aim);
        const QPoint away = hands().onView(kTrend, trend());
        if (selectRow) {
            hands().click(onView);
            hands().move(away, Qt::NoButton);
        } else {
            hands().move(onView, Qt::NoButton);
        }
        QCOMPARE(log->heldNote(), QString());

        const int before = log->currentModel()->rowCount();
        for (int i = 0; i < 3; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(
                QStringLiteral("alarm"), 1, QStringLiteral("Tank level normal: %1 %").arg(66 + i),
                QStringLiteral("Tag"));
        QTRY_COMPARE_WITH_TIMEOUT(log->currentModel()->rowCount(), before + 3, kBoundMs);
        QCoreApplication::processEvents();
        QCOMPARE(aimedText(), aimed);
        QVERIFY2(log->heldNote().startsWith(QLatin1String("Autoscroll held")),
                 qPrintable(log->heldNote()));
        if (selectRow) {
            const QModelIndexList selected = table->selectionModel()->selectedRows(2);
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().data().toString(), aimed);
        }

        hands().click(onView, Qt::RightButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const ZMProtocolMessageItem& record : records())
                    if (record.getMessage() == aimed)
                        return !record.getConfirmationTime().isEmpty();
                return false;
            }(),
            kBoundMs);
        for (const ZMProtocolMessageItem& record : records())
            QVERIFY2(record.getConfirmationTime().isEmpty() == (record.getMessage() != aimed),
                     qPrintable(record.getMessage()));

        if (selectRow)
            clickOn(kEventLog, logButton("tbDown"));
        else
            hands().move(away, Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() == bar->maximum(), kBoundMs);
        QCOMPARE(log->heldNote(), QString());
        ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("alarm"), 1,
                                                        QStringLiteral("Tank level high: 91 %"),
                                                        QStringLiteral("Tag"));
        QTRY_COMPARE_WITH_TIMEOUT(log->currentModel()->rowCount(), before + 4, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() == bar->maximum(), kBoundMs);
        QCOMPARE(log->heldNote(), QString());
    }

    void aBoundLookTakesEffectAtOnce_data()
    {
        QTest::addColumn<int>("widget");
        QTest::addColumn<bool>("shade");
        for (int w = 0; w < int(std::size(kLooks)); ++w) {
            QTest::addRow("%s hidden", kLooks[w].widget) << w << false;
            QTest::addRow("%s fully transparent", kLooks[w].widget) << w << true;
        }
    }
    // The device hides the widget (its Visibility register 0) or makes it fully transparent (its
    // Transparency register 100): nothing of it is drawn from the next reads on, though nothing
    // else on the screen asks for a repaint, and the screen shows its background there; given
    // back, the widget is drawn again as soon.
    void aBoundLookTakesEffectAtOnce()
    {
        QFETCH(int, widget);
        QFETCH(bool, shade);
        const LookRegisters& look = kLooks[widget];
        startAs(kChief);
        IZMGraphicsWidget* shown = hands().widgetItem(look.widget)->graphicsWidget();
        QWidget* embedded = hands().widgetItem(look.widget)->widget();
        const QPoint middle = hands().onView(look.widget, embedded);
        const QPoint background = view()->mapFromScene(QPointF(5, 295));
        const auto pixel = [this](QPoint at) {
            return view()->viewport()->grab().toImage().pixel(at);
        };
        // Shown once the device's first answers are in (before them the registers hold 0).
        QTRY_COMPARE_WITH_TIMEOUT(shown->GetOpacityValue(), 1.0, kBoundMs);
        QVERIFY(pixel(middle) != pixel(background));
        const int address = shade ? look.transparency : look.visibility;
        m_pDevice->setHolding(address, shade ? 100 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(shown->GetOpacityValue(), 0.0, kBoundMs);
        QCOMPARE(pixel(middle), pixel(background));
        m_pDevice->setHolding(address, shade ? 0 : 1);
        QTRY_COMPARE_WITH_TIMEOUT(shown->GetOpacityValue(), 1.0, kBoundMs);
        QVERIFY(pixel(middle) != pixel(background));
    }

    // The operator presses Autoscroll: it is off, its button looks pressed where it looked
    // released, and the bar says that new records do not move the rows and how to follow them
    // again, while records arrive and the rows stay. Pressed again it is on, the button looks
    // released, the note goes and the log shows the newest.
    void autoscrollOffIsShownAndSaysHowToTurnItOn()
    {
        startAs(kChief);
        for (int i = 0; i < 60; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("normal"), 1,
                                                            QStringLiteral("Reading %1").arg(i),
                                                            QStringLiteral("Tag"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTableView* table = log->tableView();
        const QScrollBar* bar = table->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 60, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 && bar->value() == bar->maximum(), kBoundMs);
        QToolButton* autoscroll = logButton("tbAutoScroll");
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        const QImage on = autoscroll->grab().toImage();

        clickOn(kEventLog, logButton("tbUp"));
        QCOMPARE(bar->value(), 0);
        clickOn(kEventLog, autoscroll);
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        QVERIFY(autoscroll->isChecked());
        QVERIFY2(autoscroll->grab().toImage() != on, "the button looks as it did while on");
        const QString off = log->heldNote();
        QVERIFY2(off.contains(QLatin1String("Autoscroll is off")), qPrintable(off));
        QVERIFY2(off.contains(QLatin1String("press \"Autoscroll\"")), qPrintable(off));
        const int before = log->currentModel()->rowCount();
        for (int i = 0; i < 3; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("alarm"), 1,
                                                            QStringLiteral("Device gone %1").arg(i),
                                                            QStringLiteral("Tag"));
        QTRY_COMPARE_WITH_TIMEOUT(log->currentModel()->rowCount(), before + 3, kBoundMs);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(log->heldNote(), off);

        clickOn(kEventLog, autoscroll);
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        QVERIFY(!autoscroll->isChecked());
        QCOMPARE(autoscroll->grab().toImage(), on);
        QCOMPARE(log->heldNote(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() == bar->maximum(), kBoundMs);
    }

    // The log at the size the palette places it: with Autoscroll off the note says so whole,
    // every line of it in view and none of it under the bar's buttons, beside the count.
    void theAutoscrollNoteReadsWholeAtThePalettesSize()
    {
        tearDown();
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                for (const LookRegisters& look : kLooks)
                    device.setHolding(look.visibility, 1);
            },
            [](const QTemporaryDir& dir, int port) {
                WidgetsProject project;
                project.logRect = QRectF(
                    QPointF(10, 10),
                    ZMScreenElementTypeIds::DefaultSize(ZMScreenElementTypeIds::MessageLog, {}));
                return project.Write(dir, port);
            },
            1600, 1000);
        startAs(kChief);
        for (int i = 0; i < 60; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("normal"), 1,
                                                            QStringLiteral("Reading %1").arg(i),
                                                            QStringLiteral("Tag"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 60, kBoundMs);
        QCOMPARE(log->width(), 455);
        clickOn(kEventLog, logButton("tbAutoScroll"));
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        QVERIFY(log->heldNote().startsWith(QLatin1String("Autoscroll is off")));
        auto* note = log->findChild<QLabel*>(QStringLiteral("lbAutoscrollHeld"));
        QTRY_VERIFY_WITH_TIMEOUT(note && note->isVisible(), kBoundMs);
        QCoreApplication::processEvents();
        const QRect placed(note->mapTo(log, QPoint()), note->size());
        QVERIFY(log->rect().contains(placed));
        // Every line in view: a line as wide as its text, lines wrapped as high as they need.
        const bool whole = note->wordWrap() ? note->height() >= note->heightForWidth(note->width())
                                            : note->fontMetrics().horizontalAdvance(note->text()) <=
                                                  note->contentsRect().width();
        QVERIFY2(whole,
                 qPrintable(QStringLiteral("%1 x %2").arg(note->width()).arg(note->height())));
        for (QToolButton* button : log->findChildren<QToolButton*>())
            QVERIFY2(!QRect(button->mapTo(log, QPoint()), button->size()).intersects(placed),
                     qPrintable(button->objectName()));
        const auto* count = log->findChild<QLabel*>(QStringLiteral("lbTotalCount"));
        QVERIFY(!QRect(count->mapTo(log, QPoint()), count->size()).intersects(placed));
        QVERIFY(count->text().startsWith(QLatin1String("Number of records: ")));
    }

    // Connection messages, longer than any other text, fill the log, and nobody has acknowledged
    // anything: the message column shows them whole, and the empty "Confirmation time" column is
    // no wider than what its title needs beside what is left.
    void theMessagesShowWholeBesideAnEmptyConfirmationColumn()
    {
        startAs(kChief);
        const QString message =
            QStringLiteral("Driver \"PLC\": no answer from 127.0.0.1:5020 since 18:55");
        for (int i = 0; i < 5; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("alarm"), 1, message,
                                                            QStringLiteral("PLC"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTableView* table = log->tableView();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 5, kBoundMs);
        QCoreApplication::processEvents();
        const int needed = table->fontMetrics().horizontalAdvance(message);
        QVERIFY2(table->columnWidth(2) > needed,
                 qPrintable(QStringLiteral("%1 of %2").arg(table->columnWidth(2)).arg(needed)));
        QVERIFY2(table->columnWidth(5) < table->columnWidth(2),
                 qPrintable(QString::number(table->columnWidth(5))));
        int shown = 0;
        for (int c = 0; c < 6; ++c)
            shown += table->columnWidth(c);
        QVERIFY2(shown <= table->viewport()->width() + 1,
                 qPrintable(QStringLiteral("%1 in %2").arg(shown).arg(table->viewport()->width())));
    }

    // The window at 1600 x 1000; a message longer than the table, operator actions and an
    // acknowledged record in the log: the "Category" column shows each category's display name
    // whole ("Operator action", longer than its name "operator"), and "Confirmation time" each
    // confirmation whole, while the messages take what is left.
    void theCategoryAndConfirmationColumnsShowTheirTextsWhole()
    {
        tearDown();
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                for (const LookRegisters& look : kLooks)
                    device.setHolding(look.visibility, 1);
            },
            [](const QTemporaryDir& dir, int port) { return WidgetsProject().Write(dir, port); },
            1600, 1000);
        startAs(kChief);
        // A message longer than the table: every column gets what its texts need, no more.
        ZMProtocolSystem::instance()->ShowCustomMessage(
            QStringLiteral("alarm"), 1,
            QStringLiteral("Driver \"PLC\": no answer from 127.0.0.1:5020 since 18:55. ")
                .repeated(6),
            QStringLiteral("PLC"));
        for (int i = 0; i < 5; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessageWhithOperator(
                QStringLiteral("operator"), 1, QStringLiteral("Pump 1 started"), recordName(kChief),
                QStringLiteral("Pump 1"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTableView* table = log->tableView();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 7, kBoundMs);
        const int last = log->currentModel()->rowCount() - 1;
        QVERIFY(hands().rightPressRow(QLatin1String(kEventLog), last));
        QTRY_VERIFY_WITH_TIMEOUT(!log->currentModel()->index(last, 5).data().toString().isEmpty(),
                                 kBoundMs);
        QCoreApplication::processEvents();
        const QFontMetrics metrics(table->font());
        const QString operatorAction =
            ZMCoreCategoriesContainer::instance()->GetTranslate(QStringLiteral("operator"));
        QCOMPARE(operatorAction, QStringLiteral("Operator action"));
        const QString confirmation = log->currentModel()->index(last, 5).data().toString();
        // Drawn from 4 pixels into the cell.
        QVERIFY2(table->columnWidth(4) >= metrics.horizontalAdvance(operatorAction) + 4,
                 qPrintable(QString::number(table->columnWidth(4))));
        QVERIFY2(
            table->columnWidth(5) >= metrics.horizontalAdvance(confirmation) + 4,
            qPrintable(QStringLiteral("%1 for %2").arg(table->columnWidth(5)).arg(confirmation)));
        int shown = 0;
        for (int c = 0; c < 6; ++c)
            shown += table->columnWidth(c);
        QVERIFY(shown <= table->viewport()->width() + 1);
    }

    // Autoscroll switches off and on; "Go to Down" and "Go to Up" show the last and the first
    // row; Filter opens the dialog, whose category rule leaves the rows of that category; Save
    // writes the rows the table shows; Print opens the preview of them, which closes again.
    void theLogsButtonsAnswerClicks()
    {
        startAs(kChief);
        for (int i = 0; i < 60; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(
                i % 3 ? QStringLiteral("normal") : QStringLiteral("alarm"), i,
                QStringLiteral("record %1, of the day").arg(i), QStringLiteral("Tag"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 60, kBoundMs);

        QToolButton* autoscroll = logButton("tbAutoScroll");
        QVERIFY(!autoscroll->isChecked()); // a new log follows its newest record
        clickOn(kEventLog, autoscroll);
        QVERIFY(autoscroll->isChecked());
        clickOn(kEventLog, autoscroll);
        QVERIFY(!autoscroll->isChecked());

        QTableView* table = log->tableView();
        clickOn(kEventLog, logButton("tbDown"));
        QVERIFY(table->verticalScrollBar()->value() > 0);
        QCOMPARE(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
        clickOn(kEventLog, logButton("tbUp"));
        QCOMPARE(table->verticalScrollBar()->value(), 0);
        QCOMPARE(table->rowAt(0), 0);

        clickOn(kEventLog, logButton("tbFilter"));
        ZMProtocolFilter* dialog = log->filterDialog();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kBoundMs);
        // The rule switched on, then the first category, "Alarm", picked with the keys.
        QTest::keyClick(dialog->findChild<QGroupBox*>(QStringLiteral("gbCategory")), Qt::Key_Space);
        auto* categories = dialog->findChild<QComboBox*>(QStringLiteral("cbCategories"));
        QTest::keyClick(categories, Qt::Key_Home);
        QCOMPARE(categories->currentData().toString(), QStringLiteral("alarm"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbApply")),
                          Qt::LeftButton);
        int alarms = 0;
        for (int r = 0; r < log->getModel()->rowCount(); ++r)
            alarms += log->getModel()->index(r, 4).data().toString() == QLatin1String("alarm");
        QVERIFY(alarms >= 20);
        const QAbstractItemModel* shown = log->currentModel();
        QCOMPARE(shown->rowCount(), alarms);
        for (int r = 0; r < shown->rowCount(); ++r)
            QCOMPARE(shown->index(r, 4).data().toString(), QStringLiteral("alarm"));
        QCOMPARE(log->counterText(), QStringLiteral("Number of records: %1").arg(alarms));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbOK")), Qt::LeftButton);

        // The second type, "*.xslv", picked with the keys and a name typed without a type: the
        // rows go as comma-separated text under the very name typed, nothing added to it.
        const QString file = m_pDir->filePath(QStringLiteral("alarms"));
        QString picked;
        ModalAnswer save([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* name =
                dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            auto* types =
                dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
            if (!name || !types)
                return false;
            types->setFocus();
            QTest::keyClick(types, Qt::Key_End);
            picked = types->currentText();
            name->setFocus();
            QTest::keyClicks(name, file);
            QTest::keyClick(name, Qt::Key_Return);
            return true;
        });
        ModalAnswer saved(zm_test::PressOkOfTheSavingWindow);
        clickOn(kEventLog, logButton("tbSave"));
        QVERIFY(save.answered());
        QVERIFY(saved.answered());
        QCOMPARE(picked, QStringLiteral("*.xslv"));
        QVERIFY(!QFile::exists(file + QStringLiteral(".csv")));
        QVERIFY(!QFile::exists(file + QStringLiteral(".xslv")));
        QCOMPARE(ScreenHands::fileLines(file), ScreenHands::tableLines(*log->currentModel()));

        int pages = 0;
        ModalAnswer print([&pages](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!preview || preview->pageCount() == 0)
                return false;
            pages = preview->pageCount();
            dialog->reject();
            return true;
        });
        clickOn(kEventLog, logButton("tbPrint"));
        QVERIFY(print.answered());
        QVERIFY(pages > 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Save writes the rows under the window "Saving...": it counts the rows written, and once
    // the file is whole its button reads "Ok" and it stays until pressed, the file already there.
    // A long save cancelled from that window stops and leaves no file.
    void theSavingWindowShowsTheSaveAndItsCancelStopsIt()
    {
        startAs(kChief);
        for (int i = 0; i < 990; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("normal"), 1,
                                                            QStringLiteral("Reading %1").arg(i),
                                                            QStringLiteral("Tag"));
        ZMGraphicsProtocolWidget* log = eventLog();
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() >= 990, kBoundMs);
        const auto chooseFile = [](const QString& file) {
            return [file](QWidget* modal) {
                auto* chooser = qobject_cast<QFileDialog*>(modal);
                if (!chooser)
                    return false;
                zm_test::ChooseInFileDialog(*chooser, file);
                return true;
            };
        };
        const auto savingWindow = [](QWidget* modal) {
            return modal->objectName() == QLatin1String("savingWindow")
                       ? qobject_cast<QProgressDialog*>(modal)
                       : nullptr;
        };

        const QString whole = m_pDir->filePath(QStringLiteral("whole.csv"));
        ModalAnswer choose(chooseFile(whole));
        QString title;
        bool fileThereBeforeOk = false;
        ModalAnswer ok([&](QWidget* modal) {
            QProgressDialog* window = savingWindow(modal);
            if (!window)
                return false;
            title = window->windowTitle();
            fileThereBeforeOk = QFile::exists(whole) && window->value() == window->maximum();
            return zm_test::PressOkOfTheSavingWindow(modal);
        });
        clickOn(kEventLog, logButton("tbSave"));
        QVERIFY(choose.answered());
        QVERIFY(ok.answered());
        QCOMPARE(title, QStringLiteral("Saving..."));
        QVERIFY(fileThereBeforeOk);
        QCOMPARE(ScreenHands::fileLines(whole), ScreenHands::tableLines(*log->currentModel()));

        const QString stopped = m_pDir->filePath(QStringLiteral("stopped.csv"));
        ModalAnswer chooseAgain(chooseFile(stopped));
        int cancelledAt = -1;
        int rows = 0;
        ModalAnswer cancel([&](QWidget* modal) {
            QProgressDialog* window = savingWindow(modal);
            auto* button = window ? window->findChild<QPushButton*>() : nullptr;
            if (!button || button->text() != QLatin1String("Cancel"))
                return false;
            cancelledAt = window->value();
            rows = window->maximum() + 1;
            button->click();
            return true;
        });
        clickOn(kEventLog, logButton("tbSave"));
        QVERIFY(chooseAgain.answered());
        QVERIFY(cancel.answered());
        QVERIFY2(cancelledAt < rows - 1, qPrintable(QString::number(cancelledAt)));
        QVERIFY(!QFile::exists(stopped));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Once the trend holds more than two windows of the device's level: "Page back" shows the
    // window before, with the points of that time, and stops following; "Back to the beginning"
    // shows the oldest point; "By the end" follows the newest again.
    void theTrendsButtonsScrollIntoItsHistory()
    {
        startAs(kChief);
        ZMGraphicsChartWidget* chart = trend();
        const auto points = [chart] { return chart->series().first()->pointsVector(); };
        const auto inWindow = [&](qint64 start, qint64 end) {
            int n = 0;
            for (const QPointF& p : points())
                n += p.x() >= start && p.x() <= end;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!points().isEmpty() && points().last().x() - points().first().x() >
                                                            3 * chart->Window().Range(),
                                 kBoundMs);
        QToolButton* backPage = trendButton("tbBackPage");
        const qint64 end = chart->Window().End();
        clickOn(kTrend, backPage);
        QVERIFY(!chart->Window().Following());
        QCOMPARE(chart->Window().End(), end - chart->Window().Range());
        QCOMPARE(chart->timeAxis()->max().toMSecsSinceEpoch(), chart->Window().End());
        QVERIFY(inWindow(chart->Window().Start(), chart->Window().End()) > 0);

        clickOn(kTrend, trendButton("tbBackBegin"));
        const qint64 oldest = qint64(points().first().x());
        QVERIFY(chart->Window().Start() <= oldest && oldest <= chart->Window().End());
        QCOMPARE(chart->timeAxis()->min().toMSecsSinceEpoch(), chart->Window().Start());

        clickOn(kTrend, trendButton("tbByEnd"));
        QVERIFY(chart->Window().Following());
        QTRY_VERIFY_WITH_TIMEOUT(chart->Window().End() >= qint64(points().last().x()), kBoundMs);
    }
};

QTEST_MAIN(ScreenWidgetsTest)
#include "tst_mainwindow_screen_widgets.moc"
