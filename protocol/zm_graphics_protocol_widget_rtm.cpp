// The event-log widget in the runtime: without the event log there is nothing to show.

#include "protocol/zm_graphics_protocol_widget.h"

void ZMGraphicsProtocolWidget::showPreview()
{
    m_pModel->SetRecords(ZMProtocolRecords());
    refreshCounter();
}
