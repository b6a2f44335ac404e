#include "chart/zm_chart_time_window.h"

qint64 ZMChartTimeWindow::RangeMs(int range, int units)
{
    const qint64 length = qMax(1, range);
    switch (units) {
    case 0:
        return length * 1000;
    case 2:
        return length * 3600000;
    case 3:
        return length * 86400000;
    default:
        return length * 60000;
    }
}

ZMChartTimeWindow::ZMChartTimeWindow(int range, int units, int splitting, qint64 nowMs)
    : m_iRange(RangeMs(range, units)), m_iSplitting(qMax(0, splitting))
{
    m_iDivision = splitting >= 1 ? m_iRange / splitting : 0;
    if (m_iDivision < 1)
        m_iDivision = m_iRange;
    placeOver(nowMs);
}

void ZMChartTimeWindow::placeOver(qint64 timeMs)
{
    const qint64 half = qMax<qint64>(1, m_iRange / 2);
    // Rounded down also before 1970.
    qint64 n = timeMs / half;
    if (timeMs % half != 0 && timeMs < 0)
        --n;
    m_iEnd = n * half + m_iRange;
}

bool ZMChartTimeWindow::Follow(qint64 newestMs)
{
    if (!m_bFollow || m_iEnd >= newestMs)
        return false;
    // As many whole divisions as it takes, computed at once.
    const qint64 steps = (newestMs - m_iEnd + m_iDivision - 1) / m_iDivision;
    m_iEnd += steps * m_iDivision;
    return true;
}

void ZMChartTimeWindow::BackToBeginning(qint64 oldestMs)
{
    placeOver(oldestMs);
    m_bFollow = false;
}

void ZMChartTimeWindow::PageBack()
{
    m_iEnd -= m_iRange;
    m_bFollow = false;
}

void ZMChartTimeWindow::DivisionBack()
{
    m_iEnd -= m_iDivision;
    m_bFollow = false;
}

void ZMChartTimeWindow::DivisionAhead(qint64 nowMs)
{
    if (m_bFollow)
        return;
    if (m_iEnd < nowMs)
        m_iEnd += m_iDivision;
    if (m_iEnd > nowMs)
        m_bFollow = true;
}

void ZMChartTimeWindow::PageAhead(qint64 nowMs)
{
    if (m_bFollow)
        return;
    // A page is as many divisions as the axis has: none without a splitting.
    for (int i = 0; i < m_iSplitting; ++i) {
        m_iEnd += m_iDivision;
        if (m_iEnd > nowMs) {
            m_bFollow = true;
            return;
        }
    }
}

void ZMChartTimeWindow::ByTheEnd(qint64 nowMs)
{
    // While following the window is at the end already; placing it anew would only jump it.
    if (m_bFollow)
        return;
    placeOver(nowMs);
    m_bFollow = true;
}
