// Every screen element kind is complete in the runtime's build: its element, its runtime item and
// its palette entry, and its item built at its row's default size (see
// zm_screen_element_kinds_completeness.h); every kind draws its approved picture (see
// zm_screen_element_kind_pictures.h) and a sound figure at each end of its numbers' ranges (see
// zm_screen_element_kind_figures.h).

#include "tests/screens/base/zm_screen_element_kind_figures.h"
#include "tests/screens/base/zm_screen_element_kind_pictures.h"
#include "tests/screens/base/zm_screen_element_kinds_completeness.h"

TEST(ScreenElementKinds, EveryKindHasItsElementRuntimeItemAndPaletteEntry)
{
    zm_test::expectEveryKindComplete();
}

TEST(ScreenElementKinds, TheRuntimeFactoryBuildsEveryKindAtItsRowsDefaultSize)
{
    zm_test::expectEveryKindBuiltAtItsRowsSize();
}

using ScreenElementKindPictures = zm_test::FactoryTest;

TEST_F(ScreenElementKindPictures, EveryKindPaintsItsApprovedPicture)
{
    zm_test::expectEveryKindPaintsItsApprovedPicture();
}

using ScreenElementKindFigures = zm_test::FactoryTest;

TEST_F(ScreenElementKindFigures, EveryKindDrawsASoundFigureAtEachEndOfItsNumbersRanges)
{
    zm_test::expectEveryKindDrawsASoundFigureAtItsNumbersEnds();
}
