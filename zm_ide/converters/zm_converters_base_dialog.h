#pragma once

// The converter dialog: edits the converter parameter text "%1;%2;%3;%4;%5;%6" of one link. The
// caller runs it with exec() and, after Accepted, reads GetParams() and stores the text in the
// link with its own undo record. The dialog decodes the text into a tuple it owns, embeds the
// converter editor on it, offers the decimal, hexadecimal and binary codings for the tables, and
// copies the whole converter to the clipboard or pastes one of the same result kind and a
// compatible source (the pasted converter keeps this link's source dimension).
//
// Clipboard: one format per result kind ("..._value" text results, "..._color" colour results,
// "..._another" value results), the parameter text in UTF-8.
//
// Ownership: owns its tuple, form and editor. Thread: GUI thread only.
// Errors: an incompatible paste, and a cell edit the tables refuse, are reported in a message box
// (through the replaceable runner) and change nothing. The only change the dialog makes to the
// project is the modified mark after a paste.

#include "zm_common/values/zm_converters_helper.h"
#include "kit/zm_dialog.h"

#include <QDialog>
#include <QList>

#include <functional>

class QAction;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class ZMConvertersBaseWidget;
class ZMToolButton;

extern const QString ZM_ADDITIONAL_CLIPBOARD_DATA_VALUE;
extern const QString ZM_ADDITIONAL_CLIPBOARD_DATA_COLOR;
extern const QString ZM_ADDITIONAL_CLIPBOARD_DATA_ANOTHER;

class ZMConvertersBaseDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMConvertersBaseDialog(const QString& title, const QString& params, QWidget* parent);
    ~ZMConvertersBaseDialog() override;

    QString GetParams() const { return m_sResult; }

    void Load() override;
    void Save() override;

    // The clipboard format of converters with this output dimension.
    static QString ClipboardFormat(CZMDataDimension output);
    // The name the title gives a dimension ("BIT" ... "COLOR", "UNKNOWN").
    static QString DimensionName(CZMDataDimension dimension);

    // How the dialog shows an error (caption, text); the default is a critical message box.
    // Tests install a recorder; an empty function restores the default.
    using MessageRunner = std::function<void(const QString& title, const QString& text)>;
    static void SetMessageRunner(MessageRunner runner);
    // Says why a cell edit was not taken, in a warning box shown once the edit has ended (through
    // the runner when one is installed).
    static void TellRefusal(const QString& why);

    // For tests and callers' checks.
    ZMConvertersBaseWidget* BaseWidget() const { return m_baseWidget; }
    const paramsTuple_t& Tuple() const { return m_Tuple; }
    QAction* CopyAction() const { return m_pCopy; }
    QAction* PasteAction() const { return m_pPaste; }

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void OnTBCodingClicked(bool checked);
    void OnAdditionalButtonClicked(bool checked);
    void OnAboutToShowAdditionalMenu();
    void OnAdditionalMenuAction();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void ReleaseAll();
    void InitCodingButtons();
    void BlockTBSignals(bool block);
    void copyToClipboard();
    void pasteFromClipboard();
    void retranslate();

    QString m_sParams;
    paramsTuple_t m_Tuple;
    ZMConvertersBaseWidget* m_baseWidget = nullptr;
    QList<ZMToolButton*> m_CodingButtons;
    CZMDataCoding m_Coding = zmdcDec;
    QAction* m_pCopy = nullptr;
    QAction* m_pPaste = nullptr;
    QString m_sResult;
    QHBoxLayout* m_pBaseLayout = nullptr;
    QToolButton* m_pAdditional = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};
