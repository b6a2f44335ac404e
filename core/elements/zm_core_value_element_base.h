#pragma once

// The base a value-holding element class stands on in each program. In the development
// environment it is the base the kind has there (an editable element with its editor page, or the
// plain element); in the runtime it is the value slots of ZMCoreDatableElement (driver tags:
// ZMCoreDriverTagElement), which carry no editor. The element classes name their base once,
// through these aliases, so the runtime's factory makes the same classes with values in them.
//
//   class ZMCoreVariableElement
//       : public ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreEditableElement<kVariableEditor>>,
//                                     ZMVariableSettings>

#if defined(ZM_RTM)
#include "core/base/zm_core_datable_element.h"

template <class IdeBase> using ZMValueElementBase = ZMCoreDatableElement;
template <class IdeBase> using ZMDriverTagElementBase = ZMCoreDriverTagElement;
#else
template <class IdeBase> using ZMValueElementBase = IdeBase;
template <class IdeBase> using ZMDriverTagElementBase = IdeBase;
#endif
