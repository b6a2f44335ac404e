/*
 * Supplies the scroll-area frame shared by the settings pages and builds the common, mouse, screen
 * and ST editor pages on it. A page creates its controls, loads them from the record it holds by
 * reference, and only then connects them, so the first load triggers no handler. After Init() sets
 * m_bInit, the field handlers write edits straight into that shared record. The ST page can also
 * reload itself while connected, when its defaults are restored, and its handlers then run during
 * the reload.
 */
#include "zm_ide/dialogs/zm_settings_dialog_pages.h"

#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Leaves the box unchecked; the pages set the state from the record later, before they connect the
// signal.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The colour name as the screen page shows it: "#AARRGGBB" in upper case.
QString colorText(const QColor& color)
{
    // HexArgb keeps the alpha, which plain name() would drop: opaque red becomes "#FFFF0000".
    return color.name(QColor::HexArgb).toUpper();
}

// Both wheel sliders share this setup: whole steps from 1 to 10, starting at 1 until showValues()
// loads the stored count.
QSlider* wheelSlider(QWidget* parent, const char* name)
{
    auto* slider = new ZMSettingsSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(1, 10);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(1);
    // Without tracking, valueChanged comes when the handle is released, so dragging from 3 to 7
    // writes 7 once and not each step between.
    slider->setTracking(false);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}

} // namespace

// The page starts without a parent and is embedded by the settings dialog later. The settings
// reference is kept for the page's whole life, so the record must outlive the page.
ZMSettingsDialogPage::ZMSettingsDialogPage(zm_ide::ProgramSettings& settings, const char* name,
                                           int width, int height)
    : QDialog(nullptr), m_Settings(settings)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(width, height);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content widget grow with the visible area; the stretches in addRow() and finish()
    // then have spare room to take up.
    area->setWidgetResizable(true);
    auto* contents = new QWidget(area);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    // The layout is installed on the content widget, so content()->parentWidget() gives that
    // widget, and the derived pages use it as the parent of their controls.
    m_pContent = new QVBoxLayout(contents);
    m_pContent->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the content widget here. Qt wants the widget's layout in
    // place before this call; rows may still be added to that layout afterwards.
    area->setWidget(contents);
    outer->addWidget(area);
}

// The closing stretch takes the spare width, which keeps the widgets together at the left. The row
// layout gets its owner when it is added to the given layout.
void ZMSettingsDialogPage::addRow(QVBoxLayout* layout, std::initializer_list<QWidget*> widgets,
                                  int leftMargin)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(leftMargin, 0, 0, 0);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    layout->addLayout(row);
}

// Call it after the last row: the stretch pushes the rows to the top, and a row added later would
// land below it.
void ZMSettingsDialogPage::finish()
{
    m_pContent->addStretch(1);
}

// --- Common page.

ZMSettingsDialog_Common::ZMSettingsDialog_Common(zm_ide::ProgramSettings& settings)
    : ZMSettingsDialogPage(settings, "ZMSettingsDialog_Common", 370, 398)
{
    QWidget* parent = content()->parentWidget();
    m_pcbSelectTextOnSetFocus =
        checkBox(parent, "cbSelectTextOnSetFocus", tr("Highlight text when receiving focus"));
    m_psbFontSize = new ZMSpinBox(parent);
    m_psbFontSize->setObjectName(QStringLiteral("sbFontSize"));
    m_psbFontSize->setMinimumWidth(100);
    // The range is set before the stored size is loaded, so a size outside it is shown clamped: 16
    // appears as 14.
    m_psbFontSize->setRange(8, 14);
    m_pcbThemProgram = new QComboBox(parent);
    m_pcbThemProgram->setObjectName(QStringLiteral("cbThemProgram"));
    m_pcbThemProgram->setMinimumWidth(200);
    m_pcbSaveTheCurrentProjectAsABackup = checkBox(parent, "cbSaveTheCurrentProjectAsABackup",
                                                   tr("Save the current project as a backup"));
    addRow(content(), {m_pcbSelectTextOnSetFocus});
    addRow(content(), {new QLabel(tr("Font size in the program"), parent), m_psbFontSize});
    addRow(content(), {new QLabel(tr("The theme of the program"), parent), m_pcbThemProgram});
    addRow(content(), {m_pcbSaveTheCurrentProjectAsABackup});
    finish();
    // Tab goes from the font size to the backup switch; the theme is reached after the page.
    setTabOrder(m_pcbSelectTextOnSetFocus, m_psbFontSize);
    setTabOrder(m_psbFontSize, m_pcbSaveTheCurrentProjectAsABackup);
    // The lookup works because the base constructor has already created the area under this name.
    setTabOrder(m_pcbSaveTheCurrentProjectAsABackup,
                findChild<QScrollArea*>(QStringLiteral("scrollArea")));

    m_pcbSelectTextOnSetFocus->setChecked(settings.GetHighlightFocusedText());
    m_psbFontSize->setValue(settings.GetProgramFontSize());
    m_pcbSaveTheCurrentProjectAsABackup->setChecked(settings.GetSaveCurrentProjectAsBackup());
    // The row number is itself the stored theme number, 0 for dark and 1 for light, so the order
    // of these two items must not change.
    m_pcbThemProgram->addItem(tr("Dark theme"));
    m_pcbThemProgram->addItem(tr("Light theme"));
    // Only 0 and 1 have a row, so a stored 5 becomes 0 in the record before a row is chosen. This
    // repair runs during construction and does not wait for Init().
    if (settings.GetThemeInTheProgram() < 0 || settings.GetThemeInTheProgram() > 1)
        settings.SetThemeInTheProgram(0);
    // The temporary theme falls back to -1 and not to 0. A value that is already -1 also enters
    // this branch and is simply written again.
    if (settings.GetTmpThemeInTheProgram() < 0 || settings.GetTmpThemeInTheProgram() > 1)
        settings.SetTmpThemeInTheProgram(-1);
    m_pcbThemProgram->setCurrentIndex(settings.GetCurrentThemeInTheProgram());

    // Connected after the values were loaded. The page is the context object, so Qt drops the
    // connection when the page is destroyed and the lambda cannot run on a dead page.
    connect(m_psbFontSize, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_bInit)
            m_Settings.SetProgramFontSize(value);
    });
    connect(m_pcbSelectTextOnSetFocus, &QCheckBox::toggled, this, [this](bool on) {
        if (m_bInit)
            m_Settings.SetHighlightFocusedText(on);
    });
    connect(m_pcbSaveTheCurrentProjectAsABackup, &QCheckBox::toggled, this, [this](bool on) {
        if (m_bInit)
            m_Settings.SetSaveCurrentProjectAsBackup(on);
    });
    // The index is stored as it is, which relies on the item order above.
    connect(m_pcbThemProgram, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (m_bInit)
                    m_Settings.SetThemeInTheProgram(index);
            });
}

// --- Mouse page.

ZMSettingsDialog_Mouse::ZMSettingsDialog_Mouse(zm_ide::ProgramSettings& settings)
    : ZMSettingsDialogPage(settings, "ZMSettingsDialog_Mouse", 370, 398)
{
    QWidget* parent = content()->parentWidget();
    m_pcbInvertMouseWheel = checkBox(parent, "cbInvertMouseWheel", tr("Invert mouse wheel"));
    m_pcbMouseKeysScheme = new QComboBox(parent);
    m_pcbMouseKeysScheme->setObjectName(QStringLiteral("cbMouseKeysScheme"));
    m_pcbMouseKeysScheme->setMinimumWidth(200);
    addRow(content(), {m_pcbInvertMouseWheel});
    addRow(content(), {new QLabel(tr("Mouse keys Scheme"), parent), m_pcbMouseKeysScheme});
    finish();

    m_pcbInvertMouseWheel->setChecked(settings.GetInvertMouseWheel());
    // The row is the stored scheme number, Desktop 0 and Notebook 1; new schemes belong at the
    // end, and the check below has to be raised with them.
    m_pcbMouseKeysScheme->addItem(QStringLiteral("Desktop"));
    m_pcbMouseKeysScheme->addItem(QStringLiteral("Notebook"));
    // A number above 1 has no row: 4, for example, is replaced by 0 in the record, and the list
    // then shows Desktop.
    if (settings.GetMouseKeysScheme() > 1)
        settings.SetMouseKeysScheme(0);
    m_pcbMouseKeysScheme->setCurrentIndex(settings.GetMouseKeysScheme());

    connect(m_pcbInvertMouseWheel, &QCheckBox::toggled, this, [this](bool on) {
        if (m_bInit)
            m_Settings.SetInvertMouseWheel(on);
    });
    connect(m_pcbMouseKeysScheme, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (m_bInit)
                    m_Settings.SetMouseKeysScheme(index);
            });
}

// --- Screen page.

ZMSettingsDialog_Screen::ZMSettingsDialog_Screen(zm_ide::ProgramSettings& settings)
    : ZMSettingsDialogPage(settings, "ZMSettingsDialog_Screen", 427, 398)
{
    QWidget* parent = content()->parentWidget();
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_pGrabbersColorWidget = new ZMColorEditorControl(parent);
    m_pGrabbersColorWidget->setObjectName(QStringLiteral("GrabbersColorWidget"));
    m_pGrabbersLineColorWidget = new ZMColorEditorControl(parent);
    m_pGrabbersLineColorWidget->setObjectName(QStringLiteral("GrabbersLineColorWidget"));
    // Equal fixed sizes keep the two colour fields aligned under each other.
    for (ZMColorEditorControl* control : {m_pGrabbersColorWidget, m_pGrabbersLineColorWidget})
        control->setFixedSize(200, 24);
    grid->addWidget(new QLabel(tr("Screen grabbers color:"), parent), 0, 0);
    grid->addWidget(m_pGrabbersColorWidget, 0, 1);
    grid->addWidget(new QLabel(tr("Grabbers line color::"), parent), 1, 0);
    grid->addWidget(m_pGrabbersLineColorWidget, 1, 1);
    // The empty third column takes the spare width, so labels and colour fields stay at the left.
    grid->setColumnStretch(2, 1);
    content()->addLayout(grid);
    finish();

    // Both colours are loaded as text before the commit signals are connected, so loading them
    // writes nothing back.
    m_pGrabbersColorWidget->SetValue(colorText(settings.GetScreenGrabbersColor()), false);
    m_pGrabbersLineColorWidget->SetValue(colorText(settings.GetGrabbersLineColor()), false);
    connect(m_pGrabbersColorWidget, &ZMColorEditorControl::onCommitAndClose, this,
            &ZMSettingsDialog_Screen::OnGrabbersColorCommitAndClose);
    connect(m_pGrabbersLineColorWidget, &ZMColorEditorControl::onCommitAndClose, this,
            &ZMSettingsDialog_Screen::OnGrabbersLineColorCommitAndClose);
}

// Runs on the control's commit signal and takes the colour from its text. setNamedColor accepts
// the "#AARRGGBB" form that colorText() produces, so an alpha value in the text is kept.
void ZMSettingsDialog_Screen::OnGrabbersColorCommitAndClose()
{
    QColor color;
    color.setNamedColor(m_pGrabbersColorWidget->GetValue());
    m_Settings.SetScreenGrabbersColor(color);
}

void ZMSettingsDialog_Screen::OnGrabbersLineColorCommitAndClose()
{
    QColor color;
    color.setNamedColor(m_pGrabbersLineColorWidget->GetValue());
    m_Settings.SetGrabbersLineColor(color);
}

// --- ST editor page.

ZMSettingsDialog_EditorST::ZMSettingsDialog_EditorST(zm_ide::ProgramSettings& settings)
    : ZMSettingsDialogPage(settings, "ZMSettingsDialog_EditorST", 400, 559)
{
    // The groups appear on the page in the order of these calls, as each one appends itself to the
    // content layout.
    buildTextGroup();
    buildEditorGroup();
    buildWheelGroup();
    QWidget* parent = content()->parentWidget();
    auto* templates = new QGroupBox(tr("Code templates"), parent);
    templates->setObjectName(QStringLiteral("gbCodeTemplates"));
    auto* templatesLayout = new QVBoxLayout(templates);
    m_ppbEditCodeTemplates = new QPushButton(tr("Edit code templates"), templates);
    m_ppbEditCodeTemplates->setObjectName(QStringLiteral("pbEditCodeTemplates"));
    addRow(templatesLayout, {m_ppbEditCodeTemplates});
    content()->addWidget(templates);
    m_ppbByDefault = new QPushButton(tr("By default"), parent);
    m_ppbByDefault->setObjectName(QStringLiteral("pbByDefault"));
    addRow(content(), {m_ppbByDefault}, 10);
    finish();

    m_pcbColorScheme->clear();
    // The list offers just the schemes of the stored theme: 0 and 1 for the light theme, 2 and 3
    // otherwise. The number sits in the item data because it differs from the row.
    if (settings.GetThemeInTheProgram() == 1) {
        m_pcbColorScheme->addItem(QStringLiteral("White"), 0);
        m_pcbColorScheme->addItem(QStringLiteral("Grayscale"), 1);
    } else {
        m_pcbColorScheme->addItem(QStringLiteral("Dark"), 2);
        m_pcbColorScheme->addItem(QStringLiteral("Night Dark"), 3);
    }
    // The values are shown before the fields are connected and while m_bInit is false, so this
    // first pass leaves the record untouched.
    showValues();
    connectFields();
}

void ZMSettingsDialog_EditorST::buildTextGroup()
{
    auto* text = new QGroupBox(tr("Text"), content()->parentWidget());
    text->setObjectName(QStringLiteral("gbText"));
    auto* textLayout = new QVBoxLayout(text);
    m_pcbColorScheme = new QComboBox(text);
    m_pcbColorScheme->setObjectName(QStringLiteral("cbColorScheme"));
    m_pcbColorScheme->setMinimumWidth(200);
    m_pcbFont = new QFontComboBox(text);
    m_pcbFont->setObjectName(QStringLiteral("cbFont"));
    m_psbFontSize = new ZMSpinBox(text);
    m_psbFontSize->setObjectName(QStringLiteral("sbFontSize"));
    m_psbFontSize->setMinimumWidth(100);
    // A stored size outside 8 to 32 is shown clamped to the nearer end.
    m_psbFontSize->setRange(8, 32);
    addRow(textLayout, {new QLabel(tr("Color scheme:"), text), m_pcbColorScheme});
    addRow(textLayout, {new QLabel(tr("Font:"), text), m_pcbFont});
    addRow(textLayout, {new QLabel(tr("Font size:"), text), m_psbFontSize});
    content()->addWidget(text);
}

void ZMSettingsDialog_EditorST::buildEditorGroup()
{
    auto* editor = new QGroupBox(tr("Editor"), content()->parentWidget());
    editor->setObjectName(QStringLiteral("gbEditor"));
    auto* editorLayout = new QVBoxLayout(editor);
    // A row's position is the area number passed to the record, so reordering the rows would
    // attach the boxes to other stored flags. QT_TR_NOOP only marks the texts for translation;
    // tr() below translates them when the page is built. The count of five is repeated in the
    // loops and in the size of m_pcbShowArea.
    static const char* const kAreas[][2] = {
        {"cbShowCodeFoldingArea", QT_TR_NOOP("Show code folding area")},
        {"cbShowCodeBookmarksArea", QT_TR_NOOP("Show code bookmarks area")},
        {"cbShowCodeChangeMarkArea", QT_TR_NOOP("Show code change mark area")},
        {"cbShowCodeLineNumbersArea", QT_TR_NOOP("Show code line numbers area")},
        {"cbShowWhitespaceCharacters", QT_TR_NOOP("Show whitespace characters")},
    };
    for (int i = 0; i < 5; ++i) {
        m_pcbShowArea[i] = checkBox(editor, kAreas[i][0], tr(kAreas[i][1]));
        addRow(editorLayout, {m_pcbShowArea[i]});
    }
    content()->addWidget(editor);
}

void ZMSettingsDialog_EditorST::buildWheelGroup()
{
    auto* wheel = new QGroupBox(tr("Scrolling with the mouse wheel"), content()->parentWidget());
    wheel->setObjectName(QStringLiteral("gbScrollingMouseWheel"));
    auto* wheelLayout = new QVBoxLayout(wheel);
    // Spacing is switched off so that each label sits close to its slider; the small gap widget
    // separates the vertical pair from the horizontal one.
    wheelLayout->setSpacing(0);
    m_phsVerticalMouseWheelCount = wheelSlider(wheel, "hsVerticalMouseWheelCount");
    m_phsHorizontalMouseWheelCount = wheelSlider(wheel, "hsHorizontalMouseWheelCount");
    auto* gap = new QWidget(wheel);
    gap->setObjectName(QStringLiteral("widget"));
    gap->setMinimumHeight(2);
    wheelLayout->addWidget(new QLabel(tr("Vertical:"), wheel));
    wheelLayout->addWidget(m_phsVerticalMouseWheelCount);
    wheelLayout->addWidget(gap);
    wheelLayout->addWidget(new QLabel(tr("Horizontal:"), wheel));
    wheelLayout->addWidget(m_phsHorizontalMouseWheelCount);
    content()->addWidget(wheel);
}

void ZMSettingsDialog_EditorST::connectFields()
{
    using P = ZMSettingsDialog_EditorST;
    connect(m_pcbColorScheme, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &P::OnCurrentSchemeChanged);
    connect(m_pcbFont, &QFontComboBox::currentFontChanged, this, &P::on_cbFont_currentFontChanged);
    connect(m_psbFontSize, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_bInit)
            m_Settings.SetEditorSTFontSize(value);
    });
    // The area number is captured by value, so each box keeps its own index after the loop has
    // ended.
    for (int i = 0; i < 5; ++i)
        connect(m_pcbShowArea[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (m_bInit)
                m_Settings.SetEditorSTShowArea(i, on);
        });
    connect(m_phsVerticalMouseWheelCount, &QSlider::valueChanged, this, [this](int value) {
        if (m_bInit)
            m_Settings.SetEditorSTVerticalWheelCount(value);
    });
    connect(m_phsHorizontalMouseWheelCount, &QSlider::valueChanged, this, [this](int value) {
        if (m_bInit)
            m_Settings.SetEditorSTHorizontalWheelCount(value);
    });
    connect(m_ppbByDefault, &QPushButton::clicked, this, &P::on_pbByDefault_clicked);
    connect(m_ppbEditCodeTemplates, &QPushButton::clicked, this,
            &P::on_pbEditCodeTemplates_clicked);
}

// Runs in two situations. During construction nothing is connected yet. After "By default" the
// handlers are live, so a control that changes here also writes to the record.
void ZMSettingsDialog_EditorST::showValues()
{
    // Row 0 is the fallback. On a live page, leaving another row fires the change handler, which
    // stores row 0's scheme before the record is read below. If row 0 was already selected no
    // signal comes, hence the direct call in the last branch. Restoring scheme 2 under the light
    // theme thus ends with scheme 0 both shown and stored.
    m_pcbColorScheme->setCurrentIndex(0);
    const int scheme = m_pcbColorScheme->findData(m_Settings.GetEditorSTScheme());
    if (scheme >= 0)
        m_pcbColorScheme->setCurrentIndex(scheme);
    else if (m_bInit)
        OnCurrentSchemeChanged(0);
    QFont font(m_Settings.GetEditorSTFontFamily());
    // Converting to int drops any fraction, so 10.5 would be shown as 10.
    const int size = static_cast<int>(m_Settings.GetEditorSTFontSize());
    // QFont does not accept a point size of zero or less, so 10 stands in. The font has to carry a
    // size because the font handler copies it into the size field.
    font.setPointSize(size > 0 ? size : 10);
    m_pcbFont->setCurrentFont(font);
    m_psbFontSize->setValue(size);
    // On a live page a box that changes state calls its handler, which stores the same flag that
    // was just read.
    for (int i = 0; i < 5; ++i)
        m_pcbShowArea[i]->setChecked(m_Settings.GetEditorSTShowArea(i));
    m_phsVerticalMouseWheelCount->setValue(m_Settings.GetEditorSTVerticalWheelCount());
    m_phsHorizontalMouseWheelCount->setValue(m_Settings.GetEditorSTHorizontalWheelCount());
}

// Takes the scheme from the selected item's data and ignores the row passed in: row 1 of the dark
// list stores 3. For that reason showValues() can call it with a plain 0.
void ZMSettingsDialog_EditorST::OnCurrentSchemeChanged(int)
{
    if (m_bInit)
        m_Settings.SetEditorSTScheme(m_pcbColorScheme->currentData().toInt());
}

void ZMSettingsDialog_EditorST::on_cbFont_currentFontChanged(const QFont& font)
{
    if (!m_bInit)
        return;
    // Choosing a font also moves the size field to that font's point size. If the field's value
    // changes, its own handler writes the size to the record; only the family is stored directly
    // here.
    m_psbFontSize->setValue(font.pointSize());
    m_Settings.SetEditorSTFontFamily(font.family());
}

// Writes the defaults into the working copy first and then reloads the controls from it, since
// showValues() takes its values from the record.
void ZMSettingsDialog_EditorST::on_pbByDefault_clicked()
{
    if (!m_bInit)
        return;
    m_Settings.ClearEditorSTFontFamily();
    m_Settings.SetEditorSTFontFamily(QStringLiteral("PT Astra Fact"));
    // Scheme 2 is in the list only when the theme is not the light one; under the light theme
    // showValues() replaces it with scheme 0.
    m_Settings.SetEditorSTScheme(2);
    m_Settings.SetEditorSTFontSize(10.0);
    // Areas 0 to 3, from code folding to line numbers, are switched on; area 4, the whitespace
    // characters, is switched off below.
    for (int i = 0; i < 4; ++i)
        m_Settings.SetEditorSTShowArea(i, true);
    m_Settings.SetEditorSTShowArea(4, false);
    m_Settings.SetEditorSTVerticalWheelCount(3);
    m_Settings.SetEditorSTHorizontalWheelCount(4);
    showValues();
}

// Opens the template editor modally and returns when it closes. It is not given the working copy,
// and nothing is written to m_Settings here afterwards.
void ZMSettingsDialog_EditorST::on_pbEditCodeTemplates_clicked()
{
    ZMEditCodeTemplatesDialog dialog(this);
    dialog.exec();
}
