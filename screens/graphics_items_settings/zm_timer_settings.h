#pragma once

// The settings of the timer (600, palette group "Timers"): an element without a look of its own
// that raises its "Timeout" event every interval while it is started. Both values can be linked.
// The convention is in zm_screen_item_settings.h; the timer's events are the timer kind's.
//
// Code written for every screen item asks each settings class for its rotation, tool tip and
// layer; the timer answers with constants and its setters change nothing: a timer never turns,
// has no tool tip of its own and always lies on layer 0. None of these is stored or shown.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QString>

class ZMTimerSettings : public ZMScreenItemSettings<ZMTimerSettings, ZMContainerEventsType::Timer>
{
public:
    ZMTimerSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTimerSettings>& Fields();

    // The period in milliseconds.
    int Interval() const { return m_Interval.m_Value; }
    void setInterval(int milliseconds) { m_Interval.m_Value = milliseconds; }
    // Whether the timer runs.
    bool Start() const { return m_Start.m_Value; }
    void setStart(bool running) { m_Start.m_Value = running; }

    int RotationType() const { return 0; }
    void setRotationType(int) {}
    int GetRotationCenter() const { return 0; }
    void SetRotationCenter(int) {}
    int GetDirectionOfRotation() const { return 0; }
    void SetDirectionOfRotation(int) {}
    double GetInitialAngle() const { return 0.0; }
    void SetInitialAngle(double) {}
    int GetRotationSpeed() const { return 0; }
    void SetRotationSpeed(int) {}
    double GetRotationStep() const { return 0.0; }
    void SetRotationStep(double) {}
    bool GetRotationStart() const { return false; }
    void SetRotationStart(bool) {}
    double GetRotationAngle() const { return 0.0; }
    void SetRotationAngle(double) {}
    QString Tooltip() const { return QString(); }
    void setTooltip(const QString&) {}
    int Layer() const { return 0; }
    void setLayer(int) {}

    ZMLinkInt m_Interval;
    ZMLinkBool m_Start;
};
