#pragma once

// The FBD block palette: one tree with the built-in blocks grouped by category and the blocks of
// every FBD block library of the program folder. A block row shows a small drawn picture of the
// block and "<caption> - name"; over the picture the row's tool tip is the block's description.
// Pressing the left button on a block and moving the start-drag distance asks the open FBD editor
// to begin placing the block pressed (onBeginBlockMove with its class id and library name, once a
// press).
// Without a project only the text "No diagram selected" shows.
//
// Block libraries are found by their export "GetZMLibDescription", read from the file without
// loading it; only such files are loaded to describe themselves, and closed again.
//
// Ownership: the tree owns its rows; project and owner are borrowed.
// Thread: GUI thread only. Errors: libraries that cannot be read are left out silently.

#include "core/elements/izm_program_fbd_editor.h"
#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/widgets/zm_pressed_row_drag.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstddef>

class QLabel;
class ZMCore;
class ZMCoreBaseElement;

// What a palette row stands for: a group (ClassID is the built-in category, -1 for a library) or
// a block of a library.
struct ZMFBDBlockConfig
{
    ZMBlockConfigTupleID ID = 0;
    QString LibName;
    QString LinuxLibName;
    QString LibPath;
    std::size_t ClassID = 0;
    QString Caption;
    Zm::uint32_t Inputs = 0;
    Zm::uint32_t Outputs = 0;
    CZMFBDDrawType DrawType = CZMFBDDrawType::Rectangle;
    QString Name;
    QString Comment;
};

class ZMFBDTreeWidgetItem : public QTreeWidgetItem
{
public:
    ZMFBDTreeWidgetItem(bool group, ZMFBDBlockConfig config);

    bool IsGroup() const { return m_bGroup; }
    const ZMFBDBlockConfig& Config() const { return m_Config; }
    // The description shown over the picture; empty for groups or with tool tips off.
    QString StoredToolTip() const { return m_ToolTip; }
    void SetStoredToolTip(const QString& text) { m_ToolTip = text; }

private:
    bool m_bGroup;
    ZMFBDBlockConfig m_Config;
    QString m_ToolTip;
};

class ZMProgramFBDBlocksContainerTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ZMProgramFBDBlocksContainerTreeWidget(QWidget* parent = nullptr);

signals:
    void onBeginBlockDrag(ZMFBDTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void beginDrag(const QMouseEvent* event);

    ZMPressedRowDrag m_Drag;
};

class ZMProgramFBDBlocksContainerWidget : public QFrame
{
    Q_OBJECT

public:
    explicit ZMProgramFBDBlocksContainerWidget(QWidget* parent = nullptr);

    void SetCore(ZMCore* core);
    ZMCoreBaseElement* GetOwner() const { return m_pOwner; }
    ZMCoreBaseElement* Owner() const { return m_pOwner; }
    void SetOwner(ZMCoreBaseElement* owner) { m_pOwner = owner; }
    void ReleaseAll() {}
    // Fills the tree anew: the built-in categories, then the block libraries.
    void Init();
    ZMProgramFBDBlocksContainerTreeWidget* Tree() const { return m_pTree; }
    QLabel* Label() const { return m_pLabel; }

    static QString GetFullFBDItemText(const QString& caption, const QString& name);
    static QPixmap GetPixmap(const QSize& size, const QString& caption, unsigned inputs,
                             unsigned outputs, CZMFBDDrawType type);

signals:
    void onBeginBlockMove(ZMBlockConfigTupleID ID, size_t ClassID, QString LibName);

public slots:
    void OnBeginBlockDrag(ZMFBDTreeWidgetItem* item);
    void OnAboutChanged() {}
    void OnChanged() {}

protected:
    void changeEvent(QEvent* event) override;

private:
    void addEmbeddedGroups();
    void addLibraries();
    ZMFBDTreeWidgetItem* addGroup(const ZMFBDBlockConfig& group, const QString& header);
    void RetranslateFBDs();
    void UpdateToolTips();

    ZMCoreBaseElement* m_pOwner = nullptr;
    ZMCore* m_pCore = nullptr;
    ZMProgramFBDBlocksContainerTreeWidget* m_pTree = nullptr;
    QLabel* m_pLabel = nullptr;
    QList<ZMFBDTreeWidgetItem*> m_lEntries;
};
