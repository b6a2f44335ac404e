#pragma once

// The editor tabs of the images library (ZMResourcesImagesLibraryEditorWidget) and of the SVG
// library (ZMResourcesSVGsLibraryEditorWidget): every resource as a pictogram with its file name,
// added from picture or SVG files and deleted when selected (see ZMResourcesLibraryEditorBase).
// The scene is rebuilt from the library when the project is set, on every show, on a change of
// the pictogram size or the display view, and after every addition and deletion.
//
// The images library takes files that load as pictures and are no SVG documents; the SVG library
// takes files an SVG renderer loads and keeps their bytes as read. A refused SVG file becomes the
// library's remembered name, so the next dialog starts in the picture folder.
//
// Ownership, thread and errors: as ZMResourcesLibraryEditorBase.

#include "zm_ide/editors/elements/zm_resources_library_editor.h"

#include <QImage>

#include <memory>

class QSvgRenderer;

class ZMResourcesImagesEditorWidgetItem : public ZMResourcesEditorWidgetItemBase
{
public:
    ZMResourcesImagesEditorWidgetItem(const QImage& image, int width, int height);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QImage m_Image;
};

class ZMResourcesSVGsEditorWidgetItem : public ZMResourcesEditorWidgetItemBase
{
public:
    ZMResourcesSVGsEditorWidgetItem(const QByteArray& svg, int width, int height);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QByteArray m_SVG;
    std::shared_ptr<QSvgRenderer> m_pRenderer;
};

// The two picture libraries: one rebuild, one adding with the kind's test of a file.
class ZMResourcesPicturesLibraryEditorWidget : public ZMResourcesLibraryEditorBase
{
    Q_OBJECT

public:
    void UpdateElements() override;

public slots:
    void OnNew() override;

protected:
    ZMResourcesPicturesLibraryEditorWidget(ZMCoreBaseElement* element, const char* objectName,
                                           QWidget* parent);

    // What differs between the kinds.
    virtual ZMResourcesEditorWidgetItemBase* MakeItem(ZMCoreBaseElement* child, int size) const = 0;
    virtual QString FileNameOf(ZMCoreBaseElement* child) const = 0;
    virtual QString Filter() const = 0;
    virtual QString LastFolder() const = 0;
    virtual void SetLastFolder(const QString& folder) = 0;
    // Whether the file holds a resource of the kind; a refused file may be remembered.
    virtual bool Accepts(const QString& path) = 0;
    // A new resource element of the kind below the library, filled from the file.
    virtual ZMCoreBaseElement* MakeResource(const QString& path, const QString& name) = 0;

private:
    bool checkFiles(const QStringList& paths, WaitCursor& wait);
};

class ZMResourcesImagesLibraryEditorWidget : public ZMResourcesPicturesLibraryEditorWidget
{
    Q_OBJECT

public:
    ZMResourcesImagesLibraryEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

protected:
    ZMResourcesEditorWidgetItemBase* MakeItem(ZMCoreBaseElement* child, int size) const override;
    QString FileNameOf(ZMCoreBaseElement* child) const override;
    QString Filter() const override;
    QString LastFolder() const override;
    void SetLastFolder(const QString& folder) override;
    bool Accepts(const QString& path) override;
    ZMCoreBaseElement* MakeResource(const QString& path, const QString& name) override;
};

class ZMResourcesSVGsLibraryEditorWidget : public ZMResourcesPicturesLibraryEditorWidget
{
    Q_OBJECT

public:
    ZMResourcesSVGsLibraryEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

protected:
    ZMResourcesEditorWidgetItemBase* MakeItem(ZMCoreBaseElement* child, int size) const override;
    QString FileNameOf(ZMCoreBaseElement* child) const override;
    QString Filter() const override;
    QString LastFolder() const override;
    void SetLastFolder(const QString& folder) override;
    bool Accepts(const QString& path) override;
    ZMCoreBaseElement* MakeResource(const QString& path, const QString& name) override;
};
