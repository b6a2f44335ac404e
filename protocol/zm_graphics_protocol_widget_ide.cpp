// The event-log widget in the screen editor: a preview over sample records.

#include "protocol/zm_graphics_protocol_widget.h"

#include <QDateTime>

void ZMGraphicsProtocolWidget::showPreview()
{
    ZMProtocolRecords sample;
    const QDateTime now = QDateTime::currentDateTime();
    for (int value : {1, 2, 3, 1, 1, 2, 3})
        sample.records << ZMProtocolMessageItem(value, QStringLiteral("normal"), tr("Message"),
                                                tr("User"), now, tr("Sender"), QString());
    m_pModel->SetRecords(std::move(sample));
    refreshCounter();
}
