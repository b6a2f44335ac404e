// Every screen element kind is complete in the development environment's build: its element, its
// editor item and its palette entry, and its item built at its row's default size (see
// zm_screen_element_kinds_completeness.h).

#include "tests/screens/base/zm_screen_element_kinds_completeness.h"

TEST(ScreenElementKinds, EveryKindHasItsElementEditorItemAndPaletteEntry)
{
    zm_test::expectEveryKindComplete();
}

TEST(ScreenElementKinds, TheEditorFactoryBuildsEveryKindAtItsRowsDefaultSize)
{
    zm_test::expectEveryKindBuiltAtItsRowsSize();
}
