/*
 * Turns each change call into the matching signal, emitted synchronously from the caller. Marking
 * a project modified takes another path: a static function pointer outside the instance, so it
 * works before the container exists.
 */
#include "core/base/zm_core_change_container.h"

template class ZMLazySingleton<ZMCoreChangeContainer>;

void ZMCoreChangeContainer::instanceCreated()
{
    qRegisterMetaType<ZMCoreBaseElement*>("ZMCoreBaseElement*");
}

namespace {

// Constant-initialised, so a marker installed from another file's static initialiser is never
// overwritten by this file's initialisation.
ZMCoreChangeContainer::ModifiedMarker s_fModifiedMarker = nullptr;

} // namespace

void ZMCoreChangeContainer::AboutChanged()
{
    emit onAboutChanged();
}

void ZMCoreChangeContainer::Changed(QVariant value)
{
    emit onChanged(value);
}

void ZMCoreChangeContainer::Repaint(QVariant value)
{
    emit onRepaint(value);
}

void ZMCoreChangeContainer::CloseTab(ZMCoreBaseElement* element)
{
    emit onCloseTab(element);
}

void ZMCoreChangeContainer::SetModified(ZMCore* core)
{
    if (core && s_fModifiedMarker)
        s_fModifiedMarker(core);
}

void ZMCoreChangeContainer::SetModifiedMarker(ModifiedMarker marker)
{
    // One slot only: a new marker replaces the previous one, and SetModified() uses whichever was
    // set last.
    s_fModifiedMarker = marker;
}
