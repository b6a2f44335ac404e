// The project tree view keeps expansion, selection and the update count across model resets, and
// reads its lazily filled model only as far as it is shown or walked.

#include "zm_ide/widget_controls/zm_treeview.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"

#include <QTemporaryDir>
#include <QtTest>

// Each test gets a fresh core opened on a copied project, a tree model over that core and a shown
// view; init builds them in that order and cleanup takes them down in reverse. Tests reach nodes
// by name through child, one level per call, then drive the view and look at both view and model.
// The update count they check is a global that outlives the view, so cleanup sets it back to zero
// for the next test.
class TreeViewTest : public QObject
{
    Q_OBJECT

private:
    // Searches a single level and takes the first row whose edit text matches exactly. An invalid
    // parent means the top level, and an unmatched name gives an invalid index.
    QModelIndex child(const QModelIndex& parent, const QString& name)
    {
        // The model fills lazily, so without this fetch an unread level could show no rows and the
        // name would be missed.
        if (m_pModel->canFetchMore(parent))
            m_pModel->fetchMore(parent);
        for (int row = 0; row < m_pModel->rowCount(parent); ++row) {
            const QModelIndex index = m_pModel->index(row, 0, parent);
            if (index.data(Qt::EditRole).toString() == name)
                return index;
        }
        return QModelIndex();
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMProjectTreeModel* m_pModel = nullptr;
    ZMTreeView* m_pView = nullptr;

private slots:
    void init()
    {
        m_pCore = new ZMCore;
        QVERIFY(m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false,
                                nullptr));
        m_pModel = new ZMProjectTreeModel(m_pCore, nullptr, nullptr);
        m_pView = new ZMTreeView;
        m_pView->setModel(m_pModel);
        m_pView->show();
    }

    void cleanup()
    {
        // The view goes before the model it shows, and the model before the core it was built on.
        delete m_pView;
        delete m_pModel;
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        g_progectTreeUpdateCount = 0;
    }

    void resetKeepsExpandedAndSelectedNodes()
    {
        const QModelIndex station = child(child(QModelIndex(), "Objects"), "Pump station");
        const QModelIndex variables = child(station, "Variables");
        m_pView->expand(station.parent());
        m_pView->expand(station);
        m_pView->expand(variables);
        m_pView->selectionModel()->select(child(variables, "Valve"),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Two saves in a row must count as one: the count is 1, not 2, so the one model update
        // below brings it back to 0.
        m_pView->OnSaveState();
        m_pView->OnSaveState();
        QCOMPARE(g_progectTreeUpdateCount, 1);
        QVERIFY(m_pView->IsStateSaved());
        m_pModel->UpdateModel();
        QCOMPARE(g_progectTreeUpdateCount, 0);
        QVERIFY(!m_pView->IsStateSaved());

        // Indexes taken before a model reset are no longer valid after it, so the nodes are looked
        // up again by name.
        const QModelIndex stationAgain = child(child(QModelIndex(), "Objects"), "Pump station");
        const QModelIndex variablesAgain = child(stationAgain, "Variables");
        QVERIFY(m_pView->isExpanded(stationAgain));
        QVERIFY(m_pView->isExpanded(variablesAgain));
        QVERIFY(!m_pView->isExpanded(child(stationAgain, "Screens")));
        const QModelIndexList selected = m_pView->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(m_pModel->Get(selected.first())->GetName(), QString("Valve"));
        // A restore without a save does not make the count negative.
        m_pView->OnRestoreState();
        QCOMPARE(g_progectTreeUpdateCount, 0);
    }

    // A large project opens with its top level alone read; a walk over the tree still meets
    // every node, each level read as the walk gets there.
    void theModelIsReadAsFarAsAWalkGoes()
    {
        const QModelIndex objects = m_pModel->index(0, 0, QModelIndex());
        QVERIFY(m_pModel->canFetchMore(objects));
        QStringList met;
        // The walk is given the model and no view, so a node need not be expanded to be met.
        ZMTreeView::iterateTreeView(
            QModelIndex(), m_pModel,
            [&met](const QModelIndex& index, int) { met << index.data(Qt::EditRole).toString(); },
            0);
        QVERIFY(!m_pModel->canFetchMore(objects));
        for (const char* name : {"Objects", "Pump station", "Variables", "Valve", "Overview"})
            QVERIFY2(met.contains(QLatin1String(name)), name);
    }

    void firstScreenIsFoundAndItsAncestorsOpened()
    {
        QSignalSpy opened(m_pView, &ZMTreeView::onDoubleClickOnFirstScreen);
        m_pView->DoubleClickOnFirstScreen();
        QCOMPARE(opened.count(), 1);
        const QModelIndex screen = opened.first().first().value<QModelIndex>();
        QCOMPARE(m_pModel->Get(screen)->GetName(), QString("Overview"));
        // Starts at the parent, since only the nodes above the screen can hide it, and ends at the
        // invalid index above the top level.
        for (QModelIndex up = screen.parent(); up.isValid(); up = up.parent())
            QVERIFY(m_pView->isExpanded(up));
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TreeViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_treeview.moc"
