// The trend chart in the runtime: its scroll buttons stay enabled.

#include "chart/zm_graphics_chart_widget.h"

void ZMGraphicsChartWidget::dressButtons() {}
