#pragma once

// ZMChartTimeWindow: the time window of the trend chart, as plain arithmetic on milliseconds
// since 1970-01-01 UTC (64-bit, so a window of any number of days is exact). The window is
// `range` long and ends at `end`; one division is range / splitting. While following, the
// window moves forward in whole divisions until it reaches the newest point; the scroll
// operations move it by a division or a page and switch following off and on again.
//
// A window is built from the chart's range, units and splitting; a range below 1 counts as 1.
// A splitting below 1, or a range shorter in milliseconds than the splitting, has no usable
// division: the window then moves by whole ranges (never by a step of 0), and without a
// splitting "Page ahead" does nothing.
//
// Ownership: a value. Thread: any (the widget keeps it on the GUI thread). Errors: none.

#include <QtGlobal>

class ZMChartTimeWindow
{
public:
    // The range setting in its unit (0 seconds, 1 minutes, 2 hours, 3 days; any other value
    // counts as minutes) in milliseconds; a range below 1 counts as 1.
    static qint64 RangeMs(int range, int units);

    ZMChartTimeWindow() = default;
    // The window over now: it starts at the largest multiple of half the range not after now.
    ZMChartTimeWindow(int range, int units, int splitting, qint64 nowMs);

    qint64 Range() const { return m_iRange; }
    qint64 Division() const { return m_iDivision; }
    qint64 Start() const { return m_iEnd - m_iRange; }
    qint64 End() const { return m_iEnd; }
    bool Following() const { return m_bFollow; }

    // While following: the end moves forward in whole divisions until it is not before newest.
    // True when the window moved.
    bool Follow(qint64 newestMs);

    // --- The scroll buttons.
    // The window over the oldest point shown (placed as at construction); following stops.
    void BackToBeginning(qint64 oldestMs);
    void PageBack();
    void DivisionBack();
    // Only while not following: one division ahead when the end lies before now; following
    // resumes once the end lies after now.
    void DivisionAhead(qint64 nowMs);
    // Only while not following: up to splitting divisions, stopping (and following again) as
    // soon as the end lies after now; nothing without a splitting.
    void PageAhead(qint64 nowMs);
    // Only while not following: the window over now, following again.
    void ByTheEnd(qint64 nowMs);

private:
    void placeOver(qint64 timeMs);

    qint64 m_iRange = 60000;
    qint64 m_iDivision = 10000;
    int m_iSplitting = 6;
    qint64 m_iEnd = 60000;
    bool m_bFollow = true;
};
