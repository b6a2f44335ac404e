// The project tree model over a real project: which elements become rows, how screens read, and
// renaming in place with the sibling check and, for the workstation, the export folder's, for an
// ST program the compiler's reading of the name its text's header takes.

#include "zm_ide/widgets/zm_projects_tree_model.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QTemporaryDir>
#include <QtTest>

// Exercises the project tree model over an opened project, without a view. The model loads its
// levels on demand, so the lookups fetch each level on the way down from the root before searching
// it by name. The rename tests then call setData as an in-place editor would and compare its
// answer with the element's name, the modified flag and any message box. Boxes are answered by a
// helper that is set up before setData is called. The core and the model are made anew for each
// test and data row, so one rename does not reach the next.
class ProjectsTreeModelTest : public QObject
{
    Q_OBJECT

private:
    // The row of the element named name below parent (fetching it first).
    QModelIndex child(const QModelIndex& parent, const QString& name)
    {
        // A level has no rows until it is fetched, so without this the loop would find nothing in
        // a level not yet opened.
        if (m_pModel->canFetchMore(parent))
            m_pModel->fetchMore(parent);
        for (int row = 0; row < m_pModel->rowCount(parent); ++row) {
            const QModelIndex index = m_pModel->index(row, 0, parent);
            // Compares the edit text, since the display text can carry more: the screen "Overview"
            // is displayed as "Overview (3)".
            if (m_pModel->data(index, Qt::EditRole).toString() == name)
                return index;
        }
        // Qt models take an invalid index as the root. In a chain of lookups a missing level
        // therefore makes the next search start at the top, so callers check the final index.
        return QModelIndex();
    }
    // Walks down from the root on each call, so the result is also valid after a model reset.
    QModelIndex variables()
    {
        const QModelIndex station = child(child(QModelIndex(), "Objects"), "Pump station");
        return child(station, "Variables");
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMProjectTreeModel* m_pModel = nullptr;

private slots:
    void init()
    {
        m_pCore = new ZMCore;
        QVERIFY2(
            m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false, nullptr),
            qPrintable(m_pCore->GetLastSError()));
        m_pModel = new ZMProjectTreeModel(m_pCore, nullptr, nullptr);
    }

    // The model was built over the core, so it goes first. The shared id container is released
    // last, so that the next test starts with a new one.
    void cleanup()
    {
        delete m_pModel;
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
    }

    void showsTheWorkstationScreensAndVariables()
    {
        QCOMPARE(m_pModel->headerData(0, Qt::Horizontal).toString(), QString("Elements"));
        QCOMPARE(m_pModel->rowCount(), 1);
        const QModelIndex station = child(child(QModelIndex(), "Objects"), "Pump station");
        QVERIFY(station.isValid());
        const QModelIndex screens = child(station, "Screens");
        const QModelIndex screen = child(screens, "Overview");
        QVERIFY(screen.isValid());
        // The screen's only child is a graphic item, which the tree leaves out.
        QCOMPARE(m_pModel->data(screen, Qt::DisplayRole).toString(), QString("Overview (3)"));
        // hasChildren has to agree with the filtering, or a view would draw an expander that opens
        // on nothing.
        QVERIFY(!m_pModel->hasChildren(screen));
        QVERIFY(child(variables(), "Pump").isValid());
        QVERIFY(child(variables(), "Valve").isValid());
        // Indexes are equal only when row, column, internal id and model all match, so parent()
        // has to rebuild exactly the index that the walk down gave.
        QCOMPARE(m_pModel->parent(child(variables(), "Valve")), variables());
        QVERIFY(m_pModel->flags(child(variables(), "Pump")) & Qt::ItemIsEditable);
        // The "Variables" folder cannot be renamed in place, unlike the variables in it.
        QVERIFY(!(m_pModel->flags(variables()) & Qt::ItemIsEditable));
    }

    void resetForgetsFetchedLevels()
    {
        const QModelIndex objects = child(QModelIndex(), "Objects");
        // Finding "Objects" fetched the root level only. Its own rows appear after the lookup
        // below fetches them.
        QCOMPARE(m_pModel->rowCount(objects), 0);
        QVERIFY(child(objects, "Pump station").isValid());
        QCOMPARE(m_pModel->rowCount(objects), 1);
        m_pModel->UpdateModel();
        // Indexes from before the reset may not be used, so the top row is asked for again. It is
        // there right after UpdateModel, without a fetch.
        const QModelIndex again = m_pModel->index(0, 0);
        // Back to the unfetched state: no rows yet, but canFetchMore and hasChildren still say
        // there are some, which lets a view show the expander.
        QCOMPARE(m_pModel->rowCount(again), 0);
        QVERIFY(m_pModel->canFetchMore(again));
        QVERIFY(m_pModel->hasChildren(again));
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        // Whether a message box is expected. A refusal need not bring one: an unchanged name is
        // turned down silently.
        QTest::addColumn<bool>("message");
        QTest::newRow("letter case of its own name") << "pump" << true << "pump" << false;
        // "pump" matches "Pump" when case is ignored, so the sibling check has to leave out the
        // element being renamed.
        QTest::newRow("unchanged") << "Pump" << false << "Pump" << false;
        QTest::newRow("sibling's name") << "Valve" << false << "Pump" << true;
        QTest::newRow("sibling's name in other case") << "VALVE" << false << "Pump" << true;
        // Three blanks are accepted, but the stored name becomes "?", so here the typed and stored
        // texts differ.
        QTest::newRow("blanks only") << "   " << true << "?" << false;
        QTest::newRow("surrounding blanks kept") << " Main pump " << true << " Main pump " << false;
    }

    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        QFETCH(bool, message);
        const QModelIndex pump = child(variables(), "Pump");
        // The spy has to be connected before setData to catch the signal.
        QSignalSpy renamed(m_pModel, &ZMProjectTreeModel::onElementNameChanged);
        // Cleared first, so that the flag read afterwards can come only from the rename.
        m_pCore->SetModified(false);
        // Set up ahead of setData, because a modal box opened inside that call would block it
        // until someone presses OK.
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QCOMPARE(m_pModel->setData(pump, typed, Qt::EditRole), accepted);
        QCOMPARE(m_pModel->Get(pump)->GetName(), stored);
        QCOMPARE(renamed.count(), accepted ? 1 : 0);
        QCOMPARE(m_pCore->IsModified(), accepted);
        QCOMPARE(seen->shown, message);
        if (message) {
            // The message quotes the name as typed: for "VALVE" it says "VALVE", although the
            // sibling is called "Valve".
            QCOMPARE(seen->text,
                     QString("Sorry, but item with that name \"%1\" already exists!").arg(typed));
            QCOMPARE(seen->title, zm_ide::Settings::instance()->GetProgramTitle());
        }
    }

    // The workstation's name becomes a folder of the export: a name that cannot be one is
    // refused where it is typed, with the character and why; any other is taken as typed.
    void aWorkstationRenameThatCannotBeAFolderIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Quotes, a semicolon, a percent sign and number signs are all allowed in the folder name
        // and must be stored unchanged.
        QTest::newRow("Cyrillic, quotes, signs") << "Станция \"Север\" 'А'; 50% #w#" << true;
        // The slashes would make this a path leading out of the export folder instead of one name.
        QTest::newRow("a way out") << "../../elsewhere" << false;
        QTest::newRow("a backslash") << "a\\b" << false;
        QTest::newRow("a dot") << "." << false;
    }
    void aWorkstationRenameThatCannotBeAFolderIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const QModelIndex station = child(child(QModelIndex(), "Objects"), "Pump station");
        m_pCore->SetModified(false);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QCOMPARE(m_pModel->setData(station, typed, Qt::EditRole), accepted);
        // After a refusal the element keeps its old name, and the project stays unmodified.
        QCOMPARE(m_pModel->Get(station)->GetName(), accepted ? typed : QString("Pump station"));
        QCOMPARE(m_pCore->IsModified(), accepted);
        if (accepted) {
            QVERIFY(!seen->shown);
            return;
        }
        QTRY_VERIFY(seen->shown);
        // Only the fixed beginning is compared. The reason after the colon is left open, and the
        // actual text is printed on failure.
        QVERIFY2(seen->text.startsWith(
                     QString("The ARM name \"%1\" cannot be used as a folder name: ").arg(typed)),
                 qPrintable(seen->text));
    }

    // An ST program's name becomes its header's ("Program <name>", blanks made "_"), which the
    // text keeps read-only: a name the compiler would not read there is refused at the rename,
    // naming the character; any other is taken and goes into the header as typed.
    void anStProgramRenameTheCompilerCannotReadIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told"); // empty: taken
        // Taken as typed for the element, while the header reads "Program Насос_1".
        QTest::newRow("Cyrillic with a blank") << "Насос 1"
                                               << "";
        // The blank before the sign is no obstacle, so the message has to name "№" and not the
        // blank.
        QTest::newRow("number sign") << "Насос №1"
                                     << "before \"№\"";
        QTest::newRow("yo") << "Объём"
                            << "";
        QTest::newRow("umlaut") << "Größe"
                                << "before \"ö\"";
        QTest::newRow("hyphen") << "P-101"
                                << "before \"-\"";
        // A digit is fine later in a name, as in "Насос 1". Only the first place is refused, with
        // wording of its own.
        QTest::newRow("digit first") << "1 pump"
                                     << "begins with \"1\"";
        QTest::newRow("reserved word") << "While"
                                       << "reserved word";
        // 300 copies of one Cyrillic letter. The name must be taken whole, both in the element and
        // in the header.
        QTest::newRow("past the runtime's longest name") << QString(300, QChar(0x0436)) << "";
    }
    void anStProgramRenameTheCompilerCannotReadIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        const QModelIndex station = child(child(QModelIndex(), "Objects"), "Pump station");
        ZMCoreBaseElement* stationElement = m_pModel->Get(station);
        // The program is made through the factory and added to the workstation by hand. The cast
        // gives null if the factory returns another type, and the check below then ends the test.
        auto* program =
            dynamic_cast<ZMCoreProgramSTElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                stationElement, ZMElementType::Program_ST, -1, QString(), -1));
        QVERIFY(program);
        stationElement->Add(program);
        program->SetName(QStringLiteral("Control"));
        // Writes the header from the name passed in, so the name is set first. The rename then has
        // a "Program Control" line to replace.
        program->GetSettings().InitNewProgramText(program->GetName());
        // The program was added directly to the element, past the model, so the model is rebuilt
        // to show it. This makes the earlier station index stale, and the station is looked up
        // again below.
        m_pModel->UpdateModel();
        const QModelIndex row = child(child(QModelIndex(), "Objects"), "Pump station");
        const QModelIndex index = child(row, "Control");
        QVERIFY(index.isValid());
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        // An empty told means that the rename should succeed, so it doubles as the expected
        // answer.
        QCOMPARE(m_pModel->setData(index, typed, Qt::EditRole), told.isEmpty());
        if (told.isEmpty()) {
            QCOMPARE(program->GetName(), typed);
            // The line break is part of the comparison, so a header with anything left over after
            // the name fails. The blanks are replaced in a copy, which leaves typed as it was.
            QVERIFY2(program->GetSettings().m_sText.startsWith(
                         "Program " + QString(typed).replace(' ', '_') + "\n"),
                     qPrintable(program->GetSettings().m_sText));
            QVERIFY(!seen->shown);
            return;
        }
        // Waits in the event loop for the helper to report the box, instead of expecting it at
        // once.
        QTRY_VERIFY(seen->shown);
        QCOMPARE(program->GetName(), QString("Control"));
        QVERIFY2(
            seen->text.startsWith("The name \"" + typed + "\" cannot be given to an ST program"),
            qPrintable(seen->text));
        // Looks for the row's own part of the message, such as before "-" for "P-101", so that a
        // refusal for another reason fails.
        QVERIFY2(seen->text.contains(told), qPrintable(seen->text));
    }
};

// The application is created before the test object and outlives it, as the model and the message
// boxes need a running QApplication. The exit code is qExec's, which is 0 only when no test
// failed.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ProjectsTreeModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_projects_tree_model.moc"
