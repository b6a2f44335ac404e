#pragma once

// The editor page of a read/write driver: its name, comment and external sources.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

class ZMCoreDriverRWElement;

class ZMDriverRWEditorWidget : public ZMDriverEditorPage
{
    Q_OBJECT

public:
    ZMDriverRWEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

protected:
    ZMExternalDataSettings* ExternalData() override;
    void Retranslate() override;

private:
    ZMCoreDriverRWElement* m_pElement;
};
