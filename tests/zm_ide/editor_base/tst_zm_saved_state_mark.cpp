// Where an undo history stands when its project is as saved: a run of saves, the history's own
// steps, undos and redos, changes of others and steps whose beginning the history did not
// announce, and whether the project is left to be saved.

#include "zm_ide/editor_base/zm_saved_state_mark.h"

#include <gtest/gtest.h>

namespace {

using Move = ZMSavedStateMark::Move;

// S save, E a step of the history, U undo, R redo, O a change of someone else, N a step of the
// history whose beginning it did not announce.
bool modifiedAfter(const char* run)
{
    ZMCore core;
    core.SetModified(false);
    ZMSavedStateMark mark;
    const auto own = [&](Move move, bool announced) {
        if (announced)
            mark.Begin(&core);
        core.SetModified(true);
        mark.Made(&core, move);
    };
    for (const char* c = run; *c; ++c) {
        switch (*c) {
        case 'S':
            core.SetModified(false);
            break;
        case 'E':
            own(Move::Step, true);
            break;
        case 'U':
            own(Move::Undo, true);
            break;
        case 'R':
            own(Move::Redo, true);
            break;
        case 'O':
            core.SetModified(true);
            break;
        case 'N':
            own(Move::Step, false);
            break;
        }
    }
    return core.IsModified();
}

TEST(SavedStateMark, OnlyAnUndoOrRedoBackToTheSavedStateWithNothingElseChangedLeavesNothingToSave)
{
    struct Case
    {
        const char* run;
        bool modified;
    };
    const Case cases[] = {
        {"SEU", false},     {"SEUR", true},    {"SEURU", false},
        {"SEEUU", false},   {"SEESUR", false}, // back to the second save
        {"SEUEU", false},                      // a step from the saved state, taken back
        {"SEOU", true},                        // someone else's change stays
        {"SOEU", true},                        // also when it came first
        {"SEESUEUR", true}, // a step behind the saved state drops the way back to it
        {"SNU", true},      // a step that may have begun anywhere
        {"SEUOUR", true},   // after someone else's change, never again until a save
    };
    for (const Case& c : cases)
        EXPECT_EQ(modifiedAfter(c.run), c.modified) << c.run;
}

} // namespace
