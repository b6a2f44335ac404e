/*
 * Emits the settings element bases of the message dictionaries and tells the element factory how
 * to make each kind. The registrations are namespace-scope constants that nothing here calls by
 * name: constructing them during static initialization is what registers the kinds.
 */
#include "core/elements/zm_core_message_dictionary_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_settings_element_p.h"

#include <boost/property_tree/ptree.hpp>

// A dictionary class with a new pair of editor key and settings needs its own instantiation here.
template class ZMCoreSettingsElement<ZMCoreEditableElement<kMessageSystemDictionaryEditor>,
                                     ZMMessageSystemDictionarySettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kMessageDictionaryEditor>,
                                     ZMMessageDictionarySettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kMessageDictionaryBitEditor>,
                                     ZMMessageDictionaryBitSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kMessageDictionaryBorderCrossingEditor>,
                                     ZMMessageDictionaryBorderCrossingSettings>;

namespace {

using T = ZMElementType;
using ptree = boost::property_tree::ptree;

int bitsOf(T type)
{
    switch (type) {
    case T::Message_Dictionary_Bit8:
        return 8;
    case T::Message_Dictionary_Bit16:
        return 16;
    // Bit32 lands here, but so would any other kind, so a new width needs its own case.
    default:
        return 32;
    }
}

const ZMTreeNodeElementRegistration<ZMCoreMessageSystemDictionaryElement> systemDictionary{
    T::Message_System_Dictionary};
const ZMTreeNodeElementRegistration<ZMCoreMessageDictionaryElement> dictionary{
    T::Message_Dictionary};
// The three bit dictionaries are one class; the kind gives the width.
const ZMTreeNodeElementRegistration<ZMCoreMessageDictionaryBitElement> bitDictionaries{
    {T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16, T::Message_Dictionary_Bit32},
    [](const ZMTreeNodeElementArgs& a) {
        // A maker is given because the constructor takes a width that the factory's arguments
        // lack: for Message_Dictionary_Bit16, bitsOf gives 16, which goes on to the settings with
        // isNew.
        return new ZMCoreMessageDictionaryBitElement(a.parent, a.type, a.id, a.name, bitsOf(a.type),
                                                     a.isNew, a.subtype, a.position);
    }};
const ZMTreeNodeElementRegistration<ZMCoreMessageDictionaryBorderCrossingElement> borderCrossings{
    T::Message_Dictionary_Border_Crossings};

} // namespace
