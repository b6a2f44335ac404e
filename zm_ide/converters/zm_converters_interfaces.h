#pragma once

// What the converter pages, table models and cell delegates share: the page interface the base
// widget drives, the row operations a list table offers its page, and the two mix-ins that carry
// the page's number coding (decimal, hexadecimal, binary) into every model and delegate.
//
// Ownership: models and delegates belong to their page (Qt parent); they hold the base widget's
// parameter tuple by reference and never outlive it.
// Thread: GUI thread only. Errors: none; wrong calls by the program itself are asserted.

#include "zm_common/values/qzm_data.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class QItemSelectionModel;

// A page of the converter base widget's stacked widget.
class IStackedWidgetInterface
{
public:
    virtual void ReleaseAll() = 0;
    virtual void SetModel(QAbstractListModel* model, QAbstractItemDelegate* delegate) = 0;
    virtual void SetDefaultModel(QAbstractListModel* model, QAbstractItemDelegate* delegate) = 0;
    virtual void InitEncoding(CZMDataCoding coding) = 0;
    virtual void UpdateEncoding(CZMDataCoding coding) = 0;
    virtual void ResetModel() = 0;

protected:
    ~IStackedWidgetInterface() = default;
};

struct ConvertersSelectionInfo
{
    bool selected = false;      // at least one whole row is selected
    bool firstSelected = false; // row 0 is among them
    bool lastSelected = false;  // the last row is among them
};

// The row operations of a converter table.
class IConvertersBaseModelInterface
{
public:
    virtual void SetSelectionModel(QItemSelectionModel* selectionModel) = 0;
    virtual bool isSelected() { return false; }
    virtual ConvertersSelectionInfo GetSelectionInfo() { return {}; }
    virtual void Add() {}
    virtual void Delete() {}
    virtual void Up() {}
    virtual void Down() {}

protected:
    ~IConvertersBaseModelInterface() = default;
};

class IConvertersCodingInterface
{
public:
    virtual void UpdateEncoding(CZMDataCoding coding) = 0;
    virtual void ResetModel() = 0;

protected:
    ~IConvertersCodingInterface() = default;
};

class ZMConvertersCodingModel : public QAbstractListModel, public IConvertersCodingInterface
{
    Q_OBJECT

public:
    explicit ZMConvertersCodingModel(QObject* parent) : QAbstractListModel(parent) {}

    // A new coding resets the model, so every view shows all cells again; an equal one does not.
    void UpdateEncoding(CZMDataCoding coding) override;
    void ResetModel() override;

protected:
    CZMDataCoding m_Coding = zmdcDec;
};

class ZMConvertersCodingDelegate : public QStyledItemDelegate, public IConvertersCodingInterface
{
    Q_OBJECT

public:
    explicit ZMConvertersCodingDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // Editors made later use the coding.
    void UpdateEncoding(CZMDataCoding coding) override { m_Coding = coding; }
    void ResetModel() override {}

protected:
    CZMDataCoding m_Coding = zmdcDec;
};
