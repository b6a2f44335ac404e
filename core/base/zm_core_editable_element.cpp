/*
 * Creates an element's editor on demand and forgets it once it closes. GetEditor stores the new
 * editor in the shared state and gives it a handler that clears that entry; refreshes look the
 * editor up there and do nothing when none is open.
 */
#include "core/base/zm_core_editable_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/zm_core_ide_services.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>

struct ZMCoreEditableElementBase::EditorState
{
    QMutex mutex;
    IZMElementEditor* editor = nullptr;
};

ZMCoreEditableElementBase::ZMCoreEditableElementBase(const char* editorKey,
                                                     ZMCoreBaseElement* parent, ZMElementType type,
                                                     int subtype, const QString& position)
    : ZMCoreBaseElement(parent, type, subtype, position), m_pEditorKey(editorKey),
      m_pEditorState(std::make_shared<EditorState>())
{
}

ZMCoreEditableElementBase::ZMCoreEditableElementBase(const char* editorKey,
                                                     ZMCoreBaseElement* parent, ZMElementType type,
                                                     long id, QString name, int subtype,
                                                     const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position),
      m_pEditorKey(editorKey), m_pEditorState(std::make_shared<EditorState>())
{
}

ZMCoreEditableElementBase::~ZMCoreEditableElementBase() = default;

QWidget* ZMCoreEditableElementBase::GetEditor(QWidget* parent, bool* existed)
{
    QMutexLocker lock(&m_pEditorState->mutex);
    if (existed)
        *existed = true;
    if (m_pEditorState->editor)
        return m_pEditorState->editor->EditorWidget();
    // Stays false when no editor can be made, so a caller has to test the returned pointer too.
    if (existed)
        *existed = false;

    // Runs with the mutex held, and this QMutex is not recursive: a creator that asks this element
    // for its editor or for a refresh would deadlock.
    IZMElementEditor* editor =
        ZMCoreIDEServices::CreateEditor(QString::fromLatin1(m_pEditorKey), this, parent);
    if (!editor)
        return nullptr;
    m_pEditorState->editor = editor;
    // Runs directly when the editor is being closed: schedule its deletion and forget it.
    const std::weak_ptr<EditorState> weakState = m_pEditorState;
    // The handler locks the same mutex, so the editor must not close before GetEditor returns.
    editor->SetClosingHandler([weakState, editor] {
        QObject* object = editor->EditorObject();
        if (const auto state = weakState.lock()) {
            QMutexLocker closing(&state->mutex);
            // A late call from an earlier editor must not clear the entry of its successor.
            if (state->editor == editor)
                state->editor = nullptr;
        }
        if (object)
            object->deleteLater();
    });
    return editor->EditorWidget();
}

IZMElementEditor* ZMCoreEditableElementBase::currentEditor() const
{
    QMutexLocker lock(&m_pEditorState->mutex);
    return m_pEditorState->editor;
}

void ZMCoreEditableElementBase::UpdateFormProperties(bool repaint)
{
    IZMElementEditor* editor = currentEditor();
    if (!editor)
        return;
    // The mutex is already released here, so the editor may call back into this element, even
    // GetEditor, without deadlock.
    editor->UpdateProperties();
    if (repaint)
        editor->Repaint();
}

void ZMCoreEditableElementBase::ElementNameChanged()
{
    UpdateFormProperties(false);
}
