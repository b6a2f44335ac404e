#include "zm_ide/property_editors/zm_layer_category_editor_controls.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "zm_ide/property_editors/zm_value_editor_form.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QTimer>

using zm_value_editors::BuildForm;
using zm_value_editors::LayoutKind;

namespace {

constexpr unsigned kLayers = 12;

ZMComboBox* comboForm(QWidget* editor, const char* className)
{
    auto* box = new ZMComboBox(editor);
    box->setObjectName(QStringLiteral("comboBox"));
    BuildForm(editor, className, QSize(263, 33), LayoutKind::V, box);
    return box;
}

// Selects the entry, forwards the combo box's end of editing once and opens the list later.
template <class Editor> void arm(Editor* editor, ZMComboBox* box, int index)
{
    if (index >= 0)
        box->setCurrentIndex(index);
    QObject::disconnect(box, &ZMComboBox::onCommitAndClose, editor, &Editor::onCommitAndClose);
    QObject::connect(box, &ZMComboBox::onCommitAndClose, editor, &Editor::onCommitAndClose);
    QTimer::singleShot(300, editor, [box] { box->showPopup(); });
}

} // namespace

ZMLayerEditorControl::ZMLayerEditorControl(const QString& empty, bool inUseOnly, QWidget* parent)
    : QWidget(parent)
{
    m_pComboBox = comboForm(this, "ZMLayerEditorControl");
    m_pComboBox->addItem(empty, 0);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(ZMCoreConfigContainer::instance()->m_pScreen);
    for (unsigned n = 1; n <= kLayers; ++n) {
        if (inUseOnly && !(screen && screen->GetSettings().getLayerFlags(n)))
            continue;
        m_pComboBox->addItem(QObject::tr("Layer %1").arg(n), n);
    }
}

void ZMLayerEditorControl::SetValue(const QString& text)
{
    int index =
        text == QLatin1String("0") ? 0 : m_pComboBox->findText(QObject::tr("Layer %1").arg(text));
    if (index < 0)
        index = addUnlisted(text);
    arm(this, m_pComboBox, index);
}

// A layer switched off for the screen is still the item's layer: shown in its place among the
// others, it stays the value when the editor is left unchanged, instead of "no layer".
int ZMLayerEditorControl::addUnlisted(const QString& text)
{
    bool ok = false;
    const unsigned layer = text.toUInt(&ok);
    if (!ok || layer < 1 || layer > kLayers)
        return -1;
    int at = 1;
    while (at < m_pComboBox->count() && m_pComboBox->itemData(at).toUInt() < layer)
        ++at;
    m_pComboBox->insertItem(at, QObject::tr("Layer %1").arg(layer), layer);
    return at;
}

QString ZMLayerEditorControl::GetValue() const
{
    return QString::number(m_pComboBox->currentData().toInt());
}

ZMCategoryEditorControl::ZMCategoryEditorControl(QWidget* parent) : QWidget(parent)
{
    m_pComboBox = comboForm(this, "ZMCategoryEditorControl");
    for (const ZMCoreCategoriesContainerItem& item :
         ZMCoreCategoriesContainer::instance()->GetList())
        m_pComboBox->addItem(item.translate, item.id);
}

// An id the categories file does not list (a dictionary from another site) is still the row's
// category: listed under its own id after the others, it stays the value when the editor is left
// unchanged, instead of the first category.
void ZMCategoryEditorControl::SetValue(const QString& id)
{
    int index = m_pComboBox->findData(id);
    if (index < 0) {
        m_pComboBox->addItem(id, id);
        index = m_pComboBox->count() - 1;
    }
    arm(this, m_pComboBox, index);
}

QString ZMCategoryEditorControl::GetValue() const
{
    return m_pComboBox->currentData().toString();
}
