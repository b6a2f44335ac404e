#pragma once

// The base a value-holding or data-source element class stands on in each program. In the
// development environment it is the base the kind has there (an editable element with its editor
// page, or the plain element); in the runtime it is the value slots of ZMCoreDatableElement
// (driver tags: ZMCoreDriverTagElement, driver status variables: ZMCoreDatableElement, both with
// the manual-control switch), and for drivers the driver base ZMCoreDriverBaseElement (library
// handle, interpreter; generators: ZMCoreDatableDriverElement, a driver with value slots), none
// of which carry an editor. The element classes name their base once, through these aliases, so
// the runtime's factory makes the same classes with values and interpreters in them.
//
//   class ZMCoreVariableElement
//       : public ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreEditableElement<kVariableEditor>>,
//                                     ZMVariableSettings>

#include "core/base/zm_core_flavour.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"

template <class IdeBase> using ZMValueElementBase = ZMCoreDatableElement;
template <class IdeBase>
using ZMDriverTagElementBase = ZMCoreManuallyControlled<ZMCoreDriverTagElement>;
template <class IdeBase>
using ZMDriverStatusElementBase = ZMCoreManuallyControlled<ZMCoreDatableElement>;
template <class IdeBase> using ZMDriverElementBase = ZMCoreDriverBaseElement;
template <class IdeBase> using ZMDatableDriverElementBase = ZMCoreDatableDriverElement;
#else
template <class IdeBase> using ZMValueElementBase = IdeBase;
template <class IdeBase> using ZMDriverTagElementBase = IdeBase;
template <class IdeBase> using ZMDriverStatusElementBase = IdeBase;
template <class IdeBase> using ZMDriverElementBase = IdeBase;
template <class IdeBase> using ZMDatableDriverElementBase = IdeBase;
#endif
