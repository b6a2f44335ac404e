#pragma once

// Value editors of a long text and of a password, each with a "..." button that opens a modal
// dialog for the whole value; accepting the dialog takes its text and ends the edit.
//
// The long-text editor keeps the text as it is, line breaks included. It starts with its whole
// text selected when the program option "Highlight text when receiving focus" is on, and always
// when the double-click that opened it ends in it. The password editor keeps the password in a
// member and shows one "*" per character unless its reveal button is on; it writes the password
// nowhere else.
//
// Ownership: children of their Qt parent; a dialog lives for one click of "...".
// Thread: GUI thread only. Errors: none; a cancelled dialog changes nothing and ends nothing.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

class ZMLongTextEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMLongTextEditorControl(QWidget* parent = nullptr);

    void SetValue(const QString& text);
    QString GetValue() const;
    bool DialogOpened() const { return m_bDialogOpened; }
    void SetVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy);
    void SetHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy);

signals:
    void onCommitAndClose();

public slots:
    void on_tbDeleteText_clicked();
    virtual void on_tbOpenDialog_clicked();

protected:
    void setDialogOpened(bool opened) { m_bDialogOpened = opened; }
    // The program option "Highlight text when receiving focus" leaves this editor's text as it is.
    void ignoreHighlightOption() { m_bFollowsHighlightOption = false; }

private:
    QPlainTextEdit* m_pText = nullptr;
    QToolButton* m_pDelete = nullptr;
    QToolButton* m_pOpen = nullptr;
    bool m_bDialogOpened = false;
    // The double-click that opened the editor selected the whole text.
    bool m_bWholeText = false;
    bool m_bFollowsHighlightOption = true;
    // The deferred selection was made, by its own step or ahead of the first key.
    bool m_bSelectionMade = false;
};

// The value editor of a picture file's path: the long-text field and its clear button, and a
// "..." button that picks an image file in a file dialog. A picked file is stored relative to
// the program directory ("./pictures/a.png", "../other/a.png") and ends the edit; typing or
// clearing does not. It opens with the cursor at the end of the path; the program option that
// selects a long text on opening does not reach it.
class ZMImagePathEditorControl : public ZMLongTextEditorControl
{
    Q_OBJECT

public:
    explicit ZMImagePathEditorControl(QWidget* parent = nullptr);

    // The file dialog starts in the folder the environment variable name holds, when it is set.
    void SetKey(const QString& name);
    // path relative to the program directory (the directory itself compared case-sensitively).
    static QString reNamePath(const QString& path);
    static QString reNamePath(const QString& path, const QString& programDir);

    // The file dialog: given the caption, the start folder and the filter, the chosen file or
    // an empty text. The standard open-file dialog by default; tests install their own.
    using FileChooser_t =
        std::function<QString(const QString& caption, const QString& dir, const QString& filter)>;
    static void SetFileChooser(FileChooser_t chooser);

public slots:
    void on_tbOpenDialog_clicked() override;

private:
    QString m_sStartDir;
};

class ZMLongTextEditorControlDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMLongTextEditorControlDialog(const QString& title, const QString& prompt, QWidget* parent);
    ZMLongTextEditorControlDialog(const QString& title, QWidget* parent);

    void SetValue(const QString& text);
    QString GetValue() const;

public slots:
    void on_pBApply_clicked();
    void on_pBCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextEdit* m_pText = nullptr;
};

class ZMPasswordEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMPasswordEditorControl(QWidget* parent = nullptr);

    void SetValue(const QString& password);
    QString GetValue() const { return m_sPassword; }

signals:
    void onCommitAndClose();

public slots:
    void on_tbDeleteText_clicked();
    void on_tbOpenDialog_clicked();

private:
    QLineEdit* m_pField = nullptr;
    QString m_sPassword;
    bool m_bPlain = false;
};

class ZMPasswordEditorControlDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    // caption may be null; given one, the dialog is frameless and shows it at the top.
    ZMPasswordEditorControlDialog(QWidget* parent, QWidget* caption);

    void SetValue(const QString& password);
    QString GetValue() const;

public slots:
    void on_pBApply_clicked();
    void on_pBCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_pField = nullptr;
};
