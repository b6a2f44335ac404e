#pragma once

namespace qzm {

// The command-line options; all false until the command line sets them, never changed after.
struct Flags
{
    bool saveListFile = false;       // -l
    bool showOnScreen = false;       // -s
    bool showInputFileLines = false; // -i
    bool showCommentedLines = false; // -c (kept; listing lines are never altered by it)
    bool showMessages = false;       // -m
    bool showLinesNumber = false;    // -n
    bool saveResFile = false;        // -r
    bool saveErrFile = false;        // -e
};

} // namespace qzm
