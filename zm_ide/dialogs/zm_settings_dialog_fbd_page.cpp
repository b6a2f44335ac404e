/*
 * Builds the FBD page's controls from the working options record and sends later edits back to
 * that record. The constructor creates and names the widgets, loads their values, fills the scheme
 * list and wires the slots last, so loading reaches no handler. The scheme slot is connected by
 * hand, the others by object name. Handlers do nothing until Init() has set m_bInit. Scheme and
 * cell size go through the record's setters, the check boxes through single bytes of its image.
 */
#include "zm_ide/dialogs/zm_settings_dialog_fbd_page.h"

#include "kit/zm_spin_boxes.h"
#include "zm_ide/settings_program/zm_ide_program_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The options record's bytes of the on/off options this page writes; the record offers readers
// for them, and this page is their only writer.
enum : int
{
    kShortArrayByte = 171,
    kConnectorTipsByte = 182,
    kBlockTipsByte = 183,
    kPinTipsByte = 184
};

// Copies the image, changes one byte and hands the whole image back, so the other bytes return
// unchanged. Connector tips switched on, for example, give image[182] = 1. The index must lie
// inside the image.
void setOption(zm_ide::ProgramSettings& settings, int byte, bool on)
{
    QByteArray image = settings.Image();
    image[byte] = on ? 1 : 0;
    settings.OverwriteImage(image);
}

// The name is more than a label: connectSlotsByName pairs it with the slot's name, so renaming one
// without the other leaves the box unconnected.
QCheckBox* option(QWidget* parent, const char* name, const QString& text, bool on)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
}

// Constructing the layout with the box as parent installs it there, which is why callers can fetch
// it again through layout().
QGroupBox* group(QWidget* parent, const char* name, const QString& title)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(box);
    return box;
}

} // namespace

ZMSettingsDialog_EditorFBD::ZMSettingsDialog_EditorFBD(zm_ide::ProgramSettings& settings)
    : ZMSettingsDialogPage(settings, "ZMSettingsDialog_EditorFBD", 479, 809)
{
    QWidget* parent = content()->parentWidget();
    QGroupBox* general = group(parent, "gbGeneral", tr("General"));
    auto* generalLayout = qobject_cast<QVBoxLayout*>(general->layout());
    m_pScheme = new QComboBox(general);
    m_pScheme->setObjectName(QStringLiteral("cbColorScheme"));
    m_pScheme->setMinimumWidth(200);
    auto* schemeLabel = new QLabel(tr("Color scheme:"), general);
    schemeLabel->setObjectName(QStringLiteral("lbColorScheme"));
    addRow(generalLayout, {schemeLabel, m_pScheme});
    m_pShortArrays =
        option(general, "cbDoShowArraysInShorthandForm", tr("Do show arrays in shorthand form"),
               settings.GetFBDShowShortArray());
    m_pConnectorTips =
        option(general, "cbShowToolTipsForRegisters", tr("Show tooltips for connectors"),
               settings.GetFBDConnectorToolTips());
    m_pBlockTips = option(general, "cbShowToolTipsForBlocks", tr("Show tooltips for blocks"),
                          settings.GetFBDBlockToolTips());
    m_pPinTips = option(general, "cbShowToolTipsForBlockInputsOutputs",
                        tr("Show tooltips for block inputs/outputs"), settings.GetFBDPinToolTips());
    // Pin tips can be edited only while block tips are on. Disabling the box leaves its check mark
    // and its stored byte as they are.
    m_pPinTips->setEnabled(m_pBlockTips->isChecked());
    for (QWidget* w : {m_pShortArrays, m_pConnectorTips, m_pBlockTips, m_pPinTips})
        generalLayout->addWidget(w);
    content()->addWidget(general);

    QGroupBox* grid = group(parent, "gbGrid", tr("Grid"));
    m_pGridSize = new ZMSpinBox(grid);
    m_pGridSize->setObjectName(QStringLiteral("sbMinumumGridSize"));
    // The range comes before the value, so a stored size outside it is shown clamped: 30 appears
    // as 50.
    m_pGridSize->setRange(50, 200);
    m_pGridSize->setFixedWidth(80);
    m_pGridSize->setValue(settings.GetFBDMinimumCellSize());
    auto* gridLabel = new QLabel(tr("Minimum cell size:"), grid);
    gridLabel->setObjectName(QStringLiteral("lbGridMinimumSize"));
    addRow(qobject_cast<QVBoxLayout*>(grid->layout()), {gridLabel, m_pGridSize});
    content()->addWidget(grid);
    finish();
    setTabOrder(m_pShortArrays, m_pConnectorTips);
    setTabOrder(m_pConnectorTips, m_pBlockTips);
    setTabOrder(m_pBlockTips, m_pPinTips);
    setTabOrder(m_pPinTips, m_pGridSize);

    // The schemes of the theme the program runs with; the item texts are names, not translated.
    m_pScheme->clear();
    // The item data holds the scheme number, which differs from the row: under theme 1 the rows
    // mean 0 and 1, under any other theme 2 and 3.
    if (settings.GetThemeInTheProgram() == 1) {
        m_pScheme->addItem(QStringLiteral("White"), 0);
        m_pScheme->addItem(QStringLiteral("Grayscale"), 1);
    } else {
        m_pScheme->addItem(QStringLiteral("Dark"), 2);
        m_pScheme->addItem(QStringLiteral("Night Dark"), 3);
    }
    m_pScheme->setCurrentIndex(0);
    // Stored scheme 3 selects row 1 in the dark list. In the light list findData returns -1 and
    // row 0 stays selected.
    const int stored = m_pScheme->findData(settings.GetEditorFBDScheme());
    if (stored >= 0)
        m_pScheme->setCurrentIndex(stored);
    connect(m_pScheme, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZMSettingsDialog_EditorFBD::OnCurrentSchemeChanged);
    // Must follow the creation and naming of the children, since it looks up existing children by
    // object name.
    QMetaObject::connectSlotsByName(this);
}

void ZMSettingsDialog_EditorFBD::OnCurrentSchemeChanged(int)
{
    if (!m_bInit)
        return;
    const int scheme = m_pScheme->currentData().toInt();
    m_Settings.SetEditorFBDSchemeNumber(scheme);
    m_Settings.SetEditorFBDScheme(scheme);
}

void ZMSettingsDialog_EditorFBD::on_cbDoShowArraysInShorthandForm_toggled(bool on)
{
    if (m_bInit)
        setOption(m_Settings, kShortArrayByte, on);
}

// Unlike toggled, clicked is not emitted by setChecked(), so this slot answers a click and not a
// change made by code.
void ZMSettingsDialog_EditorFBD::on_cbShowToolTipsForRegisters_clicked(bool on)
{
    if (m_bInit)
        setOption(m_Settings, kConnectorTipsByte, on);
}

void ZMSettingsDialog_EditorFBD::on_cbShowToolTipsForBlocks_clicked(bool on)
{
    if (!m_bInit)
        return;
    setOption(m_Settings, kBlockTipsByte, on);
    m_pPinTips->setEnabled(on);
}

void ZMSettingsDialog_EditorFBD::on_cbShowToolTipsForBlockInputsOutputs_clicked(bool on)
{
    if (m_bInit)
        setOption(m_Settings, kPinTipsByte, on);
}

void ZMSettingsDialog_EditorFBD::on_sbMinumumGridSize_valueChanged(int value)
{
    if (m_bInit)
        m_Settings.SetFBDMinimumCellSize(value);
}
