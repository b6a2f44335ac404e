#pragma once

// The read/write driver (element kind 50, "read_write_driver") and its tags (kind 51,
// "read_write_driver_tag"): a data source served in the runtime by the minimal read/write
// library, and the values it reads and writes. The usual tree is "Custom Drivers" folder (kind
// 49), driver, group (kind 52), tags; the elements check neither parent nor children, so whatever
// tree the project file holds loads unchanged. Nothing is computed here: the elements store, edit
// and link their settings, the runtime reads them from the exported project.
//
// The driver holds its connection settings, has an editor and is no link end. The tag is a link
// end whose link records live in its settings; it reports its direction from its settings and
// its data dimension from its format (0 UINT, 1 UDINT, anything else LREAL), answers whether
// it uses a given filter or message dictionary, which keeps those from being deleted while used,
// and answers as a tag (its value-processing part, a copy's settings from it as a template).
//
// Ownership: the parent element owns each element through a shared pointer; each element owns its
// settings by value, the tag through them its link records, which name far ends only by element
// id (ZMCoreIDContainer). A tag, when destroyed, drops its links at both ends as every link end
// does (ZMCoreLinkEndElement). A driver's tags go with its children list.
// Thread: GUI thread in the development environment; no lock besides the editor mutex of
// ZMCoreEditableElement.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text). The elements accept any settings values.

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_driver_settings_elements.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_driver_rw_settings.h"
#include "core/settings/zm_driver_rw_tag_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_driver_base_element.h"
#endif

// The keys under which the development environment registers the editor pages.
inline constexpr char kDriverRWEditor[] = "ZMDriverRWEditorWidget";
inline constexpr char kDriverRWTagEditor[] = "ZMDriverRWTagEditorWidget";

// At run time the driver is a driver base element (library handle, interpreter) and the tag a
// value-holding tag; neither has an editor there (zm_core_value_element_base.h).
using ZMCoreDriverRWBase = ZMDriverElementBase<ZMCoreEditableElement<kDriverRWEditor>>;
using ZMCoreDriverRWTagBase = ZMDriverTagElementBase<ZMCoreEditableElement<kDriverRWTagEditor>>;

// Instantiated once, in the read/write elements' own file.
extern template class ZMCoreSettingsElement<ZMCoreDriverRWBase, ZMDriverRWSettings>;

// The settings and their element operations, and at run time the driver base's answers from them.
using ZMCoreDriverRWElementBase =
    ZMCoreExternalDataDriverElement<ZMCoreDriverRWBase, ZMDriverRWSettings>;

class ZMCoreDriverRWElement : public ZMCoreDriverRWElementBase
{
public:
    // A driver with its id and name: read from the project file, or new, named and numbered by
    // the element factory (GetNewTreeNodeElement). There is deliberately no form without id: with
    // an int literal for the id it would be chosen silently.
    ZMCoreDriverRWElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype = -1, const QString& position = QString());
    ~ZMCoreDriverRWElement() override;

    // The external-data part, the only part its editor changes; changed in place.
    ZMExternalDataSettings& GetSettings() { return DriverSettings().m_ExternalData; }
    // The whole settings, for the plug-in library name (Library()).
    const ZMDriverRWSettings& GetDriverSettings() const { return DriverSettings(); }

#if defined(ZM_RTM)
protected:
    // --- Run time (zm_core_driver_rw_elements_rtm.cpp).
    ZMDriverInterpreterKind OwnInterpreterKind() const override
    {
        return ZMDriverInterpreterKind::ReadWrite;
    }
#endif
};

// Tags take the screen editor's maintenance verbs on their link field.
using ZMCoreDriverRWTagLinkEnd = ZMCoreLinkEndElement<ZMCoreDriverRWTagBase, ZMDriverRWTagSettings,
                                                      zm_link_end::kTakesMaintenanceVerbs>;
// Instantiated once, in the read/write elements' own file.
extern template class ZMCoreLinkEndElement<ZMCoreDriverRWTagBase, ZMDriverRWTagSettings,
                                           zm_link_end::kTakesMaintenanceVerbs>;

class ZMCoreDriverRWTagElement final : public ZMCoreDriverRWTagLinkEnd,
                                       public ZMCoreLinkEndFilterUse<ZMCoreDriverRWTagElement>,
                                       public ZMCoreLinkEndDriverTag<ZMCoreDriverRWTagElement>
{
public:
    // A tag with its id and name: read from the project file, or new, named and numbered by the
    // element factory (GetNewTreeNodeElement).
    ZMCoreDriverRWTagElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                             int subtype = -1, const QString& position = QString());
    ~ZMCoreDriverRWTagElement() override;

    // The settings' direction, as stored; also the link-end interface's. A record of direction 2
    // counts as neither IN nor OUT.
    CZMDirection GetDirection() override;
    // By format: 0 UINT, 1 UDINT, any other LREAL.
    CZMDataDimension GetDimension() override;

    // The data dimension of a tag of the given format; shared by every kind of data-source tag.
    static CZMDataDimension DimensionOfFormat(int format);

#if defined(ZM_RTM)
protected:
    // --- Run time (zm_core_driver_rw_elements_rtm.cpp).
    // Stage 0: the default value into the value slot; pending only for an output that works at
    // the start.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stages 2 and 9 through the read/write driver above it.
    void OnThreadRead(ZMMainThread* thread) override;
    void OnThreadWrite(ZMMainThread* thread) override;
#endif
};
