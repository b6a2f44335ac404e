#pragma once

// The editor page of a read/write driver tag: its four address words (bound to their fields by
// key) and the tag controls.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

class ZMCoreDriverRWTagElement;

class ZMDriverRWTagEditorWidget : public ZMDriverTagEditorPage
{
    Q_OBJECT

public:
    ZMDriverRWTagEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

protected:
    void Retranslate() override;
    void changeEvent(QEvent* event) override;

private:
    void captionDirection();

    ZMCoreDriverRWTagElement* m_pElement;
};
