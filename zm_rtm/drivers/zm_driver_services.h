#pragma once

// What the driver interpreters need of the runtime's other subsystems: the event log (value and
// limit messages), the value archive and the opening of a fire-alarm symbol's screen. The
// program installs the real services at start; until then (tests, tools) each hook that is not
// set does nothing, and a test installs recording hooks to observe what the interpreters ask.
//
// Ownership: the hooks are copied into the process-wide table and kept until replaced or reset.
// Thread: installed on the GUI thread while no cycle runs; called from the worker thread (stages
// 2 and 9) under the project mutex and the calling tag's element mutex.
// Errors: the hooks report nothing back; a hook must not throw.

#include <QDateTime>
#include <QString>

#include <functional>

class ZMCoreBaseElement;

namespace zm_rtm {

struct DriverServices
{
    // A value change of a tag: time (UTC), message dictionary id, previous and current value,
    // sender (the tag name). Called only for an id above 0.
    std::function<void(const QDateTime& time, long dictionaryId, double previous, double current,
                       const QString& sender)>
        showMessage;
    // A limit-zone message: border dictionary id, zone (0 normal, 1 high warning, 2 low warning,
    // 3 high alarm, 4 low alarm, 5 above the high limit, 6 below the low limit), sender, unit
    // text and the value.
    std::function<void(long dictionaryId, double zone, const QString& sender, const QString& unit,
                       double value)>
        showBordersMessage;
    // One archive sample of a tag: element id, name, value before and after the read, time (UTC).
    std::function<void(long id, const QString& name, double previous, double current,
                       const QDateTime& time)>
        saveToArchive;
    // A fire-alarm symbol's remembered state: stores state as the new one into oldState's
    // place and gives the one before in oldState; false when item is no detector symbol.
    std::function<bool(ZMCoreBaseElement* item, int state, int& oldState)> exchangeDetectorState;
    // Opens the screen that holds the screen item (waits until the GUI thread opened it); does
    // nothing for an element that is no screen item on a screen.
    std::function<void(ZMCoreBaseElement* item)> openItemScreen;
};

// The process-wide table.
DriverServices& GetDriverServices();
// Puts every hook back to none.
void ResetDriverServices();
// Points saveToArchive at the value archive of the open project's workstation settings container
// (none open: the sample is not kept). The program calls it at start; the call returns at once.
void InstallValueArchive();

} // namespace zm_rtm
