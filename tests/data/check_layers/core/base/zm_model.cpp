// The project model reaching up to the screens, and into zm_common's private header; <…> names
// a project header when the file is there, otherwise another library's (Qt's, the system's).
#include "core/base/zm_model_p.h"
#include "screens/base/zm_item.h"
#include "zm_common/zm_value_p.h"
#include "ui_zm_model.h"
#include <zm_ide/main_window/zm_main_window.h>
#include <zm_rtm/zm_runtime.h>
#include <QtCore/QString>
#include <vector>
// Written relative to the file, a path names the same headers as from the source root: up to
// the runtime, and into zm_common's private header.
#include "../../zm_rtm/zm_rtm_shutdown_signals.h"
#include "../base/../../zm_common/zm_value_p.h"
