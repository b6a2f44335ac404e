#pragma once

// The font value editor: a combo box whose drop-down is a font panel (a list of the installed
// families, a list of sizes, the effects Bold, Italic and Underline, a preview, Apply and
// Cancel). The value is the font text of zm_font_value.h. The drop-down opens by itself 100 ms
// after the value is set. While a font editor exists, Return anywhere in the program takes the
// panel's font (only when the mouse rests over the open panel; otherwise the font given stays)
// and Escape anywhere restores the font given; both end the edit.
//
// A value whose size is no number is never written back with a made-up size: until a size is
// chosen in the panel the editor gives back the text it was given.
//
// Ownership: children of their Qt parents; the open panel belongs to the combo box.
// Thread: GUI thread only. Errors: none.

#include "zm_ide/property_editors/zm_font_value.h"
#include "zm_ide/property_editors/zm_popup_combo_box.h"

#include <QFont>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class ZMFont2EditorControlDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ZMFont2EditorControlDialog(QWidget* parent = nullptr);

    void SetValue(const QString& text);
    QString GetValue() const;

    QListWidget* SizeList() const { return m_pSizes; }
    QCheckBox* BoldBox() const { return m_pBold; }
    QCheckBox* ItalicBox() const { return m_pItalic; }
    QCheckBox* UnderlineBox() const { return m_pUnderline; }
    QPushButton* ApplyButton() const { return m_pApply; }

signals:
    void onCommitAndClose();
    void notCommitAndClose();

public slots:
    void on_listWidgetFont_currentTextChanged(const QString& text);
    void on_listWidgetSize_currentTextChanged(const QString& text);
    void on_checkBoxBold_stateChanged(int state);
    void on_checkBoxItalic_stateChanged(int state);
    void on_checkBoxUnderlined_stateChanged(int state);
    void on_pushButtonApply_clicked();
    void on_pushButtonCancel_clicked();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void refresh();

    QListWidget* m_pFonts = nullptr;
    QListWidget* m_pSizes = nullptr;
    QLabel* m_pFontLabel = nullptr;
    QLabel* m_pSizeLabel = nullptr;
    QCheckBox* m_pBold = nullptr;
    QCheckBox* m_pItalic = nullptr;
    QCheckBox* m_pUnderline = nullptr;
    QLabel* m_pPreview = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pCancel = nullptr;
    QFont m_Font;
    zm_ide::FontValue m_Value;
    // The text given, and whether its size could be read.
    QString m_sGiven;
    bool m_bSizeKnown = false;
};

class ZMFont2EditorControlComboBox : public ZMPopupPanelComboBox
{
    Q_OBJECT

public:
    explicit ZMFont2EditorControlComboBox(QWidget* parent = nullptr);

    void SetValue(const QString& value) { SetCurrentValue(value); }
    QString GetValue() const { return CurrentValue(); }
    ZMFont2EditorControlDialog* Dialog() const;

public slots:
    void oldFontAndCloseSlot() { OnSetOldValueAndClose(); }
    void newFontAndCloseSlot() { OnSetNewValueAndClose(); }

protected:
    QWidget* createPanel(QWidget* parent) override;
    void setPanelValue(QWidget* panel, const QString& value) override;
    QString panelValue(QWidget* panel) override;
};

class ZMFont2EditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMFont2EditorControl(QWidget* parent = nullptr);

    void SetValue(const QString& value);
    QString GetValue() const;
    ZMFont2EditorControlComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    ZMFont2EditorControlComboBox* m_pComboBox = nullptr;
};
