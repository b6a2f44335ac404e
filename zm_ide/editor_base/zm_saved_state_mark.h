#pragma once

// Where an editor's undo history stands when its project is as saved, so that an undo or redo
// that comes back there, with nothing else marked on the project meanwhile, leaves nothing to
// save. The histories record a step once its change is made and marked, so each tells the mark
// where its own changes begin (before they mark the project) and when they have been marked.
// The mark counts the history's steps away from the saved state; nothing is compared or walked,
// so it costs the same on any project.
//
// Ownership: held by value by the history; borrows the project for the length of a call.
// Thread: GUI thread. Errors: none; a state it cannot be sure of leaves the project modified.

#include "core/base/zm_core.h"

class ZMSavedStateMark
{
public:
    enum class Move
    {
        Step, // a new step recorded (what could have been redone is gone)
        Undo,
        Redo
    };

    // Before the history's own change, a new step, an undo or a redo: an unmodified project is
    // the saved state here; a change marked by anyone else since the history's last one puts
    // the saved state out of its reach.
    void Begin(const ZMCore* core)
    {
        if (core)
            Begin(core->IsModified(), core->ModifiedMarks());
    }
    // The same from the project's state as it stood before the change began, for a history that
    // hears of its change only once it has been made.
    void Begin(bool modified, Zm::uint64_t marks)
    {
        m_bBegun = true;
        if (!modified) {
            m_bKnown = true;
            m_iAway = 0;
        } else if (marks != m_uMarkedAt) {
            m_bKnown = false;
        }
    }
    // The marks made since the last Made were the history's own (its change marked the project
    // once more after it was recorded).
    void Settle(const ZMCore* core)
    {
        if (core)
            m_uMarkedAt = core->ModifiedMarks();
    }

    // After the history's own change has been made and marked. A change whose beginning the
    // mark did not hear of may have started from any state: the saved one is then out of reach.
    // An undo or redo of a run of steps at once moves by their count.
    void Made(ZMCore* core, Move move, int steps = 1)
    {
        if (!core)
            return;
        if (!m_bBegun)
            m_bKnown = false;
        m_bBegun = false;
        if (move == Move::Step) {
            // Behind the saved state, a new step drops the way back to it.
            if (m_iAway < 0)
                m_bKnown = false;
            m_iAway += steps;
        } else {
            m_iAway += move == Move::Undo ? -steps : steps;
            if (m_bKnown && m_iAway == 0 && core->IsModified())
                core->SetModified(false);
        }
        m_uMarkedAt = core->ModifiedMarks();
    }

    // The history was emptied or refused a step: the saved state is out of reach until the next
    // save.
    void Forget() { m_bKnown = false; }

private:
    bool m_bKnown = false;
    bool m_bBegun = false;
    int m_iAway = 0;
    Zm::uint64_t m_uMarkedAt = 0;
};
