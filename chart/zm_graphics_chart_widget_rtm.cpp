// The trend chart in the runtime: nothing is bound by dropping there, and its scroll buttons
// stay enabled.

#include "chart/zm_graphics_chart_widget.h"

void ZMGraphicsChartWidget::dressForTheProgram() {}
