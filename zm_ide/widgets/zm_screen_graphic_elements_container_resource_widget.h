#pragma once

// One resource group of the project in the screen element palette (its image, SVG, video or
// text libraries): a combo box of the group's libraries above the list of the chosen library's
// resources. A press on a resource followed by a move of the drag distance asks for the one
// pressed to be placed on the current screen (onBeginItemMove).
//
// Ownership: a child of the palette, shown inside an entry of its Elements tree; items point to
// project elements, which the project owns.
// Thread: GUI thread only.
// Errors: none; a project without such a group leaves the panel empty.

#include "core/base/zm_core_element_type.h"
#include "zm_ide/widgets/zm_pressed_row_drag.h"

#include <QListWidget>
#include <QWidget>

class QComboBox;
class ZMCoreBaseElement;

// The resource list: reports a drag that starts on an item.
class ZMScreenGraphicElementsContainerResourceList : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;

signals:
    void onBeginItemMove(ZMCoreBaseElement* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ZMPressedRowDrag m_Drag;
};

class ZMScreenGraphicElementsContainerResourceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMScreenGraphicElementsContainerResourceWidget(QWidget* parent = nullptr);

    ZMElementType Type() const { return m_eType; }
    void setType(ZMElementType type) { m_eType = type; }
    // Refills the libraries from the resources of the current configuration, keeping the chosen
    // library where it still exists, then the list.
    void Update();
    void UpdateCategory();
    void Clear();
    QSize sizeHint() const override;

    QComboBox* Categories() const { return m_pCategories; }
    QListWidget* Resources() const { return m_pResources; }

signals:
    void onBeginItemMove(ZMCoreBaseElement* item);

private:
    ZMElementType m_eType = ZMElementType::Undefined;
    QComboBox* m_pCategories = nullptr;
    ZMScreenGraphicElementsContainerResourceList* m_pResources = nullptr;
};
