/*
 * Asks the operator for one number and hands it over only through an OK that takes it. The
 * constructor builds the widgets, then retranslate() gives them their texts and runs again at each
 * language change. OK copies the field into m_dValue, which the caller reads once the dialog has
 * ended; a refused OK, Cancel, Escape and the close button leave it as it was. Cancel, Escape and
 * the close button meet in reject(), which saves the window's rectangle.
 */
#include "zm_rtm/dialogs/zm_pass_value_dialog.h"

#include "kit/zm_spin_boxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZMPassValueDialog::ZMPassValueDialog(QWidget* parent)
    : QDialog(parent), ZMDialog(this, QString::fromLatin1(kRectangleKey))
{
    // The widgets must exist first: retranslate() writes through pointers that are null until
    // buildForm() has run.
    buildForm();
    retranslate();
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    connect(m_pOK, &QPushButton::clicked, this, &ZMPassValueDialog::on_pbOK_clicked);
    connect(m_pCancel, &QPushButton::clicked, this, &ZMPassValueDialog::on_pbCancel_clicked);
    Load();
}

void ZMPassValueDialog::buildForm()
{
    resize(196, 155);
    auto* layout = new QVBoxLayout(this);

    m_pEnterValue = new QLabel(this);
    m_pEnterValue->setObjectName(QStringLiteral("lbEnterValue"));
    layout->addWidget(m_pEnterValue);

    m_pValue = new ZMDoubleSpinBox(this);
    m_pValue->setObjectName(QStringLiteral("cbValue"));
    m_pValue->setDecimals(kDecimals);
    m_pValue->setRange(kMinimum, kMaximum);
    m_pValue->setSingleStep(1.0);
    m_pValue->setValue(0.0);
    m_pValue->KeepTypedNumbers();
    layout->addWidget(m_pValue);
    m_pEnterValue->setBuddy(m_pValue);

    // Why a number typed is not taken; hidden while there is nothing to say.
    m_pRefusal = new QLabel(this);
    m_pRefusal->setObjectName(QStringLiteral("lbRefusal"));
    m_pRefusal->setWordWrap(true);
    m_pRefusal->setStyleSheet(QStringLiteral("color: #e04040;"));
    m_pRefusal->hide();
    layout->addWidget(m_pRefusal);

    layout->addStretch();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_pAddToProtocol = new QCheckBox(this);
    m_pAddToProtocol->setObjectName(QStringLiteral("cbAddToProtocol"));
    m_pAddToProtocol->setTristate(false);
    m_pAddToProtocol->setChecked(false);
    layout->addWidget(m_pAddToProtocol);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_pOK = new QPushButton(this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pOK->setDefault(true);
    buttons->addWidget(m_pOK);
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    // Return pressed while Cancel has the focus still goes to OK, the default button, since a
    // button that is neither default nor auto-default does not take that key.
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
}

void ZMPassValueDialog::retranslate()
{
    setWindowTitle(tr("Value"));
    m_pEnterValue->setText(tr("Enter value:"));
    m_pAddToProtocol->setText(tr("Add To Message Log"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

bool ZMPassValueDialog::AddToJournal() const
{
    return m_pAddToProtocol->isChecked();
}

void ZMPassValueDialog::on_pbOK_clicked()
{
    // A number typed that the field cannot hold is not passed as another one: the field shows
    // it again as typed (not the number its keys made on the way), says why and stays open for
    // the operator to type again.
    m_pValue->interpretText();
    const QString why = m_pValue->Refusal();
    if (!why.isEmpty()) {
        m_pRefusal->setText(tr("Not passed: %1.").arg(why));
        m_pRefusal->show();
        // A hidden label takes no room in the layout, so the window is fitted again now that the
        // reason shows.
        adjustSize();
        m_pValue->setFocus(Qt::OtherFocusReason);
        m_pValue->ShowRefusedAgain();
        return;
    }
    m_pRefusal->hide();
    m_dValue = m_pValue->value();
    // accept() does not pass through reject(), so OK saves the rectangle itself.
    Save();
    accept();
}

void ZMPassValueDialog::on_pbCancel_clicked()
{
    reject();
}

// Cancel calls this directly and QDialog calls it for Escape, so one override saves the rectangle
// for both. m_dValue is not touched.
void ZMPassValueDialog::reject()
{
    Save();
    QDialog::reject();
}

void ZMPassValueDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
    event->accept();
}

void ZMPassValueDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
