#pragma once

// The editor tab of a filter: its input and output data types, the conversion itself on an
// embedded converter page that edits the editor's parameter tuple in place, where the filter
// applies, and the number coding (decimal, hexadecimal, binary) in which the page shows values.
// The coding is the program's, shared by every filter editor and kept with the program settings.
//
// While the tab is shown, a 200 ms timer writes the tuple back into the filter's text when it
// differs from the stored one and marks the project modified; the usage is stored at once. The
// splitter of the converter page keeps its sizes under "ZMFEW" in the program's settings store.
// A stored filter text that is not a converter text (a damaged project) opens as the filter
// default, and is replaced only when the engineer changes something.
//
// Ownership: the form, the converter page and the actions belong to the editor; the filter and
// the project are not owned.
// Thread: GUI thread only.
// Errors: none shown; a wrong element kind is an assertion.

#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "zm_common/values/zm_converters_helper.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QTimer;
class ZMConvertersBaseWidget;
class ZMCoreFilterElement;

class ZMFilterEditorWidget : public ZMAbstractEditor
{
    Q_OBJECT

public:
    ZMFilterEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void SetCore(ZMCore* core) override;
    ZMCoreBaseElement* GetEditorElement() const override;
    void ReleaseAll() override;
    void UpdateProperties() override {}
    void Repaint() override {}
    void Init(const QVariant&) override {}
    void Update(const QVariant&) override {}

    void Load();
    void Save();
    void InitEncodingButtons();
    void UpdateEncodingButtons();

    // The controls, for the tests.
    QComboBox* InputBox() const { return m_pInput; }
    QComboBox* OutputBox() const { return m_pOutput; }
    QComboBox* UsageBox() const { return m_pUsage; }
    QAction* CodingAction(int coding) const;
    bool IsWriting() const { return m_pWriteTimer != nullptr; }

public slots:
    void OnSetEncoding();
    void OnUpdateTimer() override;
    void OnInputDimensionChanged(int index);
    void OnOutputDimensionChanged(int index);
    void OnUsageChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslateUi();
    void writePending();
    void killWriteTimer();

    ZMCoreFilterElement* m_pElement;
    ZMConvertersBaseWidget* m_baseWidget = nullptr;
    bool m_bRelease = false;
    paramsTuple_t m_Tuple;
    QString m_sLastText;
    QTimer* m_pWriteTimer = nullptr;
    QAction* m_pDec = nullptr;
    QAction* m_pHex = nullptr;
    QAction* m_pBin = nullptr;
    QComboBox* m_pInput = nullptr;
    QComboBox* m_pOutput = nullptr;
    QComboBox* m_pUsage = nullptr;
    QGroupBox* m_pInputOutput = nullptr;
    QGroupBox* m_pParameters = nullptr;
    QGroupBox* m_pUsageBox = nullptr;
    QLabel* m_pInputLabel = nullptr;
    QLabel* m_pOutputLabel = nullptr;
    QLabel* m_pUsageLabel = nullptr;
    class QVBoxLayout* m_pPageLayout = nullptr;
    class QHBoxLayout* m_pToolBarRow = nullptr;
};
