#pragma once

// The services of the development environment that the project model calls: the property sheet,
// element icons and editors. The model is built without any GUI code of the environment; the
// environment registers its implementations here at start (zm_ide::InstallCoreServices). When a
// service is not registered (tests, the runtime, a headless tool) the model goes without it: no
// sheet is shown, icons are empty, editable elements have no editor.
//
// Ownership: the registry is a process-wide singleton (instance(), releaseInstance(),
// isInstance()). It keeps plain pointers to the registered services and never deletes them; whoever
// registers a service unregisters it (registers null) before destroying it. Editor creators are
// kept by value.
// Thread: GUI thread only; no lock.
// Errors: none; a missing service is not an error.

#include "core/base/zm_core_element_type.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

class IZMElementEditor;
class IZMElementPropertiesWidget;
class QWidget;
class ZMCoreBaseElement;

// Pictures of elements as the project tree and the screen-element palettes show them. Images, not
// pixmaps, so that the model never needs a GUI application of its own.
class IZMCoreElementIcons
{
public:
    // The project tree's icon of an element of the given kind; a null image when there is none.
    virtual QImage GetProjectTreeIcon(ZMCoreBaseElement* element, ZMElementType type) = 0;
    // The palette entry of a screen element: its name and its icon by graphic element type id and
    // library name. *found is set to whether the palette has the entry.
    virtual QString GetPaletteName(int subtype, const QString& position, bool* found) = 0;
    virtual QImage GetPaletteIcon(int subtype, const QString& position, bool* found) = 0;
    // A picture of the program's resources (":/Icons/..."); a null image when there is none.
    virtual QImage GetResourceIcon(const QString& path) = 0;

protected:
    ~IZMCoreElementIcons() = default;
};

// What kind of message the model asks the environment to show.
enum class ZMCoreMessageKind
{
    Information,
    Warning,
    Critical
};

class ZMCoreIDEServices : public ZMLazySingleton<ZMCoreIDEServices>
{
public:
    // Shows a message box (or whatever the environment uses) with the program title as caption.
    using MessageHandler = std::function<void(ZMCoreMessageKind kind, const QString& text)>;

    // Makes the editor of one element; the editor's parent widget is given. May return null.
    using EditorCreator = std::function<IZMElementEditor*(ZMCoreBaseElement*, QWidget*)>;

    void SetPropertiesWidget(IZMElementPropertiesWidget* widget) { m_pPropertiesWidget = widget; }
    void SetElementIcons(IZMCoreElementIcons* icons) { m_pElementIcons = icons; }
    // Registers (or, with an empty handler, removes) the message handler.
    void SetMessageHandler(MessageHandler handler) { m_fMessageHandler = std::move(handler); }
    // Registers (or, with an empty creator, removes) the creator of the editors of one key.
    void RegisterEditor(const QString& key, EditorCreator creator);

    // The registered services, or null when the registry or the service does not exist. These
    // never create the registry.
    static IZMElementPropertiesWidget* PropertiesWidget();
    static IZMCoreElementIcons* ElementIcons();
    // A new editor for element from the creator of key, or null when none is registered.
    static IZMElementEditor* CreateEditor(const QString& key, ZMCoreBaseElement* element,
                                          QWidget* parent);
    // Tells the user something (a refusal, a failure). The text also goes to the log, so that a
    // headless run without a handler loses nothing and never blocks.
    static void ShowMessage(ZMCoreMessageKind kind, const QString& text);

private:
    friend class ZMLazySingleton<ZMCoreIDEServices>;
    ZMCoreIDEServices() = default;
    ~ZMCoreIDEServices() = default;

    IZMElementPropertiesWidget* m_pPropertiesWidget = nullptr;
    IZMCoreElementIcons* m_pElementIcons = nullptr;
    QHash<QString, EditorCreator> m_hEditorCreators;
    MessageHandler m_fMessageHandler;
};

extern template class ZMLazySingleton<ZMCoreIDEServices>;
