#pragma once

// The plant of the export benchmarks: pairs variables in chains of ten and as many sine
// generators, each chain's head following a generator, every other variable the one before it.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"

namespace zm_bench {

inline ZMCoreBaseElement* addNew(ZMCoreBaseElement* parent, ZMElementType type)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
    parent->Add(element);
    return element;
}

// Adds the plant's variables to channels and its generators to a generator group.
inline void addPlant(ZMCoreBaseElement* channels, ZMCoreBaseElement* generators, int pairs)
{
    long previous = -1;
    for (int i = 0; i < pairs; ++i) {
        const long generator = addNew(generators, ZMElementType::Generator1)->GetID();
        auto* variable =
            dynamic_cast<ZMCoreVariableElement*>(addNew(channels, ZMElementType::Channel));
        variable->GetSettings().setDimension(dtLREAL);
        variable->AddLink(i % 10 == 0 ? generator : previous, ZMLinkType::property, tdIN, dtLREAL,
                          false, QString(), QString(), true);
        previous = variable->GetID();
    }
}

} // namespace zm_bench
