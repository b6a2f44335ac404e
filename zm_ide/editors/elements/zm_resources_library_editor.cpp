/*
 * Builds the common window, layout and deletion of the picture-like library tabs, and the dialogs
 * and file checks that the texts tab uses too. A subclass fills the scene in UpdateElements, and
 * the layout code then walks it in ascending order, relying on a caption being added before its
 * picture. A new project, a show, a size or view switch and a deletion lead back to
 * UpdateElements, while a widget resize only moves items or recomputes the scene rectangle.
 * Changes are announced with AboutChanged and end with Changed, after the modified flag is set and
 * the scene rebuilt.
 */
#include "zm_ide/editors/elements/zm_resources_library_editor.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/files/zm_guarded_file.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <unistd.h>

namespace zm_resources_editors {

namespace {

FileChooser& chooser()
{
    // A function-local static is built on first use, so SetFileChooser can run before anything
    // else here, and both functions work on the same object.
    static FileChooser chosen;
    return chosen;
}

QStringList dialogChoice(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, bool several)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // exec runs a nested event loop, so timers and other GUI code can run before the choice comes
    // back.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

void SetFileChooser(FileChooser chosen)
{
    chooser() = std::move(chosen);
}

QStringList ChooseFiles(QWidget* parent, const QString& folder, const QString& filter, bool several)
{
    const QString caption = QCoreApplication::translate("QObject", "Open");
    // A copy: the chooser may replace itself while it runs.
    const FileChooser current = chooser();
    // An empty std::function tests false, and that is what selects the file dialog.
    QStringList paths = current ? current(parent, caption, folder, filter, several)
                                : dialogChoice(parent, caption, folder, filter, several);
    for (QString& path : paths)
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return paths;
}

QString StartFolder(const QString& remembered, QStandardPaths::StandardLocation kind)
{
    // The empty test has to come first: a QDir made from an empty path means the current
    // directory, which exists and would pass as the remembered folder.
    if (!remembered.isEmpty() && QDir(remembered).exists())
        return remembered;
    for (const QString& folder : QStandardPaths::standardLocations(kind))
        if (QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QString CorruptedText()
{
    return QCoreApplication::translate("QObject", "File is corrupted or has wrong version.");
}

QString AlreadyInLibraryText()
{
    return QCoreApplication::translate("QObject", "File already in library.");
}

bool CanReadWhole(const QString& path, long long maxBytes, QString& why)
{
    std::string reason;
    // The file is opened only to learn whether it can be, and the caller reads it by its own means
    // afterwards. encodeName gives the name the form in which QFile itself hands it to the system,
    // so the check and the later read mean the same file.
    const int fd = zm_guarded_file::OpenForReading(QFile::encodeName(path).toStdString(), maxBytes,
                                                   reason, zm_guarded_file::Links::Follow);
    if (fd < 0) {
        // The output text is written only on failure; after a success it keeps whatever the caller
        // had in it.
        why = QString::fromLocal8Bit(reason.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

void ShowLoadError(QWidget* parent, const QString& path, const QString& reason, WaitCursor& cursor)
{
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    // The path is filled in before the reason is appended, so a percent sign followed by a digit
    // in the reason is not taken for a placeholder.
    request.text = QCoreApplication::translate("QObject", "Error loading file \"%1\".").arg(path) +
                   QLatin1Char('\n') + reason;
    zm_kit::ShowCenteredMessageBox(parent, request, cursor);
}

bool ConfirmRemoval(QWidget* parent, WaitCursor& cursor)
{
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text =
        QCoreApplication::translate("QObject", "Do you want to remove the selected items?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    // Only an explicit "Yes" confirms; Escape gives the same answer as "Cancel".
    const bool yes = zm_kit::ShowCenteredMessageBox(parent, request, cursor) == QMessageBox::Yes;
    cursor.Else();
    return yes;
}

// The width is cut first and the height is then tested with its new value, so both limits hold.
// 1920 x 1080 gives 300 x 168 (168.75 truncated); 400 x 800 first becomes 300 x 600 and then 150 x
// 300. A frame within the limits keeps its size, and one without a positive width and height gives
// an invalid QSize.
QSize PreviewSize(const QSize& frame)
{
    const int width = frame.width();
    const int height = frame.height();
    if (width <= 0 || height <= 0)
        return QSize();
    const double ratio = static_cast<double>(width) / height;
    double w = width;
    double h = height;
    if (width > 300) {
        w = 300;
        h = 300 / ratio;
    }
    if (h > 300) {
        w = ratio * 300;
        h = 300;
    }
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

const QPixmap& CheckMark()
{
    // Loaded at the first call and not at program start, because a QPixmap needs the running GUI
    // application.
    static const QPixmap mark(QStringLiteral(":/Icons/check32.png"));
    return mark;
}

} // namespace zm_resources_editors

// --- Picture items.

ZMResourcesEditorWidgetItemBase::ZMResourcesEditorWidgetItemBase(int width, int height)
    : m_iWidth(width), m_iHeight(height),
      m_pCheck(new QGraphicsPixmapItem(zm_resources_editors::CheckMark(), this))
{
    // The mark is a child item: its position is relative to the picture, it moves along with it
    // and is deleted with it.
    m_pCheck->setPos(10, 10);
    m_pCheck->hide();
    // Without this flag setSelected has no effect, and the rubber band, OnSelectAll and the check
    // mark would all pass the picture by.
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
}

QRectF ZMResourcesEditorWidgetItemBase::boundingRect() const
{
    // The layout reads this rectangle and the scene indexes it, so a subclass that changes the
    // width or height of an item already in a scene has to call prepareGeometryChange first.
    return QRectF(0, 0, m_iWidth, m_iHeight);
}

QPainterPath ZMResourcesEditorWidgetItemBase::shape() const
{
    // The whole rectangle takes clicks, also where the picture is transparent or does not fill it.
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

QVariant ZMResourcesEditorWidgetItemBase::itemChange(GraphicsItemChange change,
                                                     const QVariant& value)
{
    // This notice arrives before the state changes: value carries the new state, while
    // isSelected() would still give the old one.
    if (change == ItemSelectedChange)
        m_pCheck->setVisible(value.toBool());
    // The returned value is what Qt applies as the new state, so the base result has to be passed
    // on.
    return QGraphicsItem::itemChange(change, value);
}

void ZMResourcesEditorWidgetItemBase::paintGround(QPainter* painter) const
{
    // The alpha of 50 out of 255 lets about four fifths of the scene background show through.
    painter->fillRect(boundingRect(), QBrush(QColor(128, 128, 128, 50)));
}

// --- The editor.

ZMResourcesLibraryEditorBase::ZMResourcesLibraryEditorBase(ZMCoreBaseElement* element,
                                                           const char* objectName, QWidget* parent)
    : ZMAbstractEditor(element, parent)
{
    // The form has to exist before the timer is set up, since OnUpdateTimer uses the scene and the
    // delete action. UpdateElements is not called here: it is pure virtual in this class, and the
    // subclass is not constructed yet. The first fill comes from SetCore or showEvent.
    buildForm(objectName);
    UseUpdateTimer();
}

void ZMResourcesLibraryEditorBase::buildForm(const char* objectName)
{
    if (this->objectName().isEmpty())
        setObjectName(QString::fromLatin1(objectName));
    resize(626, 459);
    setWindowTitle(QStringLiteral("Form"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    tools->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* viewRow = new QHBoxLayout;
    viewRow->setObjectName(QStringLiteral("horizontalLayout"));
    column->addLayout(tools);
    column->addLayout(viewRow, 1);
    const auto tr_ = [](const char* text) { return QCoreApplication::translate("QObject", text); };
    auto* bar = new QToolBar(tr_("Edit"), this);
    bar->setObjectName(QStringLiteral("Video_edit_toolbar"));
    tools->addWidget(bar);
    m_pScene = new QGraphicsScene(this);
    m_pScene->setSceneRect(0, 0, 50, 50);
    m_pScene->setBackgroundBrush(QBrush(QPixmap(ZMResourcesCurrentTheme::GetBackground())));
    m_pView = new QGraphicsView(m_pScene, this);
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    // The painter is not saved around each item's paint, so an item has to restore any pen,
    // transform or clip it changes, or the next item inherits it.
    m_pView->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    m_pView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    viewRow->addWidget(m_pView);
    m_pLoad =
        new QAction(QIcon(QStringLiteral(":/Icons/fileOpen.png")), tr_("Load from File"), this);
    m_pLoad->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(m_pLoad, &QAction::triggered, this, &ZMResourcesLibraryEditorBase::OnNew);
    m_pDelete =
        new QAction(QIcon(QStringLiteral(":/ScreenEditor/Delete.png")), tr_("Delete"), this);
    m_pDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(m_pDelete, &QAction::triggered, this, &ZMResourcesLibraryEditorBase::OnDelete);
    bar->addAction(m_pLoad);
    bar->addAction(m_pDelete);
    const auto gap = [bar](int width) {
        auto* spacer = new QWidget(bar);
        spacer->setFixedWidth(width);
        bar->addWidget(spacer);
    };
    gap(10);
    bar->addWidget(new QLabel(tr_("Pictogram size:"), bar));
    gap(5);
    m_pSize = new QComboBox(bar);
    m_pSize->setFixedWidth(150);
    // The pixel size travels as item data, which keeps PictogramSize independent of the translated
    // label.
    m_pSize->addItem(tr_("Small"), 48);
    m_pSize->addItem(tr_("Middle"), 96);
    m_pSize->addItem(tr_("Large"), 192);
    m_pSize->setCurrentIndex(0);
    // Connected only after the entries and the index are set. Those steps emit currentIndexChanged
    // too, which would reach the pure virtual UpdateElements during construction.
    connect(m_pSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZMResourcesLibraryEditorBase::OnPictSizeChanged);
    bar->addWidget(m_pSize);
    gap(10);
    m_pDisplay = new QToolButton(bar);
    m_pDisplay->setCheckable(true);
    m_pDisplay->setIcon(QIcon(QStringLiteral(":/Icons/AppearanceGrid.svg")));
    m_pDisplay->setToolTip(tr_("List / Grid"));
    connect(m_pDisplay, &QToolButton::clicked, this,
            &ZMResourcesLibraryEditorBase::OnDisplayViewChanged);
    bar->addWidget(m_pDisplay);
    // This action gets no tool bar button and is reached by its shortcut alone.
    auto* all = new QAction(this);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(all, &QAction::triggered, this, &ZMResourcesLibraryEditorBase::OnSelectAll);
    // On the tab itself: the keys reach them with the focus in the tab, and never from the
    // project tree, a dock or another tab, whose own Delete or Ctrl+A they would take.
    for (QAction* action : {m_pLoad, m_pDelete, all}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

int ZMResourcesLibraryEditorBase::PictogramSize() const
{
    return m_pSize->currentData().toInt();
}

bool ZMResourcesLibraryEditorBase::IsGrid() const
{
    return m_pDisplay->isChecked();
}

void ZMResourcesLibraryEditorBase::SetCore(ZMCore* core)
{
    ZMAbstractEditor::SetCore(core);
    // Drops the extent left by the former content before the scene is filled anew.
    m_pScene->setSceneRect(0, 0, 50, 50);
    UpdateElements();
}

void ZMResourcesLibraryEditorBase::ReleaseAll()
{
    // Set before the base call, so that a show or resize event raised during the release already
    // finds it and leaves the scene alone.
    m_bRelease = true;
    ZMAbstractEditor::ReleaseAll();
}

void ZMResourcesLibraryEditorBase::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    if (!m_bRelease)
        UpdateElements();
}

void ZMResourcesLibraryEditorBase::OnUpdateTimer()
{
    // A disabled action does not answer its shortcut either, so the Delete key is mute while
    // nothing is selected.
    m_pDelete->setEnabled(!m_pScene->selectedItems().isEmpty());
}

void ZMResourcesLibraryEditorBase::OnSelectAll()
{
    // The list also holds captions and the check marks, which are child items; setSelected does
    // nothing on an item that is not selectable.
    for (QGraphicsItem* item : m_pScene->items())
        item->setSelected(true);
}

void ZMResourcesLibraryEditorBase::OnPictSizeChanged(int)
{
    UpdateElements();
}

void ZMResourcesLibraryEditorBase::OnDisplayViewChanged()
{
    UpdateElements();
}

bool ZMResourcesLibraryEditorBase::IsCaption(const QGraphicsItem* item)
{
    return item && item->type() == QGraphicsTextItem::Type;
}

bool ZMResourcesLibraryEditorBase::IsPicture(const QGraphicsItem* item) const
{
    // A check mark is a plain pixmap item and so neither caption nor picture, which keeps it out
    // of the layout. An override that accepts other item types must also override OnDelete, which
    // casts what it gets to ZMResourcesEditorWidgetItemBase.
    return item && item->type() == ZMResourcesEditorWidgetItemBase::Type;
}

QGraphicsTextItem* ZMResourcesLibraryEditorBase::AddCaption(const QString& fileName)
{
    // The scene owns the caption from addItem on. Add it before the picture of the same resource,
    // because RePosElements pairs the two by their order; the position set here lasts only until
    // then.
    auto* caption = new QGraphicsTextItem;
    caption->setPlainText(fileName);
    caption->setDefaultTextColor(ZMResourcesCurrentTheme::GetTextColor());
    caption->setPos(10, 10);
    m_pScene->addItem(caption);
    return caption;
}

QList<QGraphicsItem*> ZMResourcesLibraryEditorBase::SelectedPictures() const
{
    QList<QGraphicsItem*> pictures;
    for (QGraphicsItem* item : m_pScene->items(Qt::AscendingOrder)) {
        if (item->isSelected() && IsPicture(item))
            pictures << item;
    }
    return pictures;
}

// In the list, captions and pictures simply stack: with a caption 25 high and a picture of 48, the
// caption is at y = 10, the picture at 35 and the next caption at 85. In the grid, a caption and
// the picture after it share one column, and a row is as high as its tallest cell.
void ZMResourcesLibraryEditorBase::RePosElements()
{
    QPointF p(10, 10);
    const int s = PictogramSize();
    const int w = std::max(1, m_iColumnWidth);
    const QList<QGraphicsItem*> items = m_pScene->items(Qt::AscendingOrder);
    if (!IsGrid()) {
        for (QGraphicsItem* item : items) {
            if (IsCaption(item)) {
                item->setPos(p);
                p.ry() += item->boundingRect().height();
            } else if (IsPicture(item)) {
                item->setPos(p);
                p.ry() += item->boundingRect().height() + 2;
            }
        }
        m_iColumnCount = 1;
        Resize();
        return;
    }
    // At least one column: with 0, the wrap test below would already hold after a caption and put
    // its picture on the next row.
    const int n = std::max(1, m_pView->viewport()->width() / w);
    int t = 25, h = s, r = s, i = 0;
    for (QGraphicsItem* item : items) {
        const QRectF bounds = item->boundingRect();
        if (IsCaption(item)) {
            item->setPos(10 + i * (w + 2), p.y());
            t = static_cast<int>(bounds.height());
        } else if (IsPicture(item)) {
            // Centres the picture in its column and in a square of the pictogram size under the
            // caption. With w = 100, s = 48, t = 25 and a 48 x 48 picture in column 1, x is 10 +
            // 102 + 50 - 24 = 138 and y is the row's top plus 25.
            item->setPos(10 + i * (w + 2) + w / 2 - bounds.width() / 2,
                         p.y() + t + s / 2 - bounds.height() / 2);
            h = static_cast<int>(bounds.height());
            // Only a picture advances the column, so a caption and its picture get the same i.
            ++i;
        }
        // Caption, picture and a gap of 2: 25 + 48 + 2 = 75. The largest value in the row decides
        // where the next row starts.
        r = std::max(r, t + h + 2);
        if (i == n) {
            p.ry() += r;
            r = s;
            i = 0;
        }
    }
    // Kept so that resizeEvent can tell whether a new width changes the number of columns.
    m_iColumnCount = n;
    Resize();
}

int ZMResourcesLibraryEditorBase::ContentRight() const
{
    int widest = 0;
    bool any = false;
    for (QGraphicsItem* item : m_pScene->items()) {
        if (IsCaption(item) || IsPicture(item)) {
            widest = std::max(widest, static_cast<int>(item->boundingRect().width()));
            any = true;
        }
    }
    // The widest single item counts, whatever its position: 120 gives 170, while 30 is raised to
    // 50 and gives 100, the same as an empty scene.
    return any ? std::max(widest, 50) + 50 : 100;
}

void ZMResourcesLibraryEditorBase::Resize()
{
    ZM_ASSERT(GetElement() && "m_pElement");
    const QList<QGraphicsItem*> items = m_pScene->items();
    int content = 0;
    if (IsGrid()) {
        int bottom = 0;
        bool any = false;
        for (QGraphicsItem* item : items) {
            if (IsCaption(item) || IsPicture(item)) {
                bottom =
                    std::max(bottom, static_cast<int>(item->y() + item->boundingRect().height()));
                any = true;
            }
        }
        // The grid takes the lowest bottom edge, so the items must already be in place when this
        // runs; RePosElements therefore calls Resize last.
        content = any ? std::max(bottom, 50) + 50 : 100;
    } else {
        int sum = 0;
        for (QGraphicsItem* item : items) {
            if (IsCaption(item) || IsPicture(item))
                sum += static_cast<int>(item->boundingRect().height());
        }
        // The list adds up heights instead of reading positions. Half the item count allows for
        // the gaps, and hidden check marks count as items: two resources with captions of 25 and
        // pictures of 48 give 146 + 6 / 2 + 10 + 50 = 209.
        content = std::max(sum + static_cast<int>(items.size()) / 2 + 10, 50) + 50;
    }
    const QSize viewport = m_pView->viewport()->size();
    const int height = std::max(content, viewport.height());
    const bool bar = viewport.height() < height;
    int usable = viewport.width();
    // The viewport still has the width from before this change. If the bar is about to appear, 21
    // pixels are taken off; if it is about to go, they are added back. A viewport of 600 x 400
    // without a bar and a content height of 500 give a usable width of 579.
    if (!m_bVerticalScrollBar && bar)
        usable -= 21;
    else if (m_bVerticalScrollBar && !bar)
        usable += 21;
    m_bVerticalScrollBar = bar;
    m_pScene->setSceneRect(0, 0, std::max(ContentRight(), usable), height);
}

void ZMResourcesLibraryEditorBase::resizeEvent(QResizeEvent* event)
{
    ZMAbstractEditor::resizeEvent(event);
    if (m_bRelease)
        return;
    // Item positions depend on the width only in the grid, and there only through the column
    // count; in other cases a new scene rectangle is enough.
    if (IsGrid() && m_pView->viewport()->width() / std::max(1, m_iColumnWidth) != m_iColumnCount)
        RePosElements();
    else
        Resize();
}

void ZMResourcesLibraryEditorBase::LibraryChanged(bool rebuild)
{
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
    // Without a rebuild the scene is left as it is, and the caller has to bring it in line with
    // the library itself.
    if (rebuild)
        UpdateElements();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMResourcesLibraryEditorBase::OnDelete()
{
    ZM_ASSERT(m_pZMCore && GetElement() && "m_pElement");
    WaitCursor wait;
    const QList<QGraphicsItem*> pictures = SelectedPictures();
    if (pictures.isEmpty())
        return;
    if (!zm_resources_editors::ConfirmRemoval(this, wait))
        return;
    QList<ZMCoreBaseElement*> holders;
    // The elements are read out of the items first, so the removal loop needs nothing from the
    // scene.
    for (QGraphicsItem* item : pictures)
        holders << static_cast<ZMResourcesEditorWidgetItemBase*>(item)->HolderElement();
    // Announced only after the confirmation, so a cancelled deletion leaves no trace in the change
    // container.
    ZMCoreChangeContainer::instance()->AboutChanged();
    for (ZMCoreBaseElement* holder : holders)
        GetElement()->Remove(holder);
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
    // The old picture items still point to the removed elements, so the scene is rebuilt before
    // Changed lets others react.
    UpdateElements();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}
