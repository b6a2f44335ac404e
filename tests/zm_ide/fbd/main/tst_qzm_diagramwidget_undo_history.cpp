// The FBD diagram's undo history over a stand-in diagram of captions: steps recorded around a
// change and steps opened before one, walked back and forth against the states they made.

#include "zm_ide/fbd/main/qzm_diagramwidget_undo_history.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUndoStack>

#include <functional>

namespace {

// A diagram of caption rows; it answers the history like the diagram widget does.
class Captions : public IZMDiagramRecordsKeeper
{
public:
    ZMDiagramUndoRecords TakeRecords() override
    {
        ZMDiagramUndoRecords records;
        for (int row = 0; row < rows.size(); ++row)
            records.headers.append({Zm::CZMHeaderSettings(rows[row].toStdString(), 0, row)});
        return records;
    }
    void ApplyRecords(const ZMDiagramUndoRecords& records) override
    {
        ++applied;
        rows.clear();
        for (const auto& header : records.headers)
            rows << QString::fromStdString(header.record.text);
        if (whileApplying)
            whileApplying();
    }

    QStringList rows;
    int applied = 0;
    std::function<void()> whileApplying;
};

} // namespace

TEST(DiagramUndoHistory, UndoAndRedoWalkTheStatesAndPassOverEmptySteps)
{
    Captions diagram;
    QObject stackOwner;
    ZMDiagramUndoHistory history(&diagram, &stackOwner);
    const auto add = [&](const QString& row) {
        return [&diagram, row] {
            diagram.rows << row;
            return true;
        };
    };
    EXPECT_FALSE(history.CanUndo());

    EXPECT_TRUE(history.Record("add A", add("A")));
    history.Open("move"); // a mouse edit: its end is the next step's start
    diagram.rows << "B";
    EXPECT_TRUE(history.Record("nothing", [] { return true; }));
    EXPECT_FALSE(history.Record("refused", [] { return false; }));
    history.Open("click"); // changes nothing
    EXPECT_TRUE(history.Record("add C", add("C")));
    history.Open("drag"); // still open when it is undone
    diagram.rows << "D";
    EXPECT_EQ(diagram.rows, QStringList({"A", "B", "C", "D"}));

    QStringList names;
    for (int i = 0; i < history.Stack()->count(); ++i)
        names << history.Stack()->text(i);
    EXPECT_EQ(names, QStringList({"add A", "move", "click", "add C", "drag"}));

    const QList<QStringList> back = {{"A", "B", "C"}, {"A", "B"}, {"A"}, {}};
    for (const QStringList& state : back) {
        ASSERT_TRUE(history.CanUndo()) << state.join(",").toStdString();
        history.Undo();
        EXPECT_EQ(diagram.rows, state);
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(diagram.applied, 4); // the empty click was not applied

    const QList<QStringList> forward = {{"A"}, {"A", "B"}, {"A", "B", "C"}, {"A", "B", "C", "D"}};
    for (const QStringList& state : forward) {
        ASSERT_TRUE(history.CanRedo());
        history.Redo();
        EXPECT_EQ(diagram.rows, state);
    }
    EXPECT_FALSE(history.CanRedo());
}

TEST(DiagramUndoHistory, NothingIsRecordedWhileADiagramIsPutBack)
{
    Captions diagram;
    QObject stackOwner;
    ZMDiagramUndoHistory history(&diagram, &stackOwner);
    history.Record("add A", [&] {
        diagram.rows << "A";
        return true;
    });
    bool ran = false;
    diagram.whileApplying = [&] {
        EXPECT_TRUE(history.IsRestoring());
        history.Open("inner");
        EXPECT_TRUE(history.Record("inner", [&] {
            ran = true;
            return true;
        }));
    };
    history.Undo();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(history.IsRestoring());
    EXPECT_EQ(history.Stack()->count(), 1);
    EXPECT_TRUE(history.CanRedo());
    history.Redo();
    EXPECT_EQ(diagram.rows, QStringList({"A"}));
    EXPECT_EQ(history.Stack()->count(), 1);
}

TEST(DiagramUndoHistory, ClearingForgetsTheOpenStep)
{
    Captions diagram;
    QObject stackOwner;
    ZMDiagramUndoHistory history(&diagram, &stackOwner);
    history.Open("move");
    diagram.rows << "A";
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    // The next step must not close the step the clearing deleted.
    EXPECT_TRUE(history.Record("add B", [&] {
        diagram.rows << "B";
        return true;
    }));
    history.Undo();
    EXPECT_EQ(diagram.rows, QStringList({"A"}));
    EXPECT_FALSE(history.CanUndo());
}
