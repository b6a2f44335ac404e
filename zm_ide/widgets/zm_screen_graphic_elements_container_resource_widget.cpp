/*
 * Shows the resources of one group as a combo box of libraries and a list of the chosen library's
 * items. Update finds the group by its type and refills the combo box, then UpdateCategory fills
 * the list; a change of library by the user runs UpdateCategory alone. Combo entries and list rows
 * carry plain element pointers in their user data, so they have to be refilled or cleared when
 * those elements go. A drag in the list reads the pointer back from the pressed row and passes it
 * on through the widget's signal of the same name.
 */
#include "zm_ide/widgets/zm_screen_graphic_elements_container_resource_widget.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_resources_elements.h"
#include "zm_common/process/zm_assert.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

// Gives null when the variant is empty or holds another type, so callers test or assert the
// result.
ZMCoreBaseElement* elementOf(const QVariant& data)
{
    return data.value<ZMCoreBaseElement*>();
}

// The icon and text of a resource; false for a child that is no resource.
bool describe(ZMCoreBaseElement* child, QPixmap& icon, QString& text)
{
    // The concrete class decides, not the element's type value. A null child fails each cast and
    // ends in the false branch.
    if (auto* image = dynamic_cast<ZMCoreResourcesImageElement*>(child)) {
        icon = QPixmap::fromImage(image->GetSettings()->GetImage());
        text = image->GetSettings()->GetFileName();
    } else if (auto* svg = dynamic_cast<ZMCoreResourcesSVGElement*>(child)) {
        QPixmap picture;
        picture.loadFromData(svg->GetSettings()->GetImage());
        // A picture that could not be loaded stays null and is not scaled; the row then has text
        // but no icon. Otherwise the shorter side becomes 32: a 100 x 50 picture turns into 64 x
        // 32.
        icon = picture.isNull() ? picture
                                : picture.scaled(32, 32, Qt::KeepAspectRatioByExpanding,
                                                 Qt::SmoothTransformation);
        text = svg->GetSettings()->GetFileName();
    } else if (auto* video = dynamic_cast<ZMCoreResourcesVideoElement*>(child)) {
        icon = video->GetSettings()->GetFrame();
        text = video->GetSettings()->GetFileName();
    } else if (auto* textElement = dynamic_cast<ZMCoreResourcesTextElement*>(child)) {
        // Loaded once, at the first text resource, and shared by the later ones. A pixmap needs
        // the running GUI application, which a static at file level could not count on.
        static const QPixmap picture(QStringLiteral(":/Icons/texts.png"));
        icon = picture;
        text = textElement->GetSettings()->GetKey();
    } else {
        return false;
    }
    return true;
}

} // namespace

void ZMScreenGraphicElementsContainerResourceList::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    m_Drag.Press(event, indexAt(event->pos()));
}

void ZMScreenGraphicElementsContainerResourceList::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    // The row is the one recorded at the press, not the one under the cursor now, which a quick
    // move may already have left. An invalid index means there is no drag to start.
    const QModelIndex pressed = m_Drag.Take(event);
    if (!pressed.isValid())
        return;
    if (ZMCoreBaseElement* element = elementOf(pressed.data(Qt::UserRole)))
        emit onBeginItemMove(element);
}

ZMScreenGraphicElementsContainerResourceWidget::ZMScreenGraphicElementsContainerResourceWidget(
    QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMScreenGraphicElementsContainerResourceWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_pCategories = new QComboBox(this);
    m_pCategories->setObjectName(QStringLiteral("cbCategory"));
    m_pResources = new ZMScreenGraphicElementsContainerResourceList(this);
    m_pResources->setObjectName(QStringLiteral("lwResourceElements"));
    m_pResources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pResources->setViewMode(QListView::ListMode);
    layout->addWidget(m_pCategories);
    layout->addWidget(m_pResources);
    connect(m_pCategories, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { UpdateCategory(); });
    connect(m_pResources, &ZMScreenGraphicElementsContainerResourceList::onBeginItemMove, this,
            &ZMScreenGraphicElementsContainerResourceWidget::onBeginItemMove);
}

QSize ZMScreenGraphicElementsContainerResourceWidget::sizeHint() const
{
    // The height stays 100 however many resources the list holds; only the width comes from the
    // layout.
    return QSize(QWidget::sizeHint().width(), 100);
}

void ZMScreenGraphicElementsContainerResourceWidget::Clear()
{
    // Clearing the combo box changes its current index to -1, which would otherwise run
    // UpdateCategory in the middle of the clearing.
    const QSignalBlocker blockCategories(m_pCategories);
    const QSignalBlocker blockResources(m_pResources);
    m_pCategories->clear();
    m_pResources->clear();
}

void ZMScreenGraphicElementsContainerResourceWidget::Update()
{
    const QSignalBlocker blockCategories(m_pCategories);
    const QSignalBlocker blockResources(m_pResources);
    ZMCoreBaseElement* resources = ZMCoreConfigContainer::instance()->m_pResources;
    ZMCoreBaseElement* group = nullptr;
    if (resources) {
        for (const auto& child : std::as_const(*resources).GetChildren())
            if (child->GetType() == m_eType) {
                // The first child of the wanted type is taken; later ones of the same type are not
                // looked at.
                group = child.data();
                break;
            }
    }
    if (!group || !group->HasChildren()) {
        m_pResources->clear();
        m_pCategories->clear();
        return;
    }
    // Read before clear(), which resets the index to -1.
    const int remembered = m_pCategories->currentIndex();
    m_pCategories->clear();
    for (const auto& library : std::as_const(*group).GetChildren())
        m_pCategories->addItem(library->GetName(), QVariant::fromValue(library.data()));
    // After the refill the index is 0, so a remembered -1 fails the first test and the first
    // library stays chosen. A remembered 2 is restored with three libraries, but with two left it
    // fails the second test and 0 stays.
    if (remembered >= m_pCategories->currentIndex() && remembered < m_pCategories->count())
        m_pCategories->setCurrentIndex(remembered);
    // Called directly, because the blocked combo box reports no change of index.
    UpdateCategory();
}

void ZMScreenGraphicElementsContainerResourceWidget::UpdateCategory()
{
    m_pResources->clear();
    if (m_pCategories->currentIndex() < 0)
        return;
    ZMCoreBaseElement* library = elementOf(m_pCategories->currentData());
    ZM_ASSERT(library);
    for (const auto& child : std::as_const(*library).GetChildren()) {
        QPixmap icon;
        QString text;
        if (!describe(child.data(), icon, text))
            continue;
        // Passing the list as parent appends the item and gives it to the list, whose clear()
        // deletes it on the next refill.
        auto* item = new QListWidgetItem(QIcon(icon), text, m_pResources);
        item->setData(Qt::UserRole, QVariant::fromValue(child.data()));
    }
}
