#pragma once

// Elements that have an editor tab in the main tab view. Each editor class of the development
// environment has an editor key (a text constant); element classes derive from
// ZMCoreEditableElement<key>, and the environment registers a creator for every key in
// ZMCoreIDEServices. An element has at most one editor at a time: it is made on the first
// GetEditor, kept until the editor reports that it is being closed, and then scheduled for
// deletion and forgotten, so the next GetEditor makes a new one.
//
// Ownership: the editor widget belongs to the main tab view; the element never deletes it
// directly, not even in its destructor (whoever removes an element closes its tab first). The
// editor pointer lives in a small state object shared with the editor's closing handler, so an
// editor closed after its element went finds no element to update.
// Thread: GUI thread; a mutex guards only the editor pointer.
// Errors: without a registered creator (tests, the runtime) GetEditor returns null.

#include "core/base/zm_core_base_element.h"

#include <memory>

class IZMElementEditor;

class ZMCoreEditableElementBase : public ZMCoreBaseElement
{
public:
    bool IsEditable() override { return true; }
    QWidget* GetEditor(QWidget* parent, bool* existed) override;
    // When an editor exists: its UpdateProperties, then, when repaint is set, its Repaint.
    void UpdateFormProperties(bool repaint) override;
    // Refreshes the editor without repainting it (through the most derived UpdateFormProperties).
    void ElementNameChanged() override;

    const char* EditorKey() const { return m_pEditorKey; }

protected:
    ZMCoreEditableElementBase(const char* editorKey, ZMCoreBaseElement* parent, ZMElementType type,
                              int subtype, const QString& position);
    ZMCoreEditableElementBase(const char* editorKey, ZMCoreBaseElement* parent, ZMElementType type,
                              long id, QString name, int subtype, const QString& position);
    ~ZMCoreEditableElementBase() override;

    // The open editor, read under the editor mutex; null when none is open.
    IZMElementEditor* currentEditor() const;

private:
    struct EditorState;

    const char* m_pEditorKey;
    std::shared_ptr<EditorState> m_pEditorState;
};

// Key: a text constant with static storage naming the editor class, for example
//   inline constexpr char kARMEditor[] = "ZMARMEditorWidget";
//   class ZMCoreARMElement : public ZMCoreEditableElement<kARMEditor> { ... };
template <const char* Key> class ZMCoreEditableElement : public ZMCoreEditableElementBase
{
public:
    ZMCoreEditableElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                          const QString& position)
        : ZMCoreEditableElementBase(Key, parent, type, subtype, position)
    {
    }
    ZMCoreEditableElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype, const QString& position)
        : ZMCoreEditableElementBase(Key, parent, type, id, std::move(name), subtype, position)
    {
    }
};
