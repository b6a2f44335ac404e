#pragma once

// The base of every editor widget shown in the main tab view. An editable element makes its
// editor through the creator registered for its editor key (RegisterEditor below) and forgets it
// when the editor emits onDestroy, which the main tab view makes it do when the tab is closed.
//
// The tab view drives an editor in a fixed order: SetCore and SetOwner, then the tab becomes
// current (the show step below and Update with an invalid value), then SetTabView and Init. On
// every change of the current tab every editor gets Update with an invalid value; closing runs
// ReleaseAll, then DestroyEditor. The argument of Init and Update is invalid or holds a
// ZMCoreBaseElement* the editor is to bring into view.
//
// Show step (showEvent), skipped once released: the edited element becomes the editing context
// and the property sheet shows it, and the editor asks for the palettes that fit it
// (onWantShowScreenPanels with IsScreen(), onWantShowProgramFBDPanels with IsProgramFBD()).
//
// Ownership: the main tab view owns the widget and deletes it when it closes the tab; the element
// schedules its deletion (deleteLater) once onDestroy was emitted, for an editor shown elsewhere.
// The editor keeps a plain pointer to its element, which outlives it (whoever removes an element
// or the project closes its tab first), and to the project and the tab view.
// Thread: GUI thread only.
// Errors: none reported here; editors report their own in their widgets.

#include "core/base/izm_element_editor.h"
#include "core/base/zm_core_ide_services.h"
#include "zm_common/values/zm_types.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class IZMMainTabViewWidget;
class QTimer;
class ZMCore;
class ZMCoreBaseElement;

class ZMAbstractEditor : public QWidget, public IZMElementEditor
{
    Q_OBJECT

public:
    ZMAbstractEditor(ZMCoreBaseElement* element, QWidget* parent);

    ZMCoreBaseElement* GetElement() const { return m_pElement; }

    // Asks the element that made the editor to let it go (emits onDestroy).
    virtual void DestroyEditor();
    virtual bool IsScreen() const { return false; }
    virtual bool IsProgramFBD() const { return false; }
    virtual void SetCore(ZMCore* core) { m_pZMCore = core; }
    ZMCore* GetCore() const { return m_pZMCore; }
    virtual ZMCoreBaseElement* GetEditorElement() const { return m_pElement; }
    // Prepares the editor for deletion; a released editor does nothing more when shown.
    virtual void ReleaseAll();
    bool IsReleased() const { return m_bReleased; }
    virtual void Init(const QVariant&) {}
    virtual void Update(const QVariant&) {}
    // Screen editors forget their undo and redo history (after link changes made elsewhere).
    virtual void ClearUndoRedo() {}
    ZMCoreBaseElement* GetOwner() const { return m_pOwner; }
    void SetOwner(ZMCoreBaseElement* owner) { m_pOwner = owner; }
    void SetTabView(IZMMainTabViewWidget* view) { m_pTabView = view; }
    IZMMainTabViewWidget* TabView() const { return m_pTabView; }

    // Reload the fields from the element; repaint what shows it. Editors override them.
    void UpdateProperties() override {}
    void Repaint() override {}

    QWidget* EditorWidget() override { return this; }
    QObject* EditorObject() override { return this; }
    void SetClosingHandler(std::function<void()> handler) override;

signals:
    // The editor is being closed; its element lets go of it.
    void onDestroy();
    void onWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantExecuteCommand(QVariant command);
    void onScreenScrollContents(Zm::int32_t x, Zm::int32_t y);
    void onSetFBDRecalcIndexesMode(Zm::bool_t on);
    void onSetFBDDebugMode(Zm::bool_t on);

protected:
    // A key that may be a shortcut of the editor's commands refreshes their states first.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The update timer of editors whose controls depend on each other's state: while it runs
    // (from the show step to hiding, never after ReleaseAll) OnUpdateTimer is called every 200 ms
    // and once at its start. Editors that want it call UseUpdateTimer() in their constructor.
    void UseUpdateTimer() { m_bUsesTimer = true; }
    void SetTimer();
    void KillTimer();
    bool IsTimerRunning() const { return m_pTimer != nullptr; }
    // Enables, shows or hides controls; changes no data.
    virtual void OnUpdateTimer() {}

    ZMCore* m_pZMCore = nullptr;

private:
    ZMCoreBaseElement* m_pElement;
    ZMCoreBaseElement* m_pOwner = nullptr;
    IZMMainTabViewWidget* m_pTabView = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bUsesTimer = false;
    bool m_bReleased = false;
    std::function<void()> m_Closing;
};

namespace zm_editors {

// The read-only form of a comment or description: the first line and " ... " when the text has
// several lines, else the whole text.
QString ShortText(const QString& text);
// A name as the name fields store it: blanks only become "?", anything else stays as typed.
QString EditedName(const QString& text);
// The style sheet of the editors' "..." buttons for the program's theme (1 light: none).
QString DotsButtonStyleSheet(int theme);

} // namespace zm_editors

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
