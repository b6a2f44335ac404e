#include "zm_ide/widgets/zm_start_widget_tiles.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The form both tiles share; big: the open project's tile.
ZMFileTileLabels buildTile(QWidget* tile, const char* objectName, bool big)
{
    tile->setObjectName(QLatin1String(objectName));
    tile->setWindowTitle(QStringLiteral("Form"));
    tile->resize(498, 48);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tile->setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(tile);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    outer->addLayout(row);
    auto* left = new QHBoxLayout;
    left->setObjectName(QStringLiteral("horizontalLayout_2"));
    left->setSpacing(0);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    leftColumn->addLayout(left);
    row->addLayout(leftColumn);
    ZMFileTileLabels labels;
    const auto sized = [big](QWidget* widget) {
        if (!big)
            widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return widget;
    };
    labels.number = new QLabel(big ? QString() : QStringLiteral("1"), tile);
    labels.number->setObjectName(QStringLiteral("lbNumber"));
    left->addWidget(sized(labels.number));
    auto* gap = new QWidget(tile);
    gap->setObjectName(QStringLiteral("widget"));
    gap->setMinimumWidth(6);
    left->addWidget(sized(gap));
    labels.icon = new QLabel(tile);
    labels.icon->setObjectName(QStringLiteral("lbIcon"));
    labels.icon->setPixmap(QPixmap(QStringLiteral(":/Icons/fileOpen.png")));
    left->addWidget(sized(labels.icon));
    auto* gap2 = new QWidget(tile);
    gap2->setObjectName(QStringLiteral("widget_2"));
    gap2->setMinimumWidth(6);
    left->addWidget(sized(gap2));
    auto* right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    right->setSpacing(0);
    row->addLayout(right, 1);
    labels.title = new QLabel(QStringLiteral("TextLabel"), tile);
    labels.title->setObjectName(QStringLiteral("lbProjectName"));
    QFont titleFont = labels.title->font();
    titleFont.setWeight(75);
    titleFont.setUnderline(!big);
    labels.title->setFont(titleFont);
    labels.title->setTextFormat(Qt::AutoText);
    right->addWidget(labels.title);
    auto* gap3 = new QWidget(tile);
    gap3->setObjectName(QStringLiteral("widget_3"));
    gap3->setMinimumHeight(2);
    right->addWidget(gap3);
    labels.path = new QLabel(QStringLiteral("TextLabel"), tile);
    labels.path->setObjectName(QStringLiteral("lbFilePathName"));
    QFont pathFont = labels.path->font();
    pathFont.setItalic(true);
    labels.path->setFont(pathFont);
    // A path has no blanks to break at: wrapped, it was cut mid-word.
    labels.path->setWordWrap(false);
    right->addWidget(labels.path);
    right->addStretch();
    return labels;
}

// The file with "/" for every backslash, so that a path written with backslashes shows its
// folder and name too.
QFileInfo slashed(const QString& file)
{
    return QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString shownPath(const QString& file)
{
    return slashed(file).path();
}

QString hoverStyle()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1
               ? QStringLiteral("QWidget { background-color : lightGray; }")
               : QStringLiteral("QWidget { background-color : black; }");
}

const QString kLeaveStyle = QStringLiteral("QWidget { background-color : transparent; }");

} // namespace

ZMRecentFileWidget::ZMRecentFileWidget(QWidget* parent) : QWidget(parent)
{
    m_Labels = buildTile(this, "ZMRecentFileWidget", false);
    connect(m_Labels.title, &QLabel::linkActivated, this, &ZMRecentFileWidget::OnLinkPress);
    SetStyleSheet();
}

void ZMRecentFileWidget::SetStyleSheet()
{
    m_Labels.title->setStyleSheet(QStringLiteral("QLabel { color : #1E90FF; }"));
    m_Labels.path->setStyleSheet(QStringLiteral("QLabel { font: italic; color : gray; }"));
}

void ZMRecentFileWidget::setFile(const QString& file, int number)
{
    m_Labels.number->setText(number < 0 ? QString() : QString::number(number));
    m_sTitle = m_sDisabledTitle = slashed(file).fileName();
    m_Labels.title->setText(m_sTitle);
    m_Labels.path->setText(shownPath(file));
    m_sFile = file;
}

void ZMRecentFileWidget::setTitle(const QString& title)
{
    m_sTitle = title;
    m_Labels.title->setText(title);
}

void ZMRecentFileWidget::OnEnabledChange()
{
    m_Labels.title->setText(isEnabled() ? m_sTitle : m_sDisabledTitle);
}

void ZMRecentFileWidget::OnLinkPress(const QString&)
{
    emit DoClicked(m_sFile);
}

void ZMRecentFileWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setStyleSheet(hoverStyle());
}

void ZMRecentFileWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setStyleSheet(kLeaveStyle);
}

void ZMRecentFileWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A click opens a project, and the opening runs the waiting events while it loads, among
    // them the renewal of the start page and the deletion of this tile: nothing of the tile is
    // used once the first signal has gone out, and the press is taken here so that it is not
    // handed on to the parent through the deleted tile.
    event->accept();
    const QPointer<ZMRecentFileWidget> alive(this);
    const QString file = m_sFile;
    const QString copyFile = m_sCopyFile;
    emit DoClicked(file);
    if (alive)
        emit DoCopyClicked(file, copyFile);
}

void ZMRecentFileWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        OnEnabledChange();
}

ZMOpenFileWidget::ZMOpenFileWidget(QWidget* parent) : QWidget(parent)
{
    m_Labels = buildTile(this, "ZMOpenFileWidget", true);
    connect(m_Labels.title, &QLabel::linkActivated, this, &ZMOpenFileWidget::OnLinkPress);
    SetStyleSheet();
}

void ZMOpenFileWidget::SetStyleSheet()
{
    m_Labels.title->setStyleSheet(QStringLiteral("QLabel { color : #1E90FF; font-size: 24px;}"));
    m_Labels.path->setStyleSheet(QStringLiteral("QLabel { font: italic; color : gray; }"));
}

void ZMOpenFileWidget::setFile(const QString& file)
{
    m_Labels.number->clear();
    m_sTitle = m_sDisabledTitle = slashed(file).fileName();
    m_Labels.title->setText(m_sTitle);
    m_Labels.path->setText(shownPath(file));
    m_sFile = file;
}

void ZMOpenFileWidget::OnEnabledChange()
{
    m_Labels.title->setText(isEnabled() ? m_sTitle : m_sDisabledTitle);
}

void ZMOpenFileWidget::OnLinkPress(const QString&)
{
    emit DoClicked(m_sFile);
}

void ZMOpenFileWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setStyleSheet(hoverStyle());
}

void ZMOpenFileWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setStyleSheet(kLeaveStyle);
}

void ZMOpenFileWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DoClicked(m_sFile);
}

void ZMOpenFileWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        OnEnabledChange();
}

ZMTabToolButton::ZMTabToolButton(QWidget* parent) : QToolButton(parent)
{
    setStyleSheet(QStringLiteral("QToolButton { border-width: 0px; padding: 0px; }"
                                 "QToolButton:hover { border-width: 0px; padding: 0px; }"
                                 "QToolButton:pressed:hover { padding-left: 1px; "
                                 "padding-top: 1px; }"));
    setIconSize(QSize(16, 16));
    setMaximumSize(16, 16);
}
