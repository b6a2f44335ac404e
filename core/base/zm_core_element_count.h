#pragma once

// Counting helpers of the project model, used for the progress of opening and saving.
// Thread: the caller's; plain functions. Errors: none.

#include "core/base/zm_core_base_element.h"

#include <boost/property_tree/ptree_fwd.hpp>

// Adds one to count for every element of list and for each of their descendants.
void GetElementsCount(const ChildElements_sp_t& list, int& count);
// Adds one for every child named "element" of node and, recursively, for each "element" node
// below it; other children are neither counted nor descended into.
void GetPTreeChildCount(const boost::property_tree::ptree& node, int& count);
