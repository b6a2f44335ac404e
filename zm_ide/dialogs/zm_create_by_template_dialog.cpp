#include "zm_ide/dialogs/zm_create_by_template_dialog.h"

#include "zm_common/files/zm_settings_store.h"

#include "kit/zm_refusal_note.h"
#include "kit/zm_spin_boxes.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString kKey = QStringLiteral("ZMCBTD");

// What a window frame sets beside its title: its icon and its buttons, with their margins. The
// frame draws the title in a font of its own, somewhat larger than the window's.
constexpr int kTitleBarExtras = 150;
constexpr double kTitleFontScale = 1.25;

} // namespace

ZMCreateByTemplateDialog::ZMCreateByTemplateDialog(QWidget* parent, QWidget* caption)
    : QDialog(parent), ZMDialog(this, kKey)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildForm();
    if (caption) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        m_pCaptionLayout->addWidget(caption);
    }
    QMetaObject::connectSlotsByName(this);
    Load();
}

// The count box ends its edit as the window's widgets go: by then this dialog is one no more.
ZMCreateByTemplateDialog::~ZMCreateByTemplateDialog()
{
    disconnect(m_pCount, nullptr, this, nullptr);
}

void ZMCreateByTemplateDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMCreateByTemplateDialog"));
    resize(226, 133);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_pCaptionLayout = new QHBoxLayout;
    m_pCaptionLayout->setObjectName(QStringLiteral("captionLayout"));
    outer->addLayout(m_pCaptionLayout);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("lbCount"));
    body->addWidget(m_pLabel);
    m_pCount = new ZMSpinBox(this);
    m_pCount->setObjectName(QStringLiteral("sbCount"));
    m_pCount->setRange(1, 65535);
    // Every key stays: an edit that ends on a number the box cannot hold shows it as typed, with
    // why beside it, rather than what its keys left on the way (7000 of 70000).
    m_pCount->KeepTypedNumbers();
    connect(m_pCount, &QAbstractSpinBox::editingFinished, this, [this] {
        const QString why = m_pCount->Refusal();
        if (why.isEmpty()) {
            m_iTaken = m_pCount->value();
            return;
        }
        m_pCount->ShowRefusedAgain();
        zm_kit::ShowRefusalNote(m_pCount, why);
    });
    body->addWidget(m_pCount);
    body->addStretch();
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    body->addSpacing(6);
    body->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->addStretch();
    m_pOK = new QPushButton(this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(m_pOK);
    buttons->addWidget(m_pCancel);
    body->addLayout(buttons);
    outer->addLayout(body);
    retranslate();
}

void ZMCreateByTemplateDialog::retranslate()
{
    setWindowTitle(tr("Create by Template"));
    // Wide enough for the frame to show the title whole beside its buttons.
    const int title = int(QFontMetrics(font()).horizontalAdvance(windowTitle()) * kTitleFontScale);
    setMinimumWidth(title + kTitleBarExtras);
    m_pLabel->setText(tr("Number:"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

int ZMCreateByTemplateDialog::GetNumber() const
{
    return m_pCount->value();
}

void ZMCreateByTemplateDialog::Load()
{
    ZMDialog::Load();
    QSettings store(SettingsOrganization(), SettingsApplication());
    m_pCount->setValue(store.value(kKey + QLatin1Char('C'), 1).toInt());
    m_iTaken = m_pCount->value();
}

void ZMCreateByTemplateDialog::Save()
{
    ZMDialog::Save();
    QSettings store(SettingsOrganization(), SettingsApplication());
    // A number refused is not remembered, nor what its keys left on the way.
    store.setValue(kKey + QLatin1Char('C'),
                   m_pCount->Refusal().isEmpty() ? m_pCount->value() : m_iTaken);
    zm_settings_store::Written(store);
}

void ZMCreateByTemplateDialog::on_pbOK_clicked()
{
    // OK ends the edit on a number the box cannot hold: the dialog says why and stays open,
    // rather than creating the number the box fell back to.
    if (const QString why = m_pCount->Refusal(); !why.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), why, QMessageBox::Ok);
        return;
    }
    Save();
    accept();
}

void ZMCreateByTemplateDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMCreateByTemplateDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}

void ZMCreateByTemplateDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
