// The filter's deletion check: the development environment's project core knows the drivers.

#include "core/elements/zm_core_filter_element.h"

#include "core/base/zm_core.h"
#include "zm_common/process/zm_assert.h"

bool ZMCoreFilterElement::EnableDeleteElement(ZMCore* core, QString& reason)
{
    ZM_ASSERT(core);
    if (!core->IsSushFilterInDrivers(GetID()))
        return true;
    reason = InUseText();
    return false;
}
