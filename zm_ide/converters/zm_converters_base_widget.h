#pragma once

// The converter editor: the eleven processing kinds as radio buttons beside the page of the
// chosen kind, whose tables edit the owner's parameter tuple in place. Choosing a kind keeps a
// copy of the tuple under the kind being left, so going back to a kind brings back what was
// entered there; a kind shown for the first time starts from its defaults. The converter dialog
// and the filter editor embed it.
//
// Ownership: owns its pages (and through them the models and delegates); holds the owner's tuple
// by reference, which must outlive it. The project pointer is only kept.
// Thread: GUI thread only. Errors: none shown; a kind outside 0 to 10 shows the page without an
// algorithm and no button checked.

#include "zm_common/values/zm_converters_helper.h"

#include <QList>
#include <QMap>
#include <QWidget>

class IStackedWidgetInterface;
class QSplitter;
class QStackedWidget;
class ZMCore;
class ZMRadioButton;

class ZMConvertersBaseWidget : public QWidget
{
    Q_OBJECT

public:
    ZMConvertersBaseWidget(QString params, paramsTuple_t& tuple, QWidget* parent);

    void SetCore(ZMCore* core) { m_pCore = core; }
    void SetCurrentCoding(CZMDataCoding coding);
    void UpdateCoding(CZMDataCoding coding);
    void ResetModel();
    void ReleaseAll();
    CZMDataDimension GetCurrentType() const { return std::get<0>(m_Tuple); }
    ZMProcessing GetCurrentAlgoritmType() const { return std::get<2>(m_Tuple); }

    // The splitter sizes under key + "S0" and key + "S1" of the program's settings store.
    void Load(const QString& key);
    void Save(const QString& key);

    // For tests and the owner's checks: the kind's radio button, the page shown and its index.
    ZMRadioButton* RadioButton(int kind) const { return m_RadioButtons.value(kind); }
    QWidget* CurrentPage() const;
    int CurrentPageIndex() const;
    QWidget* Page(int index) const;

private slots:
    void OnRBClicked(bool checked);

private:
    void buildForm();
    void InitStackedWidget();
    void InitParameters();
    void SetParameters(CZMDataDimension dimension, const ZMProcessing& processing, bool reset);
    void BlockRBSignals(bool block);
    void checkOnly(int kind);
    IStackedWidgetInterface* pageInterface(int index) const;

    QList<ZMRadioButton*> m_RadioButtons;
    QString m_sParams;
    ZMCore* m_pCore = nullptr;
    paramsTuple_t& m_Tuple;
    ZMProcessing m_CurrentKind = ZMProcessing::No;
    CZMDataCoding m_Coding = zmdcDec;
    QMap<ZMProcessing, paramsTuple_t> m_Cache;
    QSplitter* m_pSplitter = nullptr;
    QStackedWidget* m_pStacked = nullptr;
};
