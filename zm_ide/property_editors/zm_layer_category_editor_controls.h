#pragma once

// Value editors whose lists come from the open project: the layer of a screen item (value: the
// layer number, "0" for none) and the message category (value: the category's id).
//
// Ownership: children of their Qt parent. Thread: GUI thread only. Errors: none; a value the
// list lacks (a layer switched off, a category id the categories file does not know) is listed
// in its place and made current.

#include <QWidget>

class ZMComboBox;

class ZMLayerEditorControl : public QWidget
{
    Q_OBJECT

public:
    // empty: the text of the "no layer" entry. inUseOnly: lists only the layers switched on for
    // the screen being edited (the configuration container's screen), and the layer SetValue
    // gives when that one is switched off, so that the editor left unchanged keeps it.
    ZMLayerEditorControl(const QString& empty, bool inUseOnly, QWidget* parent);

    void SetValue(const QString& text);
    QString GetValue() const;
    ZMComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    // The entry of a layer from 1 to 12 that the list lacks, put in its place; -1 for another text.
    int addUnlisted(const QString& text);

    ZMComboBox* m_pComboBox = nullptr;
};

class ZMCategoryEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMCategoryEditorControl(QWidget* parent = nullptr);

    void SetValue(const QString& id);
    QString GetValue() const;
    ZMComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    ZMComboBox* m_pComboBox = nullptr;
};
