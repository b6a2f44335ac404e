/*
 * Edits one converter in a modal dialog. The parameter text is decoded into m_Tuple, which the
 * inner widget's models work on directly, and OK encodes that tuple back into the result text. The
 * coding buttons switch how the widget shows numbers, and the extra menu copies the converter to
 * the clipboard or replaces it from there. The form has to be built before the widget is placed in
 * it, and each widget must be gone before the tuple it reads. A paste builds a new widget over the
 * same tuple member.
 */
#include "zm_ide/converters/zm_converters_base_dialog.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "zm_ide/converters/zm_converters_base_widget.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// These names are matched exactly between copy and paste, so programs that exchange converters
// must agree on their spelling.
const QString ZM_ADDITIONAL_CLIPBOARD_DATA_VALUE =
    QStringLiteral("zm_convertersvasedialog_clipboard_data_value");
const QString ZM_ADDITIONAL_CLIPBOARD_DATA_COLOR =
    QStringLiteral("zm_convertersvasedialog_clipboard_data_color");
const QString ZM_ADDITIONAL_CLIPBOARD_DATA_ANOTHER =
    QStringLiteral("zm_convertersvasedialog_clipboard_data_another");

namespace {

// Shared by the dialog and its inner widget as the key for loading and saving their settings.
const QString kKey = QStringLiteral("ZMCNVBD");

constexpr char kDarkToolButtonStyle[] =
    "QToolButton { border: 1px solid #808086; color: #FFFFFF; background-color: #404040; }\n"
    "QToolButton::default { border: 1px inset #808086; color: #FFFFFF; "
    "background-color: #303030; }\n"
    "QToolButton:hover { border: 1px solid #808086; color: #FFFFFF; background-color: #202020; }\n"
    "QToolButton:pressed { border: 1px solid #808086; color: #FFFFFF; "
    "background-color: #101010; }\n"
    "QToolButton:checked { border: 1px solid #808086; color: #FFFFFF; "
    "background-color: #101010; }\n"
    "QToolButton:disabled { border: 1px solid #808086; color: #a9b7c6; "
    "background-color: #1e1d23; }";

// Holds the replacement for message boxes. While it is empty, real boxes are shown.
ZMConvertersBaseDialog::MessageRunner& messageRunner()
{
    static ZMConvertersBaseDialog::MessageRunner runner;
    return runner;
}

// Sources whose converters read the same: flags, integers, floating numbers, texts, colours.
int inputClass(CZMDataDimension dimension)
{
    // Two inputs in one class can exchange converters by paste: BIT and BOOL both give 0, whereas
    // INT gives 1 and so does not match BOOL.
    if (dimension == dtBIT || dimension == dtBOOL)
        return 0;
    // Relies on the integer dimensions standing next to each other in the enumeration; a type
    // inserted between them would count as an integer.
    if (dimension >= dtSINT && dimension <= dtULINT)
        return 1;
    if (dimension == dtSTRING)
        return 3;
    if (dimension == dtCOLOR)
        return 4;
    // REAL and LREAL end here, as does any dimension not named above.
    return 2;
}

} // namespace

// Text that IsParamsValid rejects does not stop the dialog: it opens as a BIT to BIT converter
// with no processing and empty strings.
ZMConvertersBaseDialog::ZMConvertersBaseDialog(const QString& title, const QString& params,
                                               QWidget* parent)
    : QDialog(parent), ZMDialog(this, kKey), m_sParams(params),
      m_Tuple(ZMConvertersHelper::IsParamsValid(params)
                  ? ZMConvertersHelper::EncodeParams(params)
                  : paramsTuple_t(dtBIT, dtBIT, ZMProcessing::No, QString(), QString(), QString()))
{
    // Has to come first, because it creates the layout and buttons used below.
    buildForm();
    // The tuple holds the output dimension at 0 and the input at 1, so the indices run opposite to
    // the order in the title.
    setWindowTitle(
        QObject::tr("%1 - <Input:%2, Output:%3>")
            .arg(title, DimensionName(std::get<1>(m_Tuple)), DimensionName(std::get<0>(m_Tuple))));
    m_baseWidget = new ZMConvertersBaseWidget(params, m_Tuple, this);
    m_pBaseLayout->addWidget(m_baseWidget);
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    if (!light)
        m_pAdditional->setStyleSheet(QString::fromLatin1(kDarkToolButtonStyle));
    for (int i = 0; i < m_CodingButtons.size(); ++i) {
        m_CodingButtons[i]->m_Data = i;
        if (!light)
            m_CodingButtons[i]->setStyleSheet(QString::fromLatin1(kDarkToolButtonStyle));
        connect(m_CodingButtons[i], &QToolButton::clicked, this,
                &ZMConvertersBaseDialog::OnTBCodingClicked);
    }
    connect(m_pAdditional, &QToolButton::clicked, this,
            &ZMConvertersBaseDialog::OnAdditionalButtonClicked);
    Load();
    // Gives m_Coding to both the buttons and the widget, so that they start in agreement.
    InitCodingButtons();
}

ZMConvertersBaseDialog::~ZMConvertersBaseDialog()
{
    // Must run before the widget is deleted, since Save passes on to it. Being in the destructor,
    // it stores the settings after Cancel as well as after OK.
    Save();
    // The editor's models read the tuple until they are gone, and the tuple, a member, goes
    // before QDialog's destructor hides and deletes the children.
    delete m_baseWidget;
}

void ZMConvertersBaseDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMConvertersBaseDialog"));
    resize(500, 357);
    setMinimumSize(500, 300);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_17"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    frameLayout->setSpacing(2);
    // Only three margins are narrowed to 2; the bottom one keeps the value the layout already had.
    frameLayout->setContentsMargins(2, 2, 2, frameLayout->contentsMargins().bottom());
    auto* rows = new QVBoxLayout;
    rows->setObjectName(QStringLiteral("verticalLayout_2"));
    rows->setSpacing(2);
    frameLayout->addLayout(rows);
    m_pBaseLayout = new QHBoxLayout;
    m_pBaseLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    // The stretch of 1 gives this row, which will hold the editing widget, the spare height when
    // the dialog grows.
    rows->addLayout(m_pBaseLayout, 1);
    auto* lineRow = new QHBoxLayout;
    lineRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lineRow->addWidget(line);
    rows->addLayout(lineRow);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setContentsMargins(6, 6, 6, 6);
    rows->addLayout(buttons);
    // A button's position here becomes its number in m_Data, later cast to CZMDataCoding, so the
    // order must follow that enumeration.
    static const char* const kCodings[][2] = {{"tbDec", "DEC"}, {"tbHex", "HEX"}, {"tbBin", "BIN"}};
    for (const auto& coding : kCodings) {
        auto* button = new ZMToolButton(frame);
        button->setObjectName(QString::fromLatin1(coding[0]));
        button->setCheckable(true);
        button->setMinimumHeight(6);
        button->setText(QString::fromLatin1(coding[1]));
        buttons->addWidget(button);
        m_CodingButtons << button;
    }
    auto* gap = new QWidget(frame);
    gap->setObjectName(QStringLiteral("widget"));
    gap->setMinimumWidth(10);
    buttons->addWidget(gap);
    m_pAdditional = new QToolButton(frame);
    m_pAdditional->setObjectName(QStringLiteral("tbAdditional"));
    m_pAdditional->setText(QStringLiteral("..."));
    buttons->addWidget(m_pAdditional);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pOK = new QPushButton(frame);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    buttons->addWidget(m_pOK);
    m_pCancel = new QPushButton(frame);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(m_pCancel);
    setTabOrder(m_pOK, m_pCancel);
    retranslate();
    // Connects on_pbOK_clicked and on_pbCancel_clicked through the object names pbOK and pbCancel.
    // It must follow the creation of both buttons, and renaming either object would cut it off
    // from its slot.
    QMetaObject::connectSlotsByName(this);
}

void ZMConvertersBaseDialog::retranslate()
{
    // Indexed by button, so it needs an entry for each row of kCodings; a fourth button without a
    // fourth tip would read past the end.
    static const char* const kTips[] = {"DEC", "HEX", "BIN"};
    for (int i = 0; i < m_CodingButtons.size(); ++i) {
        m_CodingButtons[i]->setToolTip(tr(kTips[i]));
        m_CodingButtons[i]->setStatusTip(QString());
    }
    m_pAdditional->setToolTip(tr("Additional commands"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

QString ZMConvertersBaseDialog::DimensionName(CZMDataDimension dimension)
{
    static const char* const kNames[] = {"BIT",  "BOOL",  "SINT",   "USINT", "INT",
                                         "UINT", "DINT",  "UDINT",  "LINT",  "ULINT",
                                         "REAL", "LREAL", "STRING", "COLOR"};
    const int number = static_cast<int>(dimension);
    // The table follows the enumeration's numbering: 4 gives INT, while 14 or a negative number
    // gives UNKNOWN.
    return number >= 0 && number <= 13 ? QString::fromLatin1(kNames[number])
                                       : QStringLiteral("UNKNOWN");
}

QString ZMConvertersBaseDialog::ClipboardFormat(CZMDataDimension output)
{
    // Text results go under the _VALUE format and colours under _COLOR; numbers and flags share
    // _ANOTHER.
    if (output == dtSTRING)
        return ZM_ADDITIONAL_CLIPBOARD_DATA_VALUE;
    if (output == dtCOLOR)
        return ZM_ADDITIONAL_CLIPBOARD_DATA_COLOR;
    return ZM_ADDITIONAL_CLIPBOARD_DATA_ANOTHER;
}

void ZMConvertersBaseDialog::SetMessageRunner(MessageRunner runner)
{
    messageRunner() = std::move(runner);
}

// The text is captured by value because the caller's string may be gone when the timer fires. The
// context object is qApp, not a dialog, so the message still appears if the dialog has closed
// meanwhile.
void ZMConvertersBaseDialog::TellRefusal(const QString& why)
{
    // The refusal comes while the view commits its editor: a modal box there would run inside
    // the commit, so it waits for the next turn of the event loop.
    QTimer::singleShot(0, qApp, [why] {
        const QString title = zm_ide::Settings::instance()->GetProgramTitle();
        if (messageRunner())
            messageRunner()(title, why);
        else
            QMessageBox::warning(QApplication::activeWindow(), title, why, QMessageBox::Ok);
    });
}

void ZMConvertersBaseDialog::Load()
{
    ZMDialog::Load();
    if (m_baseWidget)
        m_baseWidget->Load(kKey);
}

void ZMConvertersBaseDialog::Save()
{
    ZMDialog::Save();
    if (m_baseWidget)
        m_baseWidget->Save(kKey);
}

void ZMConvertersBaseDialog::BlockTBSignals(bool block)
{
    // Blocking does not nest: one call with false unblocks the buttons however many calls blocked
    // them.
    for (ZMToolButton* button : qAsConst(m_CodingButtons))
        button->blockSignals(block);
}

void ZMConvertersBaseDialog::InitCodingButtons()
{
    BlockTBSignals(true);
    // If m_Coding equals no button's number, all buttons end up unchecked.
    for (ZMToolButton* button : qAsConst(m_CodingButtons))
        button->setChecked(button->m_Data.toInt() == m_Coding);
    BlockTBSignals(false);
    m_baseWidget->SetCurrentCoding(m_Coding);
}

// Keeps the checkable buttons exclusive by hand. A click on the checked button has already
// unchecked it, and the first loop checks it again. With DEC (0) in force, a click on HEX leaves
// only button 1 checked, and the widget is then given coding 1.
void ZMConvertersBaseDialog::OnTBCodingClicked(bool /*checked*/)
{
    auto* clicked = qobject_cast<ZMToolButton*>(sender());
    BlockTBSignals(true);
    for (ZMToolButton* button : qAsConst(m_CodingButtons))
        button->setChecked(button == clicked);
    BlockTBSignals(false);
    for (ZMToolButton* button : qAsConst(m_CodingButtons)) {
        if (!button->isChecked())
            continue;
        const auto coding = static_cast<CZMDataCoding>(button->m_Data.toInt());
        // Clicking the coding already in force leaves the widget alone.
        if (coding != m_Coding) {
            m_Coding = coding;
            m_baseWidget->UpdateCoding(coding);
        }
        break;
    }
}

void ZMConvertersBaseDialog::on_pbOK_clicked()
{
    // Set before accept, which ends exec and lets the caller collect the result.
    m_sResult = ZMConvertersHelper::EncodeParams(m_Tuple);
    ReleaseAll();
    accept();
}

void ZMConvertersBaseDialog::on_pbCancel_clicked()
{
    ReleaseAll();
    reject();
}

void ZMConvertersBaseDialog::closeEvent(QCloseEvent* event)
{
    ReleaseAll();
    event->accept();
    // QDialog's handler rejects a visible dialog, so closing the window counts as Cancel.
    QDialog::closeEvent(event);
}

void ZMConvertersBaseDialog::ReleaseAll()
{
    m_baseWidget->ReleaseAll();
}

void ZMConvertersBaseDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ZMConvertersBaseDialog::OnAdditionalButtonClicked(bool /*checked*/)
{
    auto* menu = new QMenu(this);
    m_pCopy = new QAction(QObject::tr("Copy"), this);
    m_pPaste = new QAction(QObject::tr("Paste"), this);
    menu->addAction(m_pCopy);
    menu->addAction(m_pPaste);
    connect(m_pCopy, &QAction::triggered, this, &ZMConvertersBaseDialog::OnAdditionalMenuAction);
    connect(m_pPaste, &QAction::triggered, this, &ZMConvertersBaseDialog::OnAdditionalMenuAction);
    // Connected before popup, which emits aboutToShow. Since popup returns at once, the user's
    // choice arrives later in OnAdditionalMenuAction.
    connect(menu, &QMenu::aboutToShow, this, &ZMConvertersBaseDialog::OnAboutToShowAdditionalMenu);
    menu->popup(QCursor::pos());
}

void ZMConvertersBaseDialog::OnAboutToShowAdditionalMenu()
{
    const QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString format = ClipboardFormat(m_baseWidget->GetCurrentType());
    // Looks only at the format's presence; the content is examined when pasting, so an enabled
    // Paste can still be turned down.
    if (m_pPaste)
        m_pPaste->setEnabled(data && data->formats().contains(format));
    if (m_pCopy)
        m_pCopy->setEnabled(true);
}

void ZMConvertersBaseDialog::OnAdditionalMenuAction()
{
    // Both actions share this slot and are told apart by pointer, against the actions of the menu
    // opened last.
    QObject* action = sender();
    if (action && action == m_pCopy)
        copyToClipboard();
    else if (action && action == m_pPaste)
        pasteFromClipboard();
}

void ZMConvertersBaseDialog::copyToClipboard()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setData(ClipboardFormat(m_baseWidget->GetCurrentType()),
                  ZMConvertersHelper::EncodeParams(m_Tuple).toUtf8());
    clipboard->clear();
    // The clipboard takes ownership of data, so it must not be deleted here.
    clipboard->setMimeData(data);
}

void ZMConvertersBaseDialog::pasteFromClipboard()
{
    const QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString format = ClipboardFormat(m_baseWidget->GetCurrentType());
    // Tested again because the clipboard can change while the menu is open.
    if (!data || !data->formats().contains(format))
        return;
    QByteArray bytes = data->data(format);
    // Drops everything from the first zero byte: abc followed by a zero and padding yields abc.
    // Without a zero, indexOf gives -1 and the bytes stay whole.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QString text = QString::fromUtf8(bytes);
    // Another program may have put anything under the format: only a whole parameter text of
    // the same result kind replaces this converter.
    if (!ZMConvertersHelper::IsParamsValid(text))
        return;
    paramsTuple_t pasted = ZMConvertersHelper::EncodeParams(text);
    // Compares classes, not exact dimensions, so a converter made for INT is accepted on a DINT
    // link, but one made for REAL is refused with a message.
    if (inputClass(std::get<1>(pasted)) != inputClass(std::get<1>(m_Tuple))) {
        const QString title = zm_ide::Settings::instance()->GetProgramTitle();
        const QString message = QObject::tr("Incompatible dimension of input");
        if (messageRunner())
            messageRunner()(title, message);
        else
            QMessageBox::critical(nullptr, title, message, QMessageBox::Ok);
        return;
    }
    // The link keeps its own input dimension: after an INT converter is pasted onto a DINT link,
    // the tuple says DINT.
    std::get<1>(pasted) = std::get<1>(m_Tuple);
    // The pasted result kind must stay this link's: the output decides which tables edit it.
    std::get<0>(pasted) = std::get<0>(m_Tuple);
    m_Tuple = pasted;
    // The old widget was built for the previous converter, so it is replaced, not refreshed.
    delete m_baseWidget;
    m_baseWidget = new ZMConvertersBaseWidget(text, m_Tuple, this);
    m_pBaseLayout->addWidget(m_baseWidget);
    m_baseWidget->Load(kKey);
    // The new widget has not been told the coding in force, so it is passed on again.
    InitCodingButtons();
    // Without a core the paste still takes effect in the dialog, and nothing is marked as
    // modified.
    if (ZMCore* core = ZMCoreChangeContainer::instance()->m_pZMCore)
        core->SetModified(true);
}
