/*
 * Builds the font panel, shows it as the drop-down of a combo box and wraps that combo box in the
 * editor widget. A value goes from the editor through the combo box into the panel's SetValue,
 * which splits it into m_Value, the parts that are written back, and m_Font, the font the preview
 * is painted with. The slots of the lists and check boxes change both, so the two stay in step.
 * Apply and Return signal the combo box to take the panel's value, Cancel signals it to go back to
 * the old one, and the combo box's end of editing is passed on as the editor's.
 */
#include "zm_ide/property_editors/zm_font_editor_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each entry must be plain decimal text: SetValue looks a size up by the text QString::number
// gives, and the size slot reads the chosen text back with toInt.
const char* const kSizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                              "18", "20", "22", "24", "26", "28", "36", "48", "72"};

QVBoxLayout* group(QGroupBox* box, const char* layout)
{
    auto* inner = new QVBoxLayout(box);
    inner->setObjectName(QLatin1String(layout));
    inner->setContentsMargins(0, 0, 0, 0);
    return inner;
}

// Makes the entry with exactly this text current, or none when the list lacks it. Once the slots
// are connected, a change of the current entry runs the panel's slot for that list; with row -1
// the slot gets an empty text and leaves the value alone.
void selectText(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentItem(found.first());
    }
}

} // namespace

ZMFont2EditorControlDialog::ZMFont2EditorControlDialog(QWidget* parent) : QWidget(parent)
{
    buildForm();
    // Installed on the application object, the filter sees events for widgets anywhere in the
    // program, so Return works without the focus being in the panel. Qt drops the filter when the
    // panel is destroyed.
    qApp->installEventFilter(this);
    for (const QString& family : QFontDatabase().families())
        m_pFonts->addItem(family);
    for (const char* size : kSizes)
        m_pSizes->addItem(QLatin1String(size));
    // Connects slots such as on_listWidgetSize_currentTextChanged to the child named
    // listWidgetSize. The children must exist by now, and their object names are part of the
    // wiring: after a rename the code still compiles but the slot no longer runs.
    QMetaObject::connectSlotsByName(this);
}

void ZMFont2EditorControlDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMFont2EditorControlDialog"));
    setWindowTitle(QStringLiteral("Form"));
    resize(206, 434);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(6);
    outer->setContentsMargins(0, 3, 0, 6);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(3);
    outer->addLayout(column);

    auto* fontBox = new QGroupBox(tr("Font"), this);
    fontBox->setObjectName(QStringLiteral("groupBox"));
    QVBoxLayout* fontLayout = group(fontBox, "verticalLayout_5");
    m_pFontLabel = new QLabel(fontBox);
    m_pFontLabel->setObjectName(QStringLiteral("labelFont"));
    m_pFonts = new QListWidget(fontBox);
    m_pFonts->setObjectName(QStringLiteral("listWidgetFont"));
    m_pFonts->setMaximumHeight(100);
    fontLayout->addWidget(m_pFontLabel);
    fontLayout->addWidget(m_pFonts);
    column->addWidget(fontBox);

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    auto* sizeBox = new QGroupBox(tr("Font Size"), this);
    sizeBox->setObjectName(QStringLiteral("gbSize"));
    QVBoxLayout* sizeLayout = group(sizeBox, "verticalLayout_7");
    sizeLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_pSizeLabel = new QLabel(sizeBox);
    m_pSizeLabel->setObjectName(QStringLiteral("labelSize"));
    m_pSizes = new QListWidget(sizeBox);
    m_pSizes->setObjectName(QStringLiteral("listWidgetSize"));
    m_pSizes->setMaximumSize(200, 70);
    sizeLayout->addWidget(m_pSizeLabel);
    sizeLayout->addWidget(m_pSizes);
    auto* effects = new QGroupBox(tr("Effects"), this);
    effects->setObjectName(QStringLiteral("gbEffects"));
    QVBoxLayout* effectsLayout = group(effects, "verticalLayout_6");
    m_pBold = new QCheckBox(QObject::tr("Bold"), effects);
    m_pBold->setObjectName(QStringLiteral("checkBoxBold"));
    m_pItalic = new QCheckBox(QObject::tr("Italic"), effects);
    m_pItalic->setObjectName(QStringLiteral("checkBoxItalic"));
    m_pUnderline = new QCheckBox(QObject::tr("Underline"), effects);
    m_pUnderline->setObjectName(QStringLiteral("checkBoxUnderlined"));
    for (QCheckBox* box : {m_pBold, m_pItalic, m_pUnderline})
        effectsLayout->addWidget(box);
    row->addWidget(sizeBox);
    row->addWidget(effects);
    column->addLayout(row);

    auto* example = new QGroupBox(tr("Example"), this);
    example->setObjectName(QStringLiteral("gbExample"));
    QVBoxLayout* exampleLayout = group(example, "verticalLayout_8");
    auto* scroll = new QScrollArea(example);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Created without a parent; setWidget below hands the label to the scroll area, which then
    // owns it.
    m_pPreview = new QLabel(QString::fromUtf8("AAaaZZzz123ААааЯЯяя"));
    m_pPreview->setObjectName(QStringLiteral("label"));
    m_pPreview->setWordWrap(true);
    m_pPreview->setAlignment(Qt::AlignCenter);
    scroll->setWidget(m_pPreview);
    exampleLayout->addWidget(scroll);
    column->addWidget(example);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setContentsMargins(6, 0, 6, 0);
    m_pApply = new QPushButton(QObject::tr("Apply"), this);
    m_pApply->setObjectName(QStringLiteral("pushButtonApply"));
    m_pCancel = new QPushButton(QObject::tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addWidget(m_pApply);
    buttons->addWidget(m_pCancel);
    column->addLayout(buttons);
    setTabOrder(m_pApply, m_pCancel);

    // Group box titles in larger fonts keep their room.
    const int top = std::max(0, font().pointSize() - 8);
    // These margins replace the zeros set by group(). With a 10 point font top is 2 and the
    // example box gets 9; at 8 points or less, or with a font sized in pixels (pointSize() is -1),
    // top is 0 and the example box gets 7.
    fontLayout->setContentsMargins(0, top, 0, 0);
    effectsLayout->setContentsMargins(0, top, 0, 0);
    sizeLayout->setContentsMargins(0, top, 0, 0);
    exampleLayout->setContentsMargins(0, top + 7, 0, 0);
}

// Fills m_Value and m_Font before touching the controls, because setChecked and the list selection
// run the slots at once and these write into both members. In this order they only store what is
// already there; the other way round, the old value would mix with the new one.
void ZMFont2EditorControlDialog::SetValue(const QString& text)
{
    m_sGiven = text;
    zm_ide::FontValue value;
    m_bSizeKnown = zm_ide::ReadFontValue(text, value);
    if (!m_bSizeKnown) {
        // The family and the effects still show; the size stays unknown until one is chosen.
        const QStringList fields = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
        value.family = fields.value(0);
        value.bold = fields.contains(QObject::tr("Bold"));
        value.italic = fields.contains(QObject::tr("Italic"));
        value.underline = fields.contains(QObject::tr("Underline"));
    }
    m_Value = value;
    // QFont takes -1 as its default size, so a size that is unknown, 0 or negative still gives a
    // preview, while m_Value keeps the number as read. 75 and 50 are the bold and normal weights
    // on QFont's 0 to 99 scale.
    m_Font = QFont(value.family, value.pointSize > 0 ? value.pointSize : -1, value.bold ? 75 : 50,
                   value.italic);
    m_Font.setUnderline(value.underline);
    const bool known = m_bSizeKnown;
    m_pBold->setChecked(value.bold);
    m_pItalic->setChecked(value.italic);
    m_pUnderline->setChecked(value.underline);
    selectText(m_pFonts, value.family);
    // A readable size without an entry, such as 13, selects nothing and m_Value keeps the 13.
    if (known)
        selectText(m_pSizes, QString::number(value.pointSize));
    // The size slot sets this flag whenever an entry becomes current, so the result of reading is
    // put back: filling the controls must not count as a choice by the user.
    m_bSizeKnown = known;
    m_pPreview->setFont(m_Font);
}

// Given "Arial,abc,Bold", ticking Italic changes the preview but not this result; choosing size 12
// after that makes it "Arial,12,Bold,Italic", with untranslated effect words.
QString ZMFont2EditorControlDialog::GetValue() const
{
    if (!m_bSizeKnown)
        return m_sGiven;
    return zm_ide::WriteFontValue(m_Value);
}

// The label holds its own copy of the font, so a change to m_Font shows only after this call.
void ZMFont2EditorControlDialog::refresh()
{
    m_pPreview->setFont(m_Font);
}

void ZMFont2EditorControlDialog::on_listWidgetFont_currentTextChanged(const QString& text)
{
    // No family chosen (the value's family is not installed): the value keeps its own.
    if (text.isEmpty())
        return;
    m_pFontLabel->setText(QObject::tr("Current style:") + QLatin1Char(' ') + text);
    m_Value.family = text;
    m_Font.setFamily(text);
    refresh();
}

void ZMFont2EditorControlDialog::on_listWidgetSize_currentTextChanged(const QString& text)
{
    bool number = false;
    const int size = text.toInt(&number);
    // A cleared selection arrives here as an empty text; without this check it would set the size
    // to 0.
    if (!number)
        return;
    m_pSizeLabel->setText(QObject::tr("Current size:") + QLatin1Char(' ') + text);
    m_Value.pointSize = size;
    // From now on GetValue builds its text from m_Value instead of returning the given one.
    m_bSizeKnown = true;
    m_Font.setPointSize(size);
    refresh();
}

void ZMFont2EditorControlDialog::on_checkBoxBold_stateChanged(int state)
{
    m_Value.bold = state != Qt::Unchecked;
    m_Font.setWeight(m_Value.bold ? 75 : 50);
    refresh();
}

void ZMFont2EditorControlDialog::on_checkBoxItalic_stateChanged(int state)
{
    m_Value.italic = state != Qt::Unchecked;
    m_Font.setItalic(m_Value.italic);
    refresh();
}

void ZMFont2EditorControlDialog::on_checkBoxUnderlined_stateChanged(int state)
{
    m_Value.underline = state != Qt::Unchecked;
    m_Font.setUnderline(m_Value.underline);
    refresh();
}

void ZMFont2EditorControlDialog::on_pushButtonApply_clicked()
{
    emit onCommitAndClose();
}

void ZMFont2EditorControlDialog::on_pushButtonCancel_clicked()
{
    emit notCommitAndClose();
}

// Returning true swallows the event, so the widget with the focus does not act on the same Return
// as well. The keypad's Enter has a key code of its own, Qt::Key_Enter, and is not caught here.
bool ZMFont2EditorControlDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        emit onCommitAndClose();
        return true;
    }
    // Clicks on the panel between its controls must not close the drop-down.
    if (watched == this &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick))
        return true;
    return QWidget::eventFilter(watched, event);
}

ZMFont2EditorControlComboBox::ZMFont2EditorControlComboBox(QWidget* parent)
    : ZMPopupPanelComboBox(true, parent)
{
}

// The cast relies on createPanel building this type; whoever changes the type there must also
// change the casts in setPanelValue and panelValue.
ZMFont2EditorControlDialog* ZMFont2EditorControlComboBox::Dialog() const
{
    return static_cast<ZMFont2EditorControlDialog*>(Panel());
}

QWidget* ZMFont2EditorControlComboBox::createPanel(QWidget* parent)
{
    auto* panel = new ZMFont2EditorControlDialog(parent);
    // The panel only reports how the edit ended; closing and choosing between the old and new font
    // is left to the combo box. Return in the event filter uses the same signal as Apply, so both
    // take the second connection.
    connect(panel, &ZMFont2EditorControlDialog::notCommitAndClose, this,
            &ZMFont2EditorControlComboBox::oldFontAndCloseSlot);
    connect(panel, &ZMFont2EditorControlDialog::onCommitAndClose, this,
            &ZMFont2EditorControlComboBox::newFontAndCloseSlot);
    return panel;
}

void ZMFont2EditorControlComboBox::setPanelValue(QWidget* panel, const QString& value)
{
    static_cast<ZMFont2EditorControlDialog*>(panel)->SetValue(value);
}

QString ZMFont2EditorControlComboBox::panelValue(QWidget* panel)
{
    return static_cast<ZMFont2EditorControlDialog*>(panel)->GetValue();
}

ZMFont2EditorControl::ZMFont2EditorControl(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMFont2EditorControl"));
    setWindowTitle(QStringLiteral("Form"));
    resize(269, 33);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(inner);
    m_pComboBox = new ZMFont2EditorControlComboBox(this);
    m_pComboBox->setObjectName(QStringLiteral("comboBox"));
    m_pComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inner->addWidget(m_pComboBox);
    // Connected signal to signal: the editor adds no check of its own and reports the end of
    // editing as often as the combo box does.
    connect(m_pComboBox, &ZMFont2EditorControlComboBox::onCommitAndClose, this,
            &ZMFont2EditorControl::onCommitAndClose);
}

void ZMFont2EditorControl::SetValue(const QString& value)
{
    m_pComboBox->SetValue(value);
}

QString ZMFont2EditorControl::GetValue() const
{
    return m_pComboBox->GetValue();
}
