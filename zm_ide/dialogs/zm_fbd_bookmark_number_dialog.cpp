/*
 * Shows a list of nine bookmark numbers and keeps the one picked. The constructor builds the
 * controls, lets Init fill the list and only then selects the caller's entry. Both button slots
 * and the close event call Save before the dialog goes away, but OK alone sets the number, so
 * after Cancel or closing GetNumber still gives 0.
 */
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The list, the line and the buttons each stand 6 pixels below what is above them.
QHBoxLayout* rowBelowGap(QWidget* widget)
{
    // A null widget gives an empty row with the same gap; the button row starts that way and is
    // filled by the constructor.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 0);
    if (widget)
        row->addWidget(widget);
    return row;
}

} // namespace

ZMSelectBookmarkNumberDialog::ZMSelectBookmarkNumberDialog(const QString& key, int index,
                                                           const QString& title,
                                                           const QString& caption, QWidget* parent,
                                                           QWidget* captionWidget)
    : QDialog(parent), ZMDialog(this, key)
{
    setObjectName(QStringLiteral("ZMSelectBookmarkNumberDialog"));
    resize(400, 150);
    setMinimumSize(400, 150);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* captionLayout = new QHBoxLayout;
    captionLayout->setObjectName(QStringLiteral("captionLayout"));
    outer->addLayout(captionLayout);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    m_pCaption = new QLabel(tr("Select number"), this);
    m_pCaption->setObjectName(QStringLiteral("lbSelectNumber"));
    body->addWidget(m_pCaption);
    m_pNumber = new QComboBox(this);
    m_pNumber->setObjectName(QStringLiteral("cbNumber"));
    body->addLayout(rowBelowGap(m_pNumber));
    body->addStretch(1);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    body->addLayout(rowBelowGap(line));
    QHBoxLayout* buttons = rowBelowGap(nullptr);
    buttons->addStretch(1);
    m_pOK = new QPushButton(tr("OK"), this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pOK->setDefault(true);
    auto* gap = new QWidget(this);
    gap->setObjectName(QStringLiteral("widget"));
    gap->setMinimumWidth(10);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pOK);
    buttons->addWidget(gap);
    buttons->addWidget(m_pCancel);
    body->addLayout(buttons);
    outer->addLayout(body);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pNumber);
    ZMDialog::AttachCaption(this, captionLayout, captionWidget);
    // Finds the slots by object name, so pbOK and pbCancel must exist and be named by now.
    // Renaming one would still compile but leave its button without effect.
    QMetaObject::connectSlotsByName(this);
    Load();
    setWindowTitle(title);
    m_pCaption->setText(caption);
    // The list has to be filled before the entry is selected, since an index set on an empty list
    // does not hold.
    Init();
    m_pNumber->setCurrentIndex(index);
}

ZMSelectBookmarkNumberDialog::~ZMSelectBookmarkNumberDialog() = default;

void ZMSelectBookmarkNumberDialog::Init()
{
    // Clearing the list loses the selection, so it is noted first and put back below. In the
    // constructor the list is still empty, the index is -1 and nothing is restored.
    const int current = m_pNumber->currentIndex();
    m_pNumber->clear();
    for (int n = 1; n <= 9; ++n)
        m_pNumber->addItem(tr("Bookmark %1").arg(n));
    if (current >= 0)
        m_pNumber->setCurrentIndex(current);
}

void ZMSelectBookmarkNumberDialog::on_pbOK_clicked()
{
    // Entries count from 0 and bookmarks from 1: the first entry, index 0, gives 1 and the last,
    // index 8, gives 9.
    m_Number = m_pNumber->currentIndex() + 1;
    Save();
    accept();
}

void ZMSelectBookmarkNumberDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMSelectBookmarkNumberDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}

void ZMSelectBookmarkNumberDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The null check covers a language change that arrives before the buttons are built.
    if (event->type() != QEvent::LanguageChange || !m_pOK)
        return;
    m_pCaption->setText(tr("Select number"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
    // The entries hold translated text, so they are made anew; Init keeps the selected one.
    Init();
}
