#pragma once

// The editor page of a read/write driver tag: its four address words and the tag controls.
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

public slots:
    void on_leW0_textChanged(const QString& text);
    void on_leW1_textChanged(const QString& text);
    void on_leW2_textChanged(const QString& text);
    void on_leW3_textChanged(const QString& text);

protected:
    void Retranslate() override;

private:
    void setWord(const QString& text, int (*get)(ZMCoreDriverRWTagElement*),
                 void (*set)(ZMCoreDriverRWTagElement*, int));

    ZMCoreDriverRWTagElement* m_pElement;
};
