#pragma once

// The pages of the program settings dialog: common (font size, theme, focus highlighting,
// backup), mouse, screen editor (grab dot colours) and ST editor (colour scheme, font, display
// areas, mouse-wheel scrolling, code templates). A page shows fields of the dialog's working copy
// and, once Init() was called, writes every change into it at once; building a page writes
// nothing but the repairs of out-of-range theme and mouse-scheme values. Escape inside a page
// does nothing.
//
// Ownership: the dialog embeds each page as a child; the record belongs to the dialog.
// Thread: GUI thread only.
// Errors: none.

#include "zm_ide/dialogs/zm_settings_dialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGridLayout;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class ZMColorEditorControl;

// The shape every page shares: the record, the initialised flag and a scroll area whose content
// holds the page's rows.
class ZMSettingsDialogPage : public QDialog, public ISettingsDialogInterface
{
    Q_OBJECT

public:
    void Init() override { m_bInit = true; }
    void OnUpdateTimer() override {}
    void reject() override {}

protected:
    ZMSettingsDialogPage(zm_ide::ProgramSettings& settings, const char* name, int width,
                         int height);
    // A row of the content: the widgets, then a horizontal spacer.
    void addRow(QVBoxLayout* layout, std::initializer_list<QWidget*> widgets, int leftMargin = 0);
    QVBoxLayout* content() const { return m_pContent; }
    // Ends the content with an expanding vertical spacer.
    void finish();

    zm_ide::ProgramSettings& m_Settings;
    bool m_bInit = false;

private:
    QVBoxLayout* m_pContent = nullptr;
};

class ZMSettingsDialog_Common : public ZMSettingsDialogPage
{
    Q_OBJECT

public:
    explicit ZMSettingsDialog_Common(zm_ide::ProgramSettings& settings);

    QCheckBox* m_pcbSelectTextOnSetFocus = nullptr;
    QSpinBox* m_psbFontSize = nullptr;
    QComboBox* m_pcbThemProgram = nullptr;
    QCheckBox* m_pcbSaveTheCurrentProjectAsABackup = nullptr;
};

class ZMSettingsDialog_Mouse : public ZMSettingsDialogPage
{
    Q_OBJECT

public:
    explicit ZMSettingsDialog_Mouse(zm_ide::ProgramSettings& settings);

    QCheckBox* m_pcbInvertMouseWheel = nullptr;
    QComboBox* m_pcbMouseKeysScheme = nullptr;
};

class ZMSettingsDialog_Screen : public ZMSettingsDialogPage
{
    Q_OBJECT

public:
    explicit ZMSettingsDialog_Screen(zm_ide::ProgramSettings& settings);

    ZMColorEditorControl* m_pGrabbersColorWidget = nullptr;
    ZMColorEditorControl* m_pGrabbersLineColorWidget = nullptr;

public slots:
    void OnGrabbersColorCommitAndClose();
    void OnGrabbersLineColorCommitAndClose();
};

class ZMSettingsDialog_EditorST : public ZMSettingsDialogPage
{
    Q_OBJECT

public:
    explicit ZMSettingsDialog_EditorST(zm_ide::ProgramSettings& settings);

    QComboBox* m_pcbColorScheme = nullptr;
    QFontComboBox* m_pcbFont = nullptr;
    QSpinBox* m_psbFontSize = nullptr;
    QCheckBox* m_pcbShowArea[5] = {};
    QSlider* m_phsVerticalMouseWheelCount = nullptr;
    QSlider* m_phsHorizontalMouseWheelCount = nullptr;
    QPushButton* m_ppbEditCodeTemplates = nullptr;
    QPushButton* m_ppbByDefault = nullptr;

public slots:
    void OnCurrentSchemeChanged(int index);
    void on_cbFont_currentFontChanged(const QFont& font);
    void on_pbByDefault_clicked();
    void on_pbEditCodeTemplates_clicked();

private:
    void buildTextGroup();
    void buildEditorGroup();
    void buildWheelGroup();
    void connectFields();
    // Shows the record's values (construction, "By default").
    void showValues();
};
