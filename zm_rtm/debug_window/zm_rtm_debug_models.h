#pragma once

// The read-only tree models of the debug window's four tabs. Each mirrors one root list of the
// open project; a row's children get nodes only when the row is first expanded, and cells are
// computed when the view asks, so values are the running cycle's latest.
//
// Ownership: a model belongs to its tab (parent object); elements are only pointed at.
// Thread: GUI thread only. Values are read through getData under each element's own lock; names,
// settings and children are read without locks (the runtime tree does not change while open).
// Errors: a null project or a row without element is a programming error (ZM_ASSERT).

#include "zm_common/values/qzm_data.h"

#include <QAbstractItemModel>
#include <QVariant>

#include <vector>

class ZMCore;
class ZMCoreBaseElement;

// "BIT" … "LREAL", "STRING", "COLOR"; empty for any other number. Not translated.
QString ZMDataDimensionToStr(CZMDataDimension dimension);

// What the four models share; each derived model is its root list, its child rule and its cells.
class ZMRTMDebugTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct NodeInfo
    {
        int type = 0;
        QVariant element; // ZMCoreBaseElement*
        std::vector<NodeInfo> children;
        NodeInfo* parent = nullptr;
        qint64 id = -1;
        bool fetched = false;
        bool operator==(const NodeInfo& other) const;
    };

    void SetCore(ZMCore* core);
    void Update();
    CZMDataCoding DataCoding() const { return m_eCoding; }
    void SetDataCoding(CZMDataCoding coding) { m_eCoding = coding; }
    int findRow(const NodeInfo* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row's element for a valid index, else null.
    ZMCoreBaseElement* ElementAt(const QModelIndex& index) const;

protected:
    using Titles = std::vector<const char*>;
    ZMRTMDebugTreeModel(QObject* parent, Titles titles);

    virtual const QList<QSharedPointer<ZMCoreBaseElement>>* RootList(ZMCore* core) const = 0;
    virtual bool ChildGetsRow(const ZMCoreBaseElement& parent,
                              const ZMCoreBaseElement& child) const;
    // The cell of a column for the display, decoration or tool-tip role.
    virtual QVariant Cell(ZMCoreBaseElement& element, int column, int role) const = 0;

    // Texts shared by the cells.
    QString DimensionText(ZMCoreBaseElement& element) const;
    QString ValueText(ZMCoreBaseElement& element) const;
    QString NumberText(double number) const; // a DINT in the coding
    static QString DirectionText(int direction);

private:
    NodeInfo* nodeOf(const QModelIndex& index) const;
    const std::vector<NodeInfo>& siblingsOf(const NodeInfo* node) const;
    std::vector<ZMCoreBaseElement*> childRows(const ZMCoreBaseElement& element) const;

    ZMCore* m_pZMCore = nullptr;
    CZMDataCoding m_eCoding = zmdcDec;
    std::vector<NodeInfo> m_lRoots;
    Titles m_lTitles;
};

// The drivers' tree. The first cell of a tag, register or status element carries its state as
// its picture and tool tip: under manual control, or without a value from the device (its last
// read failed or there was none yet; IZMCoreDatableElement::valueUnreliable), or read well.
class ZMRTMDebugDriversWidgetModel : public ZMRTMDebugTreeModel
{
    Q_OBJECT
public:
    explicit ZMRTMDebugDriversWidgetModel(QObject* parent);
    ZMCoreBaseElement* getSelectedElement(const QModelIndex& index) const
    {
        return ElementAt(index);
    }

protected:
    const QList<QSharedPointer<ZMCoreBaseElement>>* RootList(ZMCore* core) const override;
    QVariant Cell(ZMCoreBaseElement& element, int column, int role) const override;
};

class ZMRTMDebugScreensWidgetModel : public ZMRTMDebugTreeModel
{
    Q_OBJECT
public:
    explicit ZMRTMDebugScreensWidgetModel(QObject* parent);
    ZMCoreBaseElement* Get(const QModelIndex& index) const;

protected:
    const QList<QSharedPointer<ZMCoreBaseElement>>* RootList(ZMCore* core) const override;
    bool ChildGetsRow(const ZMCoreBaseElement& parent,
                      const ZMCoreBaseElement& child) const override;
    QVariant Cell(ZMCoreBaseElement& element, int column, int role) const override;
};

class ZMRTMDebugVariablesWidgetModel : public ZMRTMDebugTreeModel
{
    Q_OBJECT
public:
    explicit ZMRTMDebugVariablesWidgetModel(QObject* parent);
    ZMCoreBaseElement* Get(const QModelIndex& index) const;

protected:
    const QList<QSharedPointer<ZMCoreBaseElement>>* RootList(ZMCore* core) const override;
    QVariant Cell(ZMCoreBaseElement& element, int column, int role) const override;
};

class ZMRTMDebugProgramsWidgetModel : public ZMRTMDebugTreeModel
{
    Q_OBJECT
public:
    explicit ZMRTMDebugProgramsWidgetModel(QObject* parent);
    ZMCoreBaseElement* Get(const QModelIndex& index) const;

protected:
    const QList<QSharedPointer<ZMCoreBaseElement>>* RootList(ZMCore* core) const override;
    bool ChildGetsRow(const ZMCoreBaseElement& parent,
                      const ZMCoreBaseElement& child) const override;
    QVariant Cell(ZMCoreBaseElement& element, int column, int role) const override;
};
