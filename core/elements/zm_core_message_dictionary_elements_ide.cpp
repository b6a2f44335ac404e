// The deletion check of the message dictionaries, which asks the development environment's
// project core; the runtime deletes no elements.

#include "core/elements/zm_core_message_dictionary_elements.h"

#include "core/base/zm_core.h"
#include "zm_common/process/zm_assert.h"

#include <QObject>

namespace {

// Drivers are asked first, so a dictionary named by both gets the drivers' reason.
bool enableDeleteDictionary(long id, ZMCore* core, QString& reason)
{
    ZM_ASSERT(core);
    if (core->IsSushMessageLogInDrivers(id)) {
        reason = QObject::tr("You cannot remove this message log because it is used in drivers.");
        return false;
    }
    if (core->IsSushMessageLogInSystemMessageVariables(id)) {
        reason = QObject::tr(
            "You cannot remove this message log because it is used in system variables.");
        return false;
    }
    return true;
}

} // namespace

template <const char* Editor, class Settings>
bool ZMCoreMessageLogDictionaryElement<Editor, Settings>::EnableDeleteElement(ZMCore* core,
                                                                              QString& reason)
{
    return enableDeleteDictionary(this->GetID(), core, reason);
}

template class ZMCoreMessageLogDictionaryElement<kMessageDictionaryEditor,
                                                 ZMMessageDictionarySettings>;
template class ZMCoreMessageLogDictionaryElement<kMessageDictionaryBitEditor,
                                                 ZMMessageDictionaryBitSettings>;
template class ZMCoreMessageLogDictionaryElement<kMessageDictionaryBorderCrossingEditor,
                                                 ZMMessageDictionaryBorderCrossingSettings>;
