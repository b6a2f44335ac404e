#pragma once

// The base of every editor widget shown in the main tab view. An editable element makes its
// editor through the creator registered for its editor key (RegisterEditor below) and forgets it
// when the editor emits onDestroy, which the main tab view makes it do when the tab is closed.
//
// Ownership: the main tab view owns the widget; the element schedules its deletion (deleteLater)
// once onDestroy was emitted. The editor keeps a plain pointer to its element, which outlives it
// (whoever removes an element closes its tab first).
// Thread: GUI thread only.
// Errors: none reported here; editors report their own in their widgets.

#include "core/base/izm_element_editor.h"
#include "core/base/zm_core_ide_services.h"

#include <QWidget>

#include <functional>

class ZMCoreBaseElement;

class ZMAbstractEditor : public QWidget, public IZMElementEditor
{
    Q_OBJECT

public:
    ZMAbstractEditor(ZMCoreBaseElement* element, QWidget* parent);

    ZMCoreBaseElement* GetElement() const { return m_pElement; }

    // Reload the fields from the element; repaint what shows it. Editors override them.
    void UpdateProperties() override {}
    void Repaint() override {}

    QWidget* EditorWidget() override { return this; }
    QObject* EditorObject() override { return this; }
    void SetClosingHandler(std::function<void()> handler) override;

signals:
    // The editor is being closed; its element lets go of it.
    void onDestroy();

private:
    ZMCoreBaseElement* m_pElement;
    std::function<void()> m_Closing;
};

namespace zm_ide {

// Makes Editor (a ZMAbstractEditor with the constructor (element, parent)) the editor of the
// elements of key.
template <class Editor> void RegisterEditor(const char* key)
{
    ZMCoreIDEServices::instance()->RegisterEditor(
        QString::fromLatin1(key), [](ZMCoreBaseElement* element, QWidget* parent) {
            return static_cast<IZMElementEditor*>(new Editor(element, parent));
        });
}

} // namespace zm_ide
