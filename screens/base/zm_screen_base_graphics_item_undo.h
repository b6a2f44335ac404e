#pragma once

// The undo collection of item geometry changes: the holders' geometries before and after a
// change, entry i of one list belonging to entry i of the other. Items append to them while they
// write their geometry back and turn them into one undo step of the screen editor; a bracket
// (beginMultiModified ... endMultiModified) lets several items collect into the same step.
//
// Ownership: process-wide lists holding plain pointers to holder elements; every use empties
// them again before the event that filled them has been handled.
// Thread: GUI thread only; unguarded.
// Errors: none.

#include <QList>

class IZMScreenEditorScreenWidgetInterface;
class ZMScreenBaseGraphicsItemElement;

struct ZMUndoPositionSettings
{
    ZMScreenBaseGraphicsItemElement* element = nullptr;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double angle = 0;
    bool flipHorizontally = false;
    bool flipVertically = false;
};

extern QList<ZMUndoPositionSettings> g_OldUndoSettingsList;
extern QList<ZMUndoPositionSettings> g_NewUndoSettingsList;

// Reads the holder's stored geometry.
ZMUndoPositionSettings ZMUndoPositionOf(ZMScreenBaseGraphicsItemElement* holder);
// True when the two differ in any number or flag (exact comparison).
bool ZMUndoPositionDiffers(const ZMUndoPositionSettings& a, const ZMUndoPositionSettings& b);

// Appends before and the geometry its holder stores now to the collection, when they differ.
void ZMCollectUndoPosition(const ZMUndoPositionSettings& before);

// Turns the collection into one undo step of the editor (unless undoDisabled or nothing changed)
// and empties it. Entries must name children of the editor's screen, each pair the same one.
void ZMSaveUndoPositionStep(IZMScreenEditorScreenWidgetInterface* screen, bool undoDisabled);
