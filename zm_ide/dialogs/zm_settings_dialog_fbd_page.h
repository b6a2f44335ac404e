#pragma once

// The FBD editor's page of the settings dialog: the colour scheme of FBD diagrams (the two of
// the theme the program runs with), arrays in shorthand form, the diagram's tool tips and the
// minimum cell size of the grid. Every change goes into the dialog's working options at once;
// choosing a scheme also sets all FBD colours and fonts of that scheme. Building the page writes
// nothing.
//
// Ownership: the settings dialog owns the page; the options are borrowed.
// Thread: GUI thread only. Errors: none.

#include "zm_ide/dialogs/zm_settings_dialog_pages.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class ZMSettingsDialog_EditorFBD : public ZMSettingsDialogPage
{
    Q_OBJECT

public:
    explicit ZMSettingsDialog_EditorFBD(zm_ide::ProgramSettings& settings);

public slots:
    void OnCurrentSchemeChanged(int index);
    void on_cbDoShowArraysInShorthandForm_toggled(bool on);
    void on_cbShowToolTipsForRegisters_clicked(bool on);
    void on_cbShowToolTipsForBlocks_clicked(bool on);
    void on_cbShowToolTipsForBlockInputsOutputs_clicked(bool on);
    void on_sbMinumumGridSize_valueChanged(int value);

private:
    QComboBox* m_pScheme = nullptr;
    QCheckBox* m_pShortArrays = nullptr;
    QCheckBox* m_pConnectorTips = nullptr;
    QCheckBox* m_pBlockTips = nullptr;
    QCheckBox* m_pPinTips = nullptr;
    QSpinBox* m_pGridSize = nullptr;
};
