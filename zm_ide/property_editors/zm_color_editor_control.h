#pragma once

// The colour value editor: a combo box whose face shows the colour and whose drop-down is the
// colour palette. The value is the colour text ("#AARRGGBB" once a colour was taken; what was
// given, unchanged, until then). Taking a colour in the palette (Return, wherever the mouse is, a
// double-click, "Apply") ends the edit with that colour; the palette closed any other way (a
// click elsewhere) keeps the colour given. While the palette is open, Escape anywhere in the
// program closes it, keeps the colour given and ends the edit; otherwise Escape is left alone.
//
// Ownership: a child of its Qt parent; the open palette belongs to the combo box.
// Thread: GUI thread only. Errors: none; the text is neither parsed nor checked.

#include <QComboBox>
#include <QPointer>
#include <QWidget>

class ZMColorEditorControlPalette;

class ZMColorEditorControlComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZMColorEditorControlComboBox(QWidget* parent = nullptr);
    ~ZMColorEditorControlComboBox() override;

    // With open, the drop-down opens by itself 100 ms later.
    void SetValue(const QString& value, bool open);
    QString GetValue() const { return m_sValue; }
    ZMColorEditorControlPalette* Palette() const { return m_pPalette; }

    void showPopup() override;
    void hidePopup() override;
    void UpdatePopup();

signals:
    void onCommitAndClose();

public slots:
    void slotPressButton();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFace();

    ZMColorEditorControlPalette* m_pPalette = nullptr;
    QString m_sValue;
    QString m_sOldValue;
    // The palette is closing because a colour was taken in it.
    bool m_bTaking = false;
};

class ZMColorEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMColorEditorControl(QWidget* parent = nullptr);

    void SetValue(const QString& value, bool open);
    QString GetValue() const;
    ZMColorEditorControlComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    ZMColorEditorControlComboBox* m_pComboBox = nullptr;
};
