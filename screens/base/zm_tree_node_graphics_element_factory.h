#pragma once

// ZMTreeNodeGraphicsElementFactory turns a screen element type id and library name into the
// project-tree element of a screen item. The project model asks it for every stored screen item
// (it is the creator of element kind 5 in ZMTreeNodeElementsFactory while the screen library is
// loaded); the screen editor asks it when the user places a new item. It neither inserts the
// element into its parent nor ties it to a graphics item.
//
// Element classes (one per settings class) live with their families, which register a creator
// per id here (a ZMScreenGraphicsElementRegistration constant in the family's own file), and for
// fire-alarm library ids the configuration dialog placing one runs. An id that the type-id table
// does not list, or whose family has not registered, gives a ZMScreenPlaceholderItemElement
// without settings; it keeps its subtype, position, geometry and base properties and every stored
// node it does not read, so such a project loads and saves without losing anything of the element.
//
// Ownership: the caller owns the returned element. The creator table is process-wide and built
// on first use; whoever registers a creator removes it before its code goes away.
// Thread: GUI thread only; placing a library element runs a modal dialog inside the call (in the
// development environment; the runtime runs none).
// Errors: null only when the user cancelled a configuration dialog (the element made for it is
// destroyed). An initial value of the wrong type for a resource id throws std::bad_any_cast
// before any element is made; a constructor's exception passes to the caller. Registering a
// creator for an unlisted id is a programming error (ZM_ASSERT).

#include "core/base/zm_core_element_type.h"
#include "zm_common/values/zm_types.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class IZMScreenUndoStep;
class QDialog;
class QWidget;
class ZMCoreBaseElement;
class ZMScreenBaseGraphicsItemElement;

// What an element creator receives: the arguments of the element's constructor.
struct ZMScreenGraphicsElementArgs
{
    ZMCoreBaseElement* parent;
    ZMElementType type;
    long id;
    QString name;
    int typeId; // the element's subtype
    QString libraryName;
    // The caller's initial value for the resource ids, empty for every other id.
    std::any initial;
};

class ZMTreeNodeGraphicsElementFactory
{
public:
    using Creator =
        std::function<ZMScreenBaseGraphicsItemElement*(const ZMScreenGraphicsElementArgs&)>;
    // Makes the configuration dialog of a library element over the element's own settings, with
    // the given Qt parent (null for some kinds); null when there is nothing to configure.
    using DialogMaker =
        std::function<std::unique_ptr<QDialog>(ZMScreenBaseGraphicsItemElement&, QWidget* parent)>;
    // Runs a configuration dialog modally and returns its result code (QDialog::DialogCode).
    using DialogRunner = std::function<int(QDialog&)>;

    // Save flags of a library element whose configuration dialog was accepted; the screen
    // editor, seeing them, clears its undo history instead of recording the creation.
    static constexpr Zm::int32_t kConfiguredSaveFlags = 32;

    // The element of typeId (a library id when libraryName is not empty) with the given id and
    // name. configure says whether a library element's dialog runs (the runtime runs none and
    // ignores it); view is the screen's graphics view, whose viewport gives up its grabs before
    // the dialog.
    static ZMScreenBaseGraphicsItemElement*
    GetScreenGraphicsItemHolder(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                QString name, int typeId, const QString& libraryName,
                                const std::any& value, bool configure, QWidget* view);
    // A new element: a fresh id (consumed even when the dialog is cancelled) and the default
    // name of the element type under parent.
    static ZMScreenBaseGraphicsItemElement*
    GetScreenGraphicsItemHolder(ZMCoreBaseElement* parent, ZMElementType type, int typeId,
                                const QString& libraryName, const std::any& value, bool configure,
                                QWidget* view);
    // The element of a fire-alarm library id; value is not used.
    static ZMScreenBaseGraphicsItemElement*
    GetScreenGraphicsLibraryItemHolder(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                       QString name, int libraryId, const QString& libraryName,
                                       const std::any& value, bool configure, QWidget* view);

    // Registers (or, with an empty creator, removes) the creator of one listed id.
    static void SetCreator(int typeId, bool library, Creator creator, DialogMaker dialog = {});
    static bool HasCreator(int typeId, bool library);
    // Replaces how configuration dialogs are run (tests answer them); empty restores exec().
    static void SetDialogRunner(DialogRunner runner);
    // Gives the registered library kind typeId its configuration dialog (empty: none); false
    // when the kind has no creator.
    static bool SetDialog(int typeId, bool library, DialogMaker dialog);
    // What an accepted configuration dialog added to the project besides the element, as one
    // step the screen editor records with the placing; a dialog that is not accepted has its
    // step undone and dropped. Take returns null when there is none.
    static void SetPlacementStep(std::unique_ptr<IZMScreenUndoStep> step);
    static std::unique_ptr<IZMScreenUndoStep> TakePlacementStep();

    // A creator for an element class built from the six values and, where its constructor takes
    // one, the initial value.
    template <class Element> static Creator ConstructElement()
    {
        return [](const ZMScreenGraphicsElementArgs& a) -> ZMScreenBaseGraphicsItemElement* {
            if constexpr (std::is_constructible_v<Element, ZMCoreBaseElement*, ZMElementType, long,
                                                  QString, int, const QString&, const std::any&>)
                return new Element(a.parent, a.type, a.id, a.name, a.typeId, a.libraryName,
                                   a.initial);
            else
                return new Element(a.parent, a.type, a.id, a.name, a.typeId, a.libraryName);
        };
    }

private:
    struct Registration
    {
        Creator creator;
        DialogMaker dialog;
    };
    static const Registration* find(int typeId, bool library);
    static ZMScreenBaseGraphicsItemElement* plainElement(const ZMScreenGraphicsElementArgs& args);
    static int runDialog(QDialog& dialog);
    // A library element made for placing, as the program places it: in the development
    // environment after its configuration dialog is accepted (null when it is not, the element
    // destroyed), in the runtime, which configures nothing, as it is.
    static ZMScreenBaseGraphicsItemElement* configured(ZMScreenBaseGraphicsItemElement* element,
                                                       const Registration& registration,
                                                       int libraryId, QWidget* view);
};

// Makes the factory create elements of a family for its ids while this object lives; the family
// keeps one as a constant in its own file.
class ZMScreenGraphicsElementRegistration
{
public:
    ZMScreenGraphicsElementRegistration(std::vector<int> ids,
                                        ZMTreeNodeGraphicsElementFactory::Creator creator,
                                        bool library = false,
                                        ZMTreeNodeGraphicsElementFactory::DialogMaker dialog = {});
    ~ZMScreenGraphicsElementRegistration();
    ZMScreenGraphicsElementRegistration(const ZMScreenGraphicsElementRegistration&) = delete;
    ZMScreenGraphicsElementRegistration&
    operator=(const ZMScreenGraphicsElementRegistration&) = delete;

private:
    std::vector<int> m_lIds;
    bool m_bLibrary;
};
