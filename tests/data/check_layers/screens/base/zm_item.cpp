// The screens reaching up to the development environment.
#include "core/base/zm_model.h"
  #  include "zm_ide/editors/zm_editor.h"
