#pragma once

// The FBD editor's colours, fonts and options as the diagram draws them, read from the
// program settings at every call (a changed scheme shows at the next repaint).
//
// Thread: GUI thread only. Errors: none.

#include <QColor>
#include <QFont>

namespace zm_fbd_look {

// The colour roles of the FBD colour scheme.
enum class Colour
{
    Diagram,
    DiagramBorder,
    DiagramGrid,
    ConnectionLine,
    HighlightedConnectionLine,
    BlockBorder,
    HighlightedBlockBorder,
    Block,
    HighlightedBlock,
    BlockText,
    HighlightedBlockText,
    RecalcBox,
    RecalcedBox,
    SelectedRecalcBox,
    RecalcBoxText,
    RegisterBorder,
    HighlightedRegisterBorder,
    Register,
    HighlightedRegister,
    RegisterText,
    HighlightedRegisterText,
    HeaderBorder,
    Header,
    HeaderText,
    HighlightedHeaderBorder,
    HighlightedHeader,
    HighlightedHeaderText,
    Comment,
    CommentBorder,
    CommentText,
    HighlightedComment,
    HighlightedCommentBorder,
    HighlightedCommentText,
    Bookmark,
    BookmarkBorder,
    BookmarkText,
    HighlightedBookmark,
    HighlightedBookmarkBorder,
    HighlightedBookmarkText,
    Breakpoint,
    BreakpointBorder,
    HighlightedBreakpoint,
    DisabledBreakpoint,
    HighlightedBreakpointBorder,
    BreakpointSelection,
    TriggeredBreakpointText,
    HighlightedTriggeredBreakpointText,
    Values,
    DebugValues
};

enum class Font
{
    Values,
    Header,
    Bookmark,
    Breakpoint,
    Block,
    RecalcBox,
    Register
};

QColor ColourOf(Colour role);
// The font of the role: its family and its point size cut to an integer.
QFont FontOf(Font role);
double FontSize(Font role);
QString FontFamily(Font role);

int DataCoding();
bool ShortArrays();
bool ShowGrid();
int GridBorderWidth();
bool BlockToolTips();
bool PinToolTips();
bool ConnectorToolTips();
// A project is open.
bool ProjectLoaded();

} // namespace zm_fbd_look
