#pragma once

// What the editor tabs of the picture, SVG and video libraries share: a tool bar ("Load from
// File", "Delete", the pictogram size "Small", "Middle", "Large" of 48, 96 and 192 pixels, the
// list/grid switch, select all with Ctrl+A) above a graphics view in which every resource of the
// library is a caption (its file name) followed by its picture item. Pictures are laid out as a
// list or as a grid of equal columns; the scene rectangle follows the content and the viewport.
// "Delete" is enabled by a 200 ms timer while the tab is shown and something is selected; it
// asks first and removes the selected resources from the library.
//
// Adding reads every chosen file and refuses the whole selection, before anything is added, when
// one file cannot be read, is not of the library's kind or its name is already in the library;
// the refusal is a message box. The files are chosen through a chooser that tests may replace.
//
// Ownership: the scene, the view and the tool bar belong to the editor; the library and the
// project are not owned; picture items point to their resource elements without owning them.
// Thread: GUI thread only.
// Errors: refusals are message boxes with the program title; programming errors are assertions.

#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QGraphicsItem>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QGraphicsScene;
class QGraphicsTextItem;
class QGraphicsView;
class QToolButton;
class WaitCursor;

namespace zm_resources_editors {

// Chooses existing files to add: parent, caption, start folder, filter. Empty when cancelled.
using FileChooser = std::function<QStringList(QWidget*, const QString&, const QString&,
                                              const QString&, bool several)>;
// Replaces the chooser (an empty one restores the file dialog).
void SetFileChooser(FileChooser chooser);
QStringList ChooseFiles(QWidget* parent, const QString& folder, const QString& filter,
                        bool several);
// The remembered folder when it names an existing directory, else the first standard folder of
// the kind, else the home directory.
QString StartFolder(const QString& remembered, QStandardPaths::StandardLocation kind);
// True when path is a regular file of at most maxBytes that opens for reading; else false with
// the reason, which names path. A pipe or a device at path is refused, never waited on.
bool CanReadWhole(const QString& path, long long maxBytes, QString& why);
// The critical message "Error loading file "path".\n<reason>" with the program title.
void ShowLoadError(QWidget* parent, const QString& path, const QString& reason, WaitCursor& cursor);
QString CorruptedText();
QString AlreadyInLibraryText();
// "Do you want to remove the selected items?" with "Yes" and "Cancel"; true for "Yes".
bool ConfirmRemoval(QWidget* parent, WaitCursor& cursor);
// The size of a preview frame of the given size: at most 300 x 300 with its aspect ratio.
QSize PreviewSize(const QSize& frame);
// The check mark shown on a selected picture, loaded once.
const QPixmap& CheckMark();

} // namespace zm_resources_editors

// A picture item of a library editor: a square of the pictogram size that shows its resource,
// selectable, not movable, with a check mark while selected.
class ZMResourcesEditorWidgetItemBase : public QGraphicsItem
{
public:
    enum
    {
        Type = UserType + 731
    };
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    ZMCoreBaseElement* HolderElement() const { return m_pHolder; }
    void setHolderElement(ZMCoreBaseElement* holder) { m_pHolder = holder; }
    QGraphicsPixmapItem* GetSelIcon() const { return m_pCheck; }

protected:
    ZMResourcesEditorWidgetItemBase(int width, int height);
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // The grey ground every picture is drawn on.
    void paintGround(QPainter* painter) const;

    int m_iWidth;
    int m_iHeight;

private:
    QGraphicsPixmapItem* m_pCheck;
    ZMCoreBaseElement* m_pHolder = nullptr;
};

class ZMResourcesLibraryEditorBase : public ZMAbstractEditor
{
    Q_OBJECT

public:
    void SetCore(ZMCore* core) override;
    void ReleaseAll() override;
    void UpdateProperties() override {}
    void Repaint() override {}
    void Init(const QVariant&) override {}
    void Update(const QVariant&) override {}

    QGraphicsScene* Scene() const { return m_pScene; }
    QGraphicsView* View() const { return m_pView; }
    QComboBox* SizeBox() const { return m_pSize; }
    QToolButton* ViewButton() const { return m_pDisplay; }
    QAction* DeleteAction() const { return m_pDelete; }
    int ColumnWidth() const { return m_iColumnWidth; }
    int ColumnCount() const { return m_iColumnCount; }
    int PictogramSize() const;
    bool IsGrid() const;

    virtual void UpdateElements() = 0;
    virtual void RePosElements();
    virtual void Resize();

public slots:
    void OnUpdateTimer() override;
    virtual void OnNew() = 0;
    virtual void OnDelete();
    void OnSelectAll();
    virtual void OnPictSizeChanged(int index);
    virtual void OnDisplayViewChanged();

protected:
    ZMResourcesLibraryEditorBase(ZMCoreBaseElement* element, const char* objectName,
                                 QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The caption of one resource at (10, 10), in the theme's text colour.
    QGraphicsTextItem* AddCaption(const QString& fileName);
    // The picture items of the selection, in scene order.
    QList<QGraphicsItem*> SelectedPictures() const;
    static bool IsCaption(const QGraphicsItem* item);
    virtual bool IsPicture(const QGraphicsItem* item) const;
    // The announcement and the refresh after the library changed.
    void LibraryChanged(bool rebuild);
    // Every item's (captions' and pictures') bottom edge and width, as the scene rectangle uses.
    int ContentRight() const;

    int m_iColumnWidth = 48;
    int m_iColumnCount = 1;
    bool m_bVerticalScrollBar = false;
    bool m_bRelease = false;

private:
    void buildForm(const char* objectName);

    QGraphicsScene* m_pScene = nullptr;
    QGraphicsView* m_pView = nullptr;
    QComboBox* m_pSize = nullptr;
    QToolButton* m_pDisplay = nullptr;
    QAction* m_pLoad = nullptr;
    QAction* m_pDelete = nullptr;
};
