#pragma once

// The small modal dialogs through which the table editors ask for one value:
// - ZMEditTextValueDialog: a name template for the selected rows, prefilled from the first
//   selected row's name (up to its last "_") followed by "%.3d(0,1)"; Reset puts
//   "?????_%.1d(0,1)". The rectangle is kept under the caller's key.
// - ZMEditTextNoFormatValueDialog: one free text, starting empty; caller's key.
// - ZMEditValueDialog: one entry of a list of texts, entries whose flag is false shown grey and
//   not selectable; "ZMEVD".
// - ZMEnterIndexDialog: a position between 1 and a count; m_Index is that position - 1; "ZMEID".
// OK stores the rectangle, takes the result and accepts; Cancel and closing the window store the
// rectangle and reject. The dialogs check nothing: the callers decide what a result means.
//
// Ownership: children of their parent, run once with exec(). Thread: GUI thread only.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPair>

class QAbstractItemModel;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class ZMLineEdit;
class ZMSpinBox;

// The OK and Cancel row and the line above it that the four dialogs share.
// Cancel and closing the window store the rectangle under the dialog's key and reject.
class ZMValueDialogBase : public QDialog, public ZMDialog
{
    Q_OBJECT

public slots:
    void on_pbCancel_clicked();

protected:
    ZMValueDialogBase(QWidget* parent, const QString& key);
    void closeEvent(QCloseEvent* event) override;
    // Adds the sunken line and the button row at the bottom of layout.
    void addButtons(QBoxLayout* layout, bool gap);

    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};

class ZMEditTextValueDialog : public ZMValueDialogBase
{
    Q_OBJECT

public:
    static const QString sDefault;

    ZMEditTextValueDialog(QList<QModelIndex> indexes, QAbstractItemModel* model, const QString& key,
                          const QString& title, const QString& caption, QWidget* parent = nullptr);

    QString GetValue() const { return m_sValue; }
    void Load() override;
    void Save() override { ZMDialog::Save(); }

public slots:
    void on_pbOK_clicked();
    void on_pbReset_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QList<QModelIndex> m_lIndexes;
    QLabel* m_pTitle = nullptr;
    ZMLineEdit* m_pText = nullptr;
    QPushButton* m_pReset = nullptr;
    QString m_sValue;
};

class ZMEditTextNoFormatValueDialog : public ZMValueDialogBase
{
    Q_OBJECT

public:
    ZMEditTextNoFormatValueDialog(const QString& key, const QString& title, const QString& caption,
                                  QWidget* parent = nullptr);

    QString GetValue() const { return m_sValue; }
    void Load() override { ZMDialog::Load(); }
    void Save() override { ZMDialog::Save(); }

public slots:
    void on_pbOK_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_pTitle = nullptr;
    ZMLineEdit* m_pText = nullptr;
    QString m_sValue;
};

class ZMEditValueDialog : public ZMValueDialogBase
{
    Q_OBJECT

public:
    ZMEditValueDialog(const QString& title, const QString& caption, const int& index,
                      QList<QPair<QString, bool>>& items, QWidget* parent = nullptr,
                      QWidget* captionWidget = nullptr);

    int GetValue() const { return m_iValue; }
    QString GetValueString() const { return m_sValue; }

public slots:
    void on_pbOK_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_pTitle = nullptr;
    QComboBox* m_pValues = nullptr;
    int m_iValue = -1;
    QString m_sValue;
};

class ZMEnterIndexDialog : public ZMValueDialogBase
{
    Q_OBJECT

public:
    ZMEnterIndexDialog(long index, long count, QWidget* parent = nullptr,
                       QWidget* captionWidget = nullptr);

    qint64 m_Index = 0;

public slots:
    void on_pbOK_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_pLabel = nullptr;
    ZMSpinBox* m_pIndex = nullptr;
};
