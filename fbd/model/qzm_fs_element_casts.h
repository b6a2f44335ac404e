#pragma once

// The interface names the live diagram objects answer in their casts by name, so that
// qobject_cast reaches an object's interface from its QObject (a breakpoint's target, a tree
// element's live object) without knowing its class. "IZMModified" is the element interface.

#include "fbd/model/qzm_fs_element_interfaces.h"
#include "fbd/model/qzm_fs_fbd_interfaces.h"
#include "fbd/model/qzm_fs_interfaces.h"

#include <QObject>

Q_DECLARE_INTERFACE(IZMDiagramElement, "IZMModified")
Q_DECLARE_INTERFACE(IZMGraphicsElement, "IZMGraphicsElement")
Q_DECLARE_INTERFACE(IZMFBD, "IZMFBD")
Q_DECLARE_INTERFACE(IZMHeader, "IZMHeader")
Q_DECLARE_INTERFACE(IZMBookmark, "IZMBookmark")
Q_DECLARE_INTERFACE(IZMBreakpoint, "IZMBreakpoint")
Q_DECLARE_INTERFACE(IZMComment, "IZMComment")
Q_DECLARE_INTERFACE(IZMRegister, "IZMRegister")
