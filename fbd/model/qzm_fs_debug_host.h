#pragma once

// What a simulation pass asks of the program editor that runs it: the debug settings whose run
// state it changes when it holds at a breakpoint, the diagram widget that shows the triggered
// breakpoint and the debug thread that passes messages to the debug panel. The editor's classes
// implement these; the model stays free of widgets.

class CZMBreakpoint;
class QString;

// Run states of the local simulation.
enum class CZMDebugRunState
{
    Stopped = 0,
    Running = 1,
    HeldAtBreakpoint = 2
};

class IZMFBDDebugSettings
{
public:
    // Written under the settings' own lock.
    virtual void SetRunState(CZMDebugRunState state) = 0;

protected:
    ~IZMFBDDebugSettings() = default;
};

class IZMFBDBreakpointView
{
public:
    // Marks the breakpoint's item triggered or not; with select it alone is selected, with
    // center the view is centred on it. Nothing when the breakpoint has no item there.
    virtual void SetBreakpointTriggered(CZMBreakpoint* breakpoint, bool triggered, bool select,
                                        bool center) = 0;

protected:
    ~IZMFBDBreakpointView() = default;
};

// Message kinds passed to the debug panel.
enum : int
{
    kDebugMessageBreakpoint = 1,
    kDebugMessageError = 2
};

class IZMFBDDebugMessenger
{
public:
    virtual void sendMessage(const QString& text, int kind) = 0;

protected:
    ~IZMFBDDebugMessenger() = default;
};
