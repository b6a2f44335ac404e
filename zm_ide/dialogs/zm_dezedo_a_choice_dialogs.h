#pragma once

// Two near-twin dialogs name a fire-alarm screen element and let an FBD block choose one by that
// name: ZMNotifierChoiceDialog for the light annunciator of library id 22 (its device name) and
// ZMButtonChoiceDialog for the customizable button of library id 23 (its tooltip). The
// candidates are the elements of that id and settings class exactly two levels below the screens
// root.
//
// Name mode (an element just placed): OK is enabled for a non-empty name no candidate bears, and
// writes it into the element's settings; a taken name shows a red label. Choice mode (an FBD
// block): the candidates' names are listed, and OK returns the ids of every candidate bearing the
// chosen one. Both share the window rectangle key "ZMNOTIFIERC"; a 200 ms timer re-checks.
//
// Ownership: the caller owns the dialog; the element and its settings outlive it.
// Thread: GUI thread.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class ZMNotifierDetectorSettings;
class ZMPushButtonSettings_CustomizableButtonDezedo;
class ZMScreenBaseGraphicsItemElement;

class ZMFireAlarmChoiceDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    // What tells the twins apart.
    struct Kind
    {
        const char* objectName;
        QString selectCaption;
        QString nameCaption;
        // The candidate's name; nothing when the element is no candidate.
        std::function<bool(ZMScreenBaseGraphicsItemElement&, QString&)> name;
    };

    ~ZMFireAlarmChoiceDialog() override;

    // The ids of the chosen elements, in walk order; empty in name mode.
    QStringList GetIPID() const { return m_lIds; }

public slots:
    void OnUpdateTimer();

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

protected:
    // Name mode when write is set, choice mode otherwise.
    ZMFireAlarmChoiceDialog(Kind kind, std::function<void(const QString&)> write, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    // Every candidate with its name, in walk order.
    template <class F> void forEachCandidate(F f) const;
    bool validateNameAddress(QLineEdit* edit, QVBoxLayout* layout);

    Kind m_Kind;
    std::function<void(const QString&)> m_fWrite;
    QStringList m_lIds;
    QComboBox* m_pNames = nullptr;
    QLabel* m_pNamesLabel = nullptr;
    QLineEdit* m_pName = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QVBoxLayout* m_pNameLayout = nullptr;
    QPushButton* m_pOK = nullptr;
    QTimer* m_pTimer = nullptr;
};

class ZMNotifierChoiceDialog : public ZMFireAlarmChoiceDialog
{
    Q_OBJECT
public:
    ZMNotifierChoiceDialog(ZMNotifierDetectorSettings& settings,
                           ZMScreenBaseGraphicsItemElement* element, QWidget* parent);
    explicit ZMNotifierChoiceDialog(QWidget* parent);

    // The name-mode dialog for a placed light annunciator of id 22; null for any other element.
    static std::unique_ptr<QDialog> ForElement(ZMScreenBaseGraphicsItemElement& element,
                                               QWidget* parent);

private:
    static Kind kind();
};

class ZMButtonChoiceDialog : public ZMFireAlarmChoiceDialog
{
    Q_OBJECT
public:
    ZMButtonChoiceDialog(ZMPushButtonSettings_CustomizableButtonDezedo& settings,
                         ZMScreenBaseGraphicsItemElement* element, QWidget* parent);
    explicit ZMButtonChoiceDialog(QWidget* parent);

    // The name-mode dialog for a placed customizable button; null for any other element.
    static std::unique_ptr<QDialog> ForElement(ZMScreenBaseGraphicsItemElement& element,
                                               QWidget* parent);

private:
    static Kind kind();
};
