// The trend chart in the screen editor: a preview without points that takes dropped variables,
// whose scroll buttons have nothing to scroll over and so are shown disabled.

#include "chart/zm_graphics_chart_widget.h"

#include <QToolButton>

void ZMGraphicsChartWidget::dressForTheProgram()
{
    setAcceptDrops(true);
    for (QToolButton* button : m_pButtons->findChildren<QToolButton*>())
        button->setEnabled(false);
}
