#pragma once

// The numbered stages of the runtime's cycle. The worker thread announces them in this order:
// 0 and 1 once per run, 2 to 10 in every cycle, 11 once after the last cycle. What an element does
// in a stage follows from the number alone (ZMCoreBaseElement::ExecuteThread): 0 init, 1 start,
// 2 to 5 read, 6 to 9 write, 10 read then write, 11 stop.

enum ZMMainThreadStage : int
{
    ZMStageInit = 0,
    ZMStageStart = 1,
    ZMStageDriversRead = 2,
    ZMStageVariablesRead = 3,
    ZMStageProgramsRead = 4,
    ZMStageScreensRead = 5,
    ZMStageScreensWrite = 6,
    ZMStageProgramsWrite = 7,
    ZMStageVariablesWrite = 8,
    ZMStageDriversWrite = 9,
    ZMStageStatistics = 10,
    ZMStageStop = 11
};

// The runtime's worker thread; the stage handlers pass it on and never own it.
class ZMMainThread;
