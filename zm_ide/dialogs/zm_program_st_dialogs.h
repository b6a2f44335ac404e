#pragma once

// The ST editor's go-to, search and replace dialogs. They collect a line number, or a search
// text with its options and the engineer's button presses, and hand them on as signals; the ST
// editor does the search. The last search text passes from one dialog to the next for the life
// of the process; the replace text is kept in the settings store under "ReplaceText".
//
// Ownership: the caller owns each dialog; the forms' widgets are their children.
// Thread: GUI thread only.
// Errors: none; the go-to dialog stays open on a field that is not a number.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ZMLineEdit;

class ZMProgramSTFindStrKeeper
{
public:
    static QString m_FindStr;
};

class ZMProgramSTGoToDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    ZMProgramSTGoToDialog(QWidget* parent, QWidget* caption);
    ~ZMProgramSTGoToDialog() override;

    int GetLineNumber() const { return m_nLine; }
    ZMLineEdit* LineEdit() const { return m_pleText; }

public slots:
    void on_pbCancel_clicked();
    void on_pbOK_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    int m_nLine = 0;
    QLabel* m_plbStringNumber = nullptr;
    ZMLineEdit* m_pleText = nullptr;
    QPushButton* m_ppbOK = nullptr;
    QPushButton* m_ppbCancel = nullptr;
};

// The find text, the search area and the options shared by the search and replace dialogs.
class ZMProgramSTFindForm
{
public:
    unsigned short GetFlags() const;
    void BuildFind(QWidget* dialog, QVBoxLayout* layout, QLineEdit** replace);
    void RetranslateFind(const char* context);
    static void TakeFindText(const QString& text);

    QLabel* m_plbFind = nullptr;
    ZMLineEdit* m_pleFindText = nullptr;
    QLabel* m_plbReplaceBy = nullptr;
    QLabel* m_plbSearchArea = nullptr;
    QComboBox* m_pcbSearchArea = nullptr;
    QGroupBox* m_pgbSearchOptions = nullptr;
    QCheckBox* m_pcbCaseSensetive = nullptr;
    QCheckBox* m_pcbWholeWord = nullptr;
    QCheckBox* m_pcbSearchBack = nullptr;
};

class ZMProgramSTSearchDialog : public QDialog,
                                public ZMDialog,
                                public ZMProgramSTFindStrKeeper,
                                public ZMProgramSTFindForm
{
    Q_OBJECT
public:
    ZMProgramSTSearchDialog(QWidget* parent, QWidget* caption);
    ZMProgramSTSearchDialog(const QString& text, QWidget* parent, QWidget* caption);
    ~ZMProgramSTSearchDialog() override;

    void Show(const QString& text);

signals:
    void onSearch(unsigned short flags, QString text);
    void onBookmark(unsigned short flags, QString text);
    void onShow();
    void onHide();
    void onActivate();
    void onDeactivate();

public slots:
    void on_pbFindNext_clicked();
    void on_pbBookmarks_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build(QWidget* caption);
    void retranslate();

    QPushButton* m_ppbFindNext = nullptr;
    QPushButton* m_ppbBookmarks = nullptr;
};

class ZMProgramSTReplaceDialog : public QDialog,
                                 public ZMDialog,
                                 public ZMProgramSTFindStrKeeper,
                                 public ZMProgramSTFindForm
{
    Q_OBJECT
public:
    ZMProgramSTReplaceDialog(QWidget* parent, QWidget* caption);
    ZMProgramSTReplaceDialog(const QString& text, QWidget* parent, QWidget* caption);
    ~ZMProgramSTReplaceDialog() override;

    void Show(const QString& text);
    void Load() override;
    void Save() override;
    QLineEdit* ReplaceEdit() const { return m_pleReplaceText; }

signals:
    void onSearch(unsigned short flags, QString text);
    void onReplace(unsigned short flags, QString findText, QString replaceText);
    void onReplaceAll(unsigned short flags, QString findText, QString replaceText);
    void onReplaceAndFindNext(unsigned short flags, QString findText, QString replaceText);
    void onShow();
    void onHide();
    void onActivate();
    void onDeactivate();

public slots:
    void on_pbFindNext_clicked();
    void on_pbReplace_clicked();
    void on_pbReplaceAll_clicked();
    void on_pbReplaceAndFindNext_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build(QWidget* caption);
    void retranslate();

    QString m_ReplaceText;
    QLineEdit* m_pleReplaceText = nullptr;
    QPushButton* m_ppbFindNext = nullptr;
    QPushButton* m_ppbReplace = nullptr;
    QPushButton* m_ppbReplaceAll = nullptr;
    QPushButton* m_ppbReplaceAndFindNext = nullptr;
};
