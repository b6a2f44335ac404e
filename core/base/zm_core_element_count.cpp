/*
 * Both functions walk depth first and add to count without resetting it, so the caller sets its
 * start.
 */
#include "core/base/zm_core_element_count.h"

#include "core/base/zm_core_property_tree.h"

void GetElementsCount(const ChildElements_sp_t& list, int& count)
{
    for (const auto& element : list) {
        ++count;
        GetElementsCount(std::as_const(*element).GetChildren(), count);
    }
}

void GetPTreeChildCount(const boost::property_tree::ptree& node, int& count)
{
    for (const auto& child : node) {
        // node itself is not counted; one "element" child holding two more adds 3.
        if (child.first == zm_ptree::kElement) {
            ++count;
            GetPTreeChildCount(child.second, count);
        }
    }
}
