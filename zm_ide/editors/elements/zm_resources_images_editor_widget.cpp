/*
 * Shows the picture libraries of a project as pictograms with file name captions, and adds chosen
 * files to them. The common base class holds the course of events: UpdateElements rebuilds the
 * scene from the library's children, while OnNew lets the user choose files, checks the whole
 * choice and then turns each file into a child element. The image and SVG classes supply the steps
 * that differ: which files are accepted, how the element is made and filled, and which item draws
 * it. An element keeps the picture itself and its file name, not the path.
 */
#include "zm_ide/editors/elements/zm_resources_images_editor_widget.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_resources_elements.h"
#include "zm_common/process/zm_assert.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// Callers use the result without testing it, so a library may hold only children of its own kind.
template <class Element> Element* childAs(ZMCoreBaseElement* child)
{
    auto* element = dynamic_cast<Element*>(child);
    ZM_ASSERT(element &&
              "zm_ide/editors/zm_resources_images_editor_widget: a child of another kind");
    return element;
}

// The most bytes of a picture or an SVG document taken into a library: the project file holds it
// whole, and a file far longer than any picture would make a project that no longer opens.
constexpr long long kMaxPictureBytes = 64ll << 20;

// Serves both libraries in opposite ways: a file that loads here is taken by the SVG library and
// refused by the image library.
bool svgLoads(const QString& path)
{
    QSvgRenderer renderer;
    return renderer.load(path);
}

} // namespace

// --- Items.

ZMResourcesImagesEditorWidgetItem::ZMResourcesImagesEditorWidgetItem(const QImage& image, int width,
                                                                     int height)
    : ZMResourcesEditorWidgetItemBase(width, height), m_Image(image)
{
}

void ZMResourcesImagesEditorWidgetItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                              QWidget*)
{
    painter->save();
    paintGround(painter);
    // The image is scaled to fill the item's rectangle; its own proportions are not kept.
    painter->drawImage(boundingRect(), m_Image);
    painter->restore();
}

// The document is parsed once, here, and the renderer is kept, so a repaint only draws.
ZMResourcesSVGsEditorWidgetItem::ZMResourcesSVGsEditorWidgetItem(const QByteArray& svg, int width,
                                                                 int height)
    : ZMResourcesEditorWidgetItemBase(width, height), m_SVG(svg),
      m_pRenderer(std::make_shared<QSvgRenderer>(svg))
{
}

void ZMResourcesSVGsEditorWidgetItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                            QWidget*)
{
    painter->save();
    paintGround(painter);
    m_pRenderer->render(painter, boundingRect());
    painter->restore();
}

// --- Both picture libraries.

ZMResourcesPicturesLibraryEditorWidget::ZMResourcesPicturesLibraryEditorWidget(
    ZMCoreBaseElement* element, const char* objectName, QWidget* parent)
    : ZMResourcesLibraryEditorBase(element, objectName, parent)
{
}

void ZMResourcesPicturesLibraryEditorWidget::UpdateElements()
{
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    if (!GetElement())
        return;
    WaitCursor wait;
    // Deletes the items as well, so a pointer to an item or caption from before this call must not
    // be used afterwards.
    Scene()->clear();
    const int s = PictogramSize();
    int w = s;
    for (const auto& child : GetElement()->GetChildren()) {
        QGraphicsTextItem* caption = AddCaption(FileNameOf(child.data()));
        ZMResourcesEditorWidgetItemBase* item = MakeItem(child.data(), s);
        item->setHolderElement(child.data());
        Scene()->addItem(item);
        // One width serves all the columns, so the widest caption decides. With pictograms of 64
        // and captions 50 and 110 wide, w goes from 64 to 64 and then to 110, provided the items
        // are no wider.
        w = std::max({w, static_cast<int>(caption->boundingRect().width()),
                      static_cast<int>(item->boundingRect().width())});
    }
    m_iColumnWidth = w;
    // The items were added without a position. They are placed here, after m_iColumnWidth has its
    // new value.
    RePosElements();
}

// The choice is taken as a whole: the first file that fails is reported, and OnNew then adds none
// of them.
bool ZMResourcesPicturesLibraryEditorWidget::checkFiles(const QStringList& paths, WaitCursor& wait)
{
    for (const QString& path : paths) {
        // Read by the picture readers only once it is known to end.
        QString why;
        if (!zm_resources_editors::CanReadWhole(path, kMaxPictureBytes, why)) {
            zm_resources_editors::ShowLoadError(this, path, why, wait);
            return false;
        }
        if (!Accepts(path)) {
            zm_resources_editors::ShowLoadError(this, path, zm_resources_editors::CorruptedText(),
                                                wait);
            return false;
        }
        const QString name = QFileInfo(path).fileName();
        for (const auto& child : GetElement()->GetChildren()) {
            // Only the file name counts, not the folder, and case matters: with logo.png in the
            // library, a logo.png from another folder is refused while Logo.png passes.
            if (FileNameOf(child.data()) == name) {
                zm_resources_editors::ShowLoadError(
                    this, path, zm_resources_editors::AlreadyInLibraryText(), wait);
                return false;
            }
        }
    }
    return true;
}

void ZMResourcesPicturesLibraryEditorWidget::OnNew()
{
    if (!m_pZMCore || !GetElement())
        return;
    WaitCursor wait;
    const QString folder =
        zm_resources_editors::StartFolder(LastFolder(), QStandardPaths::PicturesLocation);
    // The wait cursor is lifted while the file dialog is open, because the user has to work in it.
    wait.Restore();
    const QStringList paths = zm_resources_editors::ChooseFiles(this, folder, Filter(), true);
    // The list is empty when the dialog was cancelled; the library and its last folder stay as
    // they are.
    if (paths.isEmpty())
        return;
    wait.Else();
    if (!checkFiles(paths, wait))
        return;
    bool added = false;
    for (const QString& path : paths) {
        // A file changed since the check: what came before it stays added.
        if (!Accepts(path)) {
            zm_resources_editors::ShowLoadError(this, path, zm_resources_editors::CorruptedText(),
                                                wait);
            break;
        }
        // MakeResource only makes and fills the element; it joins the library's children through
        // this Add.
        GetElement()->Add(MakeResource(path, QFileInfo(path).fileName()));
        // The folder is kept with the library's settings, and the next OnNew starts its dialog
        // from it.
        SetLastFolder(QFileInfo(path).absolutePath());
        added = true;
    }
    // Told once for the whole choice, and also when the loop broke off early, since the files
    // before the break are in the library.
    if (added)
        LibraryChanged(true);
}

// --- Images.

ZMResourcesImagesLibraryEditorWidget::ZMResourcesImagesLibraryEditorWidget(
    ZMCoreBaseElement* element, QWidget* parent)
    : ZMResourcesPicturesLibraryEditorWidget(element, "ZMResourcesImagesLibraryEditorWidget",
                                             parent)
{
    // LastFolder and SetLastFolder cast the element with static_cast, which is valid only for this
    // kind of library.
    ZM_ASSERT(dynamic_cast<ZMCoreResourcesImagesLibraryElement*>(element) && "m_pElement");
}

ZMResourcesEditorWidgetItemBase*
ZMResourcesImagesLibraryEditorWidget::MakeItem(ZMCoreBaseElement* child, int size) const
{
    auto* resource = childAs<ZMCoreResourcesImageElement>(child);
    return new ZMResourcesImagesEditorWidgetItem(resource->GetSettings()->GetImage(), size, size);
}

QString ZMResourcesImagesLibraryEditorWidget::FileNameOf(ZMCoreBaseElement* child) const
{
    return childAs<ZMCoreResourcesImageElement>(child)->GetSettings()->GetFileName();
}

QString ZMResourcesImagesLibraryEditorWidget::Filter() const
{
    // The filter narrows what the dialog offers; whether a file is taken is decided by its
    // contents, in Accepts.
    return zm_ide::Settings::instance()->GetProgramResImagesFilterString();
}

QString ZMResourcesImagesLibraryEditorWidget::LastFolder() const
{
    return static_cast<ZMCoreResourcesImagesLibraryElement*>(GetElement())
        ->GetSettings()
        ->GetLastFileName();
}

void ZMResourcesImagesLibraryEditorWidget::SetLastFolder(const QString& folder)
{
    // The setting is named after a file, but OnNew passes the folder of the file it has just
    // added.
    static_cast<ZMCoreResourcesImagesLibraryElement*>(GetElement())
        ->GetSettings()
        ->SetLastFileName(folder);
}

bool ZMResourcesImagesLibraryEditorWidget::Accepts(const QString& path)
{
    // An SVG document is refused although a picture reader could draw it: the SVG library
    // keeps those.
    QImage image;
    // The image is decoded here only as a test and then dropped; MakeResource reads the file again
    // for the picture it stores.
    return !svgLoads(path) && image.load(path);
}

ZMCoreBaseElement* ZMResourcesImagesLibraryEditorWidget::MakeResource(const QString& path,
                                                                      const QString& name)
{
    ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        GetElement(), ZMElementType::Resources_Library_Image, -1, QString(), -1);
    // The factory returns the base type, so the kind is checked before the settings of an image
    // are reached.
    auto* resource = childAs<ZMCoreResourcesImageElement>(element);
    resource->GetSettings()->SetFileName(name);
    resource->GetSettings()->SetImage(QImage(path));
    return resource;
}

// --- SVG pictures.

ZMResourcesSVGsLibraryEditorWidget::ZMResourcesSVGsLibraryEditorWidget(ZMCoreBaseElement* element,
                                                                       QWidget* parent)
    : ZMResourcesPicturesLibraryEditorWidget(element, "ZMResourcesSVGsLibraryEditorWidget", parent)
{
    // The static casts in LastFolder and SetLastFolder rest on this kind, as in the image library.
    ZM_ASSERT(dynamic_cast<ZMCoreResourcesSVGsLibraryElement*>(element) && "m_pElement");
    // With a rectangle set, Qt no longer derives the scene's extent from its items, until another
    // rectangle is set.
    Scene()->setSceneRect(0, 0, 1024, 1024);
}

ZMResourcesEditorWidgetItemBase*
ZMResourcesSVGsLibraryEditorWidget::MakeItem(ZMCoreBaseElement* child, int size) const
{
    auto* resource = childAs<ZMCoreResourcesSVGElement>(child);
    // The settings hold the SVG document as bytes. The item draws from the document, so the
    // pictogram stays sharp at any size.
    return new ZMResourcesSVGsEditorWidgetItem(resource->GetSettings()->GetImage(), size, size);
}

QString ZMResourcesSVGsLibraryEditorWidget::FileNameOf(ZMCoreBaseElement* child) const
{
    return childAs<ZMCoreResourcesSVGElement>(child)->GetSettings()->GetFileName();
}

QString ZMResourcesSVGsLibraryEditorWidget::Filter() const
{
    return zm_ide::Settings::instance()->GetProgramResSVGsFilterString();
}

QString ZMResourcesSVGsLibraryEditorWidget::LastFolder() const
{
    return static_cast<ZMCoreResourcesSVGsLibraryElement*>(GetElement())
        ->GetSettings()
        ->GetLastFileName();
}

void ZMResourcesSVGsLibraryEditorWidget::SetLastFolder(const QString& folder)
{
    static_cast<ZMCoreResourcesSVGsLibraryElement*>(GetElement())
        ->GetSettings()
        ->SetLastFileName(folder);
}

bool ZMResourcesSVGsLibraryEditorWidget::Accepts(const QString& path)
{
    if (svgLoads(path))
        return true;
    SetLastFolder(path);
    return false;
}

ZMCoreBaseElement* ZMResourcesSVGsLibraryEditorWidget::MakeResource(const QString& path,
                                                                    const QString& name)
{
    ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        GetElement(), ZMElementType::Resources_Library_SVG, -1, QString(), -1);
    auto* resource = childAs<ZMCoreResourcesSVGElement>(element);
    // The file is stored byte for byte instead of as a drawn image, so the project keeps the
    // scalable document.
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    resource->GetSettings()->SetFileName(name);
    resource->GetSettings()->SetImage(bytes);
    return resource;
}
