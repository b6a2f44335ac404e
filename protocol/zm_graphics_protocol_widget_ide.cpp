// The event-log widget in the screen editor: a preview over sample records, whose tool buttons
// do nothing there and so are shown disabled, plain in the light theme.

#include "protocol/zm_graphics_protocol_widget.h"

#include "core/settings/zm_screen_settings.h"

#include <QDateTime>
#include <QToolButton>

void ZMGraphicsProtocolWidget::showPreview()
{
    ZMProtocolRecords sample;
    const QDateTime now = QDateTime::currentDateTime();
    for (int value : {1, 2, 3, 1, 1, 2, 3})
        sample.records << ZMProtocolMessageItem(value, QStringLiteral("normal"), tr("Message"),
                                                tr("User"), now, tr("Sender"), QString());
    m_pModel->SetRecords(std::move(sample));
    refreshCounter();
    const bool light = ZMScreenSettings::ColorTheme() == 1;
    for (QToolButton* button : m_lButtons) {
        if (light)
            button->setStyleSheet(QString());
        button->setEnabled(false);
    }
}
