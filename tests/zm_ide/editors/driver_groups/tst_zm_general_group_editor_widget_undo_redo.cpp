// The undo history of a group table: two bounded stacks, redo emptied by a new edit, and a step
// its model no longer accepts left where it is with nothing applied.

#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget_undo_redo.h"

#include "core/base/izm_general_group_model.h"

#include <QStringListModel>
#include <QtTest>

namespace {

// A table whose "rows" are one counter: a record's m_iRow is the value it sets.
class CounterModel : public QStringListModel, public IZMGeneralGroupModel
{
public:
    void AddUndo(const ZMDriverUndo&, const ZMDriverUndo&) override {}
    void undo(const ZMDriverUndo& record) override { value = record.m_iRow; }
    void redo(const ZMDriverUndo& record) override { value = record.m_iRow; }
    bool CanApply(const ZMDriverUndo&, bool) override { return accepts; }

    int value = 0;
    bool accepts = true;
};

ZMDriverUndo setTo(int value)
{
    ZMDriverUndo record;
    record.m_iRow = value;
    return record;
}

// The edit from `from` to `to`, made and recorded.
void edit(ZMGeneralGroupUndoRedo& history, CounterModel& model, int from, int to)
{
    model.value = to;
    history.addUndo(new ZMGeneralGroupUndoRedoCommand2(&model, setTo(to), setTo(from)));
}

} // namespace

class GeneralGroupUndoRedoTest : public QObject
{
    Q_OBJECT

private slots:
    void theOldestEditsGoBeyondTheLimit()
    {
        CounterModel model;
        ZMGeneralGroupUndoRedo history;
        for (int i = 0; i < 501; ++i)
            edit(history, model, i, i + 1);
        QCOMPARE(history.undoStack().count(), 500);
        int undone = 0;
        while (history.isUndo()) {
            history.undo();
            ++undone;
        }
        QCOMPARE(undone, 500);
        QCOMPARE(model.value, 1); // the very first edit is gone
        QCOMPARE(history.redoStack().count(), 500);
    }

    void aNewEditDropsWhatCouldBeRedone()
    {
        CounterModel model;
        ZMGeneralGroupUndoRedo history;
        edit(history, model, 0, 1);
        edit(history, model, 1, 2);
        history.undo();
        history.undo();
        QCOMPARE(model.value, 0);
        edit(history, model, 0, 5);
        QVERIFY(!history.isRedo());
        history.undo();
        history.redo();
        QCOMPARE(model.value, 5);
        QVERIFY(history.isUndo());
        QVERIFY(!history.isRedo());
        history.clear();
        QVERIFY(!history.isUndo());
        QVERIFY(history.undo()); // nothing to do is no refusal
    }

    void aRefusedStepStaysAndChangesNothing()
    {
        CounterModel model;
        ZMGeneralGroupUndoRedo history;
        edit(history, model, 0, 1);
        model.accepts = false;
        QVERIFY(!history.undo());
        QCOMPARE(model.value, 1);
        QCOMPARE(history.undoStack().count(), 1);
        QVERIFY(!history.isRedo());
        model.accepts = true;
        QVERIFY(history.undo());
        QCOMPARE(model.value, 0);
    }
};

QTEST_MAIN(GeneralGroupUndoRedoTest)
#include "tst_zm_general_group_editor_widget_undo_redo.moc"
