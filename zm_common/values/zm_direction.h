#pragma once

// The direction of a value between two ends: of a link, as seen from the end that holds its half
// (core/link_fields/zm_link_fields.h), and of an FBD pin, inputs tdIN and outputs tdOUT. Plain and
// below the project model, so that the FBD block libraries, which are built without the model,
// name it too (zm_common/plugins/zm_fbd_block_types.h).

// Stored as its number. Wherever a link half is mirrored, 0 and 1 swap and any other value stays.
enum CZMDirection : int
{
    tdIN = 0,    // the value flows from the far element into this end
    tdOUT = 1,   // the value flows from this end to the far element
    tdINOUT = 2, // elements that are read and written (the base element's direction)
    tdBOTH = 3   // in tooltip requests: the records of both directions
};
