#pragma once

// An edit that a field takes only when it is left (a user's password, a name, a port typed into
// an editable box, a table cell's editor) is still in the field while it has the focus. A
// shortcut, a toolbar button or a tab's close button leaves the focus where it is, so the command
// would save, export or close without what was typed. Taking the focus away and giving it back
// has the field hand its edit over, as leaving it by hand does.
//
// A widget that holds such an edit in an editor of its own making (an item view whose value
// editors are made of several widgets, which leaving one of them does not end) takes it through
// EditInProgressHolder instead.
//
// Thread: GUI thread. Errors: none; nothing happens when the focus is outside within.

class QWidget;

namespace zm_kit {

class EditInProgressHolder
{
public:
    virtual ~EditInProgressHolder() = default;
    // Commits what its open editor holds and closes that editor; nothing without one.
    virtual void TakeEditInProgress() = 0;
};

void TakeEditInProgress(const QWidget& within);

} // namespace zm_kit
