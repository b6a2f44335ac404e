// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// The Modbus register table of the pump station example in the real main window, on an X server
// of its own, worked with the mouse and the keys: its cells take an edit whatever the property
// sheet shows beside them, and a number typed into a cell is stored as it reads or refused with
// the reason on the status bar, never stored as what is left after its keys were dropped.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QAbstractSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// A window step is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);

int columnTitled(QTableView* table, const QString& title)
{
    QAbstractItemModel* model = table->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

int registerAddress(ZMCoreBaseElement* element)
{
    return static_cast<ZMCoreDriverModbusRegisterElement*>(element)
        ->GetSettings()
        .RegisterAddress();
}

} // namespace

class MainWindowRegisterTableTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;
    QtMessageHandler m_PreviousHandler = nullptr;
    static inline int s_iPainterWarnings = 0;

    ZMCore* core() const { return m_pWindow->Core(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        QTest::keyClick(window(), key, modifiers);
        QApplication::processEvents();
    }

    void click(QWidget* widget, const QPoint& at)
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(widget, at));
    }

    // The register table of the "Registers" group, opened by a double-click on its tree row.
    QTableView* registerTable()
    {
        ZMCoreBaseElement* group = named(QStringLiteral("Registers"));
        if (!group)
            return nullptr;
        openPage(group);
        ZMGeneralGroupEditorWidget* editor = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(group);
                for (auto* found : holder ? holder->findChildren<ZMGeneralGroupEditorWidget*>()
                                          : QList<ZMGeneralGroupEditorWidget*>())
                    if (found->isVisible())
                        editor = found;
                return editor != nullptr;
            },
            kBoundMs);
        return shown ? editor->Table() : nullptr;
    }

    // A click on the top-level "Sources/Destinations" row: the property sheet shows that folder.
    bool showSourcesInTheSheet()
    {
        ZMCoreBaseElement* sources =
            zm_e2e::firstOfType(core()->GetCoreElements(), ZMElementType::Sources_Destinations);
        for (ZMProjectsTreeWidget* pane : panes()) {
            if (!sources || !indexOf(pane, sources).isValid())
                continue;
            click(pane->TreeView()->viewport(), rowOf(pane, sources));
            QApplication::processEvents();
            return true;
        }
        return false;
    }

    // The cell's editor opened by a double-click, the text typed over its contents, Enter
    // unless the edit is to stay in progress.
    bool typeIntoCell(QTableView* table, int row, int column, const QString& text,
                      bool enter = true)
    {
        const QModelIndex cell = table->model()->index(row, column);
        table->scrollTo(cell);
        const QPoint at = table->visualRect(cell).center();
        activate();
        QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier,
                           inWindow(table->viewport(), at));
        QWidget* editor = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    editor = QApplication::focusWidget();
                    return editor && editor != table && table->isAncestorOf(editor);
                },
                kBoundMs))
            return false;
        press(Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        if (!enter)
            return table->isAncestorOf(QApplication::focusWidget());
        press(Qt::Key_Return);
        // The editor closed: the keys are the table's again.
        return QTest::qWaitFor(
            [&] {
                QWidget* focus = QApplication::focusWidget();
                return focus == table || !table->isAncestorOf(focus);
            },
            kBoundMs);
    }

    static void countPainterWarnings(QtMsgType type, const QMessageLogContext& context,
                                     const QString& text)
    {
        if (text.contains(QStringLiteral("active painter")))
            ++s_iPainterWarnings;
        (void)type;
        (void)context;
    }

private slots:
    void init()
    {
        m_Store.clear();
        s_iPainterWarnings = 0;
        openPumpStationCopy(m_Dir.path());
    }

    void cleanup() { closePumpStationCopy(); }

    // The sheet showing the top-level data sources folder leaves the table's own context as it
    // was: the first edit is stored, every row is still drawn and nothing is left painting.
    void theFirstEditIsTakenWhateverTheSheetShows()
    {
        QTableView* table = registerTable();
        QVERIFY(table);
        const int column = columnTitled(table, QStringLiteral("Register Address"));
        QVERIFY(column >= 0);
        ZMCoreBaseElement* group = named(QStringLiteral("Registers"));
        const int rows = group->ChildrenCount();
        QVERIFY(rows >= 2);
        QVERIFY(showSourcesInTheSheet());
        m_PreviousHandler = qInstallMessageHandler(&countPainterWarnings);
        const bool typed = typeIntoCell(table, 0, column, QStringLiteral("17"));
        table->viewport()->repaint();
        QApplication::processEvents();
        qInstallMessageHandler(m_PreviousHandler);
        QVERIFY(typed);
        QCOMPARE(registerAddress(group->Get(0)), 17);
        QCOMPARE(table->model()->index(0, column).data().toString(), QStringLiteral("17"));
        int shown = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            shown += table->isRowHidden(row) ? 0 : 1;
        QCOMPARE(shown, rows);
        QCOMPARE(s_iPainterWarnings, 0);
    }

    // A number typed with the keys into the 16-bit address: stored as it reads, or refused
    // whole with the reason, the address kept.
    void aTypedAddressIsStoredAsItReadsOrRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("why");
        QTest::newRow("digits") << "1000" << 1000 << "";
        QTest::newRow("exponent") << "1e3" << -1
                                  << "1e3 is not a number this field reads: it takes decimal "
                                     "digits";
        QTest::newRow("past the range") << "70000" << -1 << "70000 is outside the range 0 to 65535";
        QTest::newRow("hexadecimal prefix")
            << "0x1F" << -1 << "0x1F is not a number this field reads: it takes decimal digits";
        QTest::newRow("negative") << "-1" << -1 << "-1 is outside the range 0 to 65535";
    }
    void aTypedAddressIsStoredAsItReadsOrRefusedWithTheReason()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, why);
        QTableView* table = registerTable();
        QVERIFY(table);
        const int column = columnTitled(table, QStringLiteral("Register Address"));
        QVERIFY(column >= 0);
        ZMCoreBaseElement* reg = named(QStringLiteral("Registers"))->Get(0);
        const int before = registerAddress(reg);
        m_pWindow->statusBar()->clearMessage();
        // What the bar told, kept as it came: on a loaded machine the steps after the typing may
        // take longer than the few seconds the bar shows a refusal.
        QString told;
        const QMetaObject::Connection kept =
            connect(m_pWindow->statusBar(), &QStatusBar::messageChanged, this,
                    [&told](const QString& message) {
                        if (!message.isEmpty())
                            told = message;
                    });
        QVERIFY(typeIntoCell(table, 0, column, typed));
        QCOMPARE(registerAddress(reg), stored < 0 ? before : stored);
        disconnect(kept);
        if (why.isEmpty())
            QVERIFY2(told.isEmpty(), qPrintable(told));
        else
            QCOMPARE(told, QStringLiteral("\"Register Address\": %1; the value stays %2.")
                               .arg(why)
                               .arg(before));
    }

    // A number past the range still in the cell's editor when the window is closed: a box says
    // why and the window stays with the project and the address as they were.
    void aRefusedNumberStillInTheCellKeepsTheWindowOpen()
    {
        QTableView* table = registerTable();
        QVERIFY(table);
        const int column = columnTitled(table, QStringLiteral("Register Address"));
        QVERIFY(column >= 0);
        ZMCoreBaseElement* reg = named(QStringLiteral("Registers"))->Get(0);
        const int before = registerAddress(reg);
        QVERIFY(typeIntoCell(table, 0, column, QStringLiteral("70000"), false));
        m_pWindow->SetAskOnExit(false);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(!m_pWindow->close());
        QVERIFY(seen->shown);
        QVERIFY2(seen->text.contains(QStringLiteral("70000 is outside the range 0 to 65535")),
                 qPrintable(seen->text));
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(core());
        QCOMPARE(registerAddress(reg), before);
        QCOMPARE(table->model()->index(0, column).data().toString(), QString::number(before));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindowRegisterTableTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_mainwindow_register_table.moc"
