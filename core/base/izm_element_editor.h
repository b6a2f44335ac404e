#pragma once

// An element's editor tab as the project model sees it. The development environment's editor base
// class implements it; editors are made by the creators registered in ZMCoreIDEServices under an
// editor key (one key per editor class).
//
// Ownership: the editor widget belongs to the main tab view. An editable element keeps a plain
// pointer to it from creation until the editor reports that it is being closed; the element then
// schedules the widget's deletion (deleteLater) and forgets it. The element's destructor does not
// delete the editor.
// Thread: GUI thread only.
// Errors: none reported.

#include <functional>

class QObject;
class QWidget;

class IZMElementEditor
{
public:
    virtual QWidget* EditorWidget() = 0;
    virtual QObject* EditorObject() = 0;
    // Reload the fields from the element.
    virtual void UpdateProperties() = 0;
    virtual void Repaint() = 0;
    // handler is to run once, directly, when the editor is being closed (before it is deleted).
    virtual void SetClosingHandler(std::function<void()> handler) = 0;

protected:
    ~IZMElementEditor() = default;
};
