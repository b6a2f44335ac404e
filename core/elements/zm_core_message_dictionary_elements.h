#pragma once

// The message dictionaries of a workstation, which stand in its "Message Dictionaries" folder:
//   kind 23 ZMCoreMessageSystemDictionaryElement          the system dictionary, first in the
//                                                          folder, made with the workstation
//   kind 24 ZMCoreMessageDictionaryElement                rows looked up by value
//   kinds 25, 26, 27 ZMCoreMessageDictionaryBitElement    8, 16 or 32 bits, two rows per bit
//   kind 28 ZMCoreMessageDictionaryBorderCrossingElement  the crossings of a value's borders
// Each is a settings element (core/elements/zm_core_settings_element.h) holding its settings
// (core/settings/zm_message_dictionary_settings.h) and opens its dictionary editor. Its element
// node is the base element's node followed by the settings' row list; its property sheet shows only
// the base rows (id and comment), the rows being edited in the editor. Drivers' tags and registers
// and system message variables name a dictionary by its element id as their message log; kinds 24
// to 28 refuse to be deleted while one does (the system dictionary is never deleted). The element
// factory makes every kind from the static registration in the .cpp, with isNew giving new bit and
// border-crossing dictionaries their standard rows.
//
// Ownership: the parent folder owns a dictionary through a shared pointer; the dictionary owns
// its settings by value, so GetSettings pointers are valid while the element lives. The editor
// widget belongs to the main tab view (see ZMCoreEditableElement).
// Thread: GUI thread in the development environment, the loading thread in the runtime; no lock.
// Errors: nothing throws; Load always succeeds. A refused deletion is EnableDeleteElement's false
// result with the translated reason, shown by the caller.

#include "core/base/izm_checking_delete_element.h"
#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_settings_element.h"
#include "core/settings/zm_message_dictionary_settings.h"

// The keys under which the development environment registers the dictionary editors.
inline constexpr char kMessageSystemDictionaryEditor[] = "ZMMessageSystemDictionaryEditorWidget";
inline constexpr char kMessageDictionaryEditor[] = "ZMMessageDictionaryEditorWidget";
inline constexpr char kMessageDictionaryBitEditor[] = "ZMMessageDictionaryBitEditorWidget";
inline constexpr char kMessageDictionaryBorderCrossingEditor[] =
    "ZMMessageDictionaryBorderCrossingEditorWidget";

// The system dictionary: never deleted, so no deletion check.
class ZMCoreMessageSystemDictionaryElement
    : public ZMCoreSettingsElement<ZMCoreEditableElement<kMessageSystemDictionaryEditor>,
                                   ZMMessageSystemDictionarySettings>
{
public:
    using ZMCoreSettingsElement::ZMCoreSettingsElement;
};

// The deletion check of kinds 24 to 28 (EnableDeleteElement): refused while a driver's tag,
// register or query, or else a system message variable, names the dictionary as its message log,
// with the translated "You cannot remove this message log because it is used in drivers." or
// "... used in system variables." in reason; otherwise true and reason unchanged. core must not be
// null. In the runtime, which deletes no elements, it always allows.
template <const char* Editor, class Settings>
class ZMCoreMessageLogDictionaryElement
    : public ZMCoreSettingsElement<ZMCoreEditableElement<Editor>, Settings>,
      public IZMCheckingDeleteElement
{
public:
    using ZMCoreSettingsElement<ZMCoreEditableElement<Editor>, Settings>::ZMCoreSettingsElement;

#if defined(ZM_RTM)
    bool EnableDeleteElement(ZMCore*, QString&) override
    {
        return true;
    }
#else
    // In zm_core_message_dictionary_elements_ide.cpp.
    bool EnableDeleteElement(ZMCore* core, QString& reason) override;
#endif
};

class ZMCoreMessageDictionaryElement
    : public ZMCoreMessageLogDictionaryElement<kMessageDictionaryEditor,
                                               ZMMessageDictionarySettings>
{
public:
    using ZMCoreMessageLogDictionaryElement::ZMCoreMessageLogDictionaryElement;
};

class ZMCoreMessageDictionaryBitElement
    : public ZMCoreMessageLogDictionaryElement<kMessageDictionaryBitEditor,
                                               ZMMessageDictionaryBitSettings>
{
public:
    // bitCount: 8, 16 or 32 by kind (25, 26, 27). isNew: created anew, with the standard rows;
    // false when about to be loaded from the project file.
    ZMCoreMessageDictionaryBitElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                      QString name, int bitCount, bool isNew, int subtype,
                                      const QString& position)
        : ZMCoreMessageLogDictionaryElement(parent, type, id, std::move(name), subtype, position,
                                            bitCount, isNew)
    {
    }

    int GetBitsCount() const { return GetSettings()->bitsCount(); }
};

class ZMCoreMessageDictionaryBorderCrossingElement
    : public ZMCoreMessageLogDictionaryElement<kMessageDictionaryBorderCrossingEditor,
                                               ZMMessageDictionaryBorderCrossingSettings>
{
public:
    // isNew: created anew, with the seven standard rows; false when about to be loaded.
    ZMCoreMessageDictionaryBorderCrossingElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                 long id, QString name, bool isNew, int subtype,
                                                 const QString& position)
        : ZMCoreMessageLogDictionaryElement(parent, type, id, std::move(name), subtype, position,
                                            isNew)
    {
    }
};
