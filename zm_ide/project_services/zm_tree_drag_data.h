#pragma once

// The drag data of an element dragged out of the project tree: its 608-byte record
// (core/base/zm_mime_data.h) under the drag format of its kind. Screens, screen and program
// variables, channels, system variables and every data-source tag are dragged; the other kinds
// are not. A screen carries its own direction, every other kind both directions; an FBD program
// variable also its own direction as the variable's (VariableDirection).
//
// Thread: GUI thread (the record names the source widget). Errors: none; a kind that is not
// dragged has no format and no data.

#include "zm_common/values/zm_types.h"

class QMimeData;
class QWidget;
class ZMCoreBaseElement;
enum class ZMElementType : Zm::int32_t;

namespace zm_ide {

// The drag format of a kind, or null for a kind that is not dragged.
const char* TreeDragFormat(ZMElementType type);
// The drag data of element dragged from source; null for kinds that are not dragged. The caller
// owns the result.
QMimeData* TreeDragData(QWidget* source, ZMCoreBaseElement* element);

} // namespace zm_ide
