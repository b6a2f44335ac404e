/*
 * Runs a colour picker with two tabs, a list of named colours and a grid of cells, that share one
 * colour. A click in the list or grid goes through SetColor, which fills the hex fields, spin
 * boxes, swatches and grid; a changed spin box goes through inputColor, and typed digits stay in
 * the two fields until the colour is read or applied. GetColor prefers the fields to the grid.
 * Grid and palette each filter the whole application's events from construction on, so closing the
 * palette has to end both filters. The check boxes and current tab are loaded on construction and
 * saved on destruction.
 */
#include "zm_ide/property_editors/zm_color_palette.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/link_fields/zm_link_fields.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_color_tables_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These names locate the stored choices: change one, and what was saved under it is no longer
// found.
constexpr char kOrganization[] = "ZM SCADA";
constexpr char kApplication[] = "Controls";
constexpr char kGroup[] = "ColorEditorControl";
constexpr char kSortByName[] = "SortByName";
constexpr char kTrackTheMouse[] = "TrackTheMouse";
constexpr char kCurrentTab[] = "CurrentTabWidget";

QString colorText(const QColor& color)
{
    return QString::fromStdString(ColorToString(color));
}

bool isMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

bool isReturn(QEvent* event)
{
    // The type is tested before the cast, as other events are no QKeyEvent. The keypad's Key_Enter
    // is a different key and does not count.
    return event->type() == QEvent::KeyPress &&
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return;
}

} // namespace

// --- The grid.

ZMColorEditorControlColorPalette::ZMColorEditorControlColorPalette(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMColorEditorControlColorPalette"));
    setWindowTitle(QStringLiteral("Form"));
    resize(293, 373);
    colorsCreature();
    // Filtering the application rather than this widget alone lets Return count whichever widget
    // has the focus.
    qApp->installEventFilter(this);
}

void ZMColorEditorControlColorPalette::colorsCreature()
{
    // The table is indexed row first and the cells column first, so the indexes swap. QColor
    // ignores the alpha of a QRgb, so each cell is opaque.
    for (int row = 0; row < kGridSize; ++row)
        for (int column = 0; column < kGridSize; ++column)
            m_Cells[column][row] = QColor(QRgb(zm_color_tables::kGrid[row][column]));
}

// Negative points are turned away before the division, since -1 / kPitch rounds to 0 and would
// land in the first column or row. On false, column and row are left unwritten.
bool ZMColorEditorControlColorPalette::CellAt(QPoint point, int* column, int* row)
{
    const int span = kGridSize * kPitch;
    if (point.x() < 0 || point.y() < 0 || point.x() >= span || point.y() >= span)
        return false;
    *column = point.x() / kPitch;
    *row = point.y() / kPitch;
    return true;
}

QColor ZMColorEditorControlColorPalette::GetColor() const
{
    // A null position means nothing was picked since the last SetColor. Otherwise the global
    // position is mapped anew at each call, so the result depends on where the grid stands now; a
    // pick outside the cells gives m_Color.
    if (m_PickPosition.isNull())
        return m_Color;
    int column = 0;
    int row = 0;
    if (!CellAt(mapFromGlobal(m_PickPosition), &column, &row))
        return m_Color;
    return m_Cells[column][row];
}

void ZMColorEditorControlColorPalette::SetColor(const QColor& color)
{
    m_Color = color;
    m_PickPosition = QPoint();
}

void ZMColorEditorControlColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int column = 0;
    int row = 0;
    // The green square is 18 pixels wide (-1 to 16 inclusive) and painted before the cells, which
    // leave a rim of it showing. It follows the live cursor, not the pick, so it moves only when
    // something calls update().
    if (CellAt(mapFromGlobal(QCursor::pos()), &column, &row))
        painter.fillRect(QRect(QPoint(kPitch * column - 1, kPitch * row - 1),
                               QPoint(kPitch * column + 16, kPitch * row + 16)),
                         QColor(Qt::green));
    for (int c = 0; c < kGridSize; ++c) {
        for (int r = 0; r < kGridSize; ++r) {
            painter.setBrush(QBrush(m_Cells[c][r]));
            painter.drawRect(QRect(1 + kPitch * c, 1 + kPitch * r, 14, 14));
        }
    }
}

bool ZMColorEditorControlColorPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (isReturn(event)) {
        emit onCommitAndClose();
        return true;
    }
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_PickPosition = QCursor::pos();
        emit onCommitAndClose();
        return true;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Stored before the signal, because the receiver reads the colour back through
            // GetColor. Press and release both commit, so after a drag within the grid the cell
            // under the release counts.
            m_PickPosition = QCursor::pos();
            emit onCommit();
        }
        return true;
    }
    if (type == QEvent::MouseMove) {
        m_PickPosition = QCursor::pos();
        update();
        emit onMouseMove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- The palette.

namespace {

// A widget's own contents margins do not move what it draws; a layout round it does.
QBoxLayout* indented(QWidget* widget, int left, int top)
{
    auto* box = new QVBoxLayout;
    box->setContentsMargins(left, top, 0, 0);
    box->addWidget(widget);
    return box;
}

} // namespace

ZMColorEditorControlPalette::ZMColorEditorControlPalette(QWidget* parent) : QWidget(parent)
{
    // buildForm creates the grid, whose filter is thus installed before the palette's. Qt runs the
    // filter installed last first, so the palette sees an event ahead of its grid and takes Return
    // itself.
    buildForm();
    qApp->installEventFilter(this);
    connect(m_pGrid, &ZMColorEditorControlColorPalette::onCommitAndClose, this,
            &ZMColorEditorControlPalette::onCommitAndClose);
    connect(m_pGrid, &ZMColorEditorControlColorPalette::onCommit, this,
            &ZMColorEditorControlPalette::curentColorSlot);
    connect(m_pGrid, &ZMColorEditorControlColorPalette::onMouseMove, this,
            &ZMColorEditorControlPalette::curentMouseMoveSlot);
    // Load comes before the list is built, because m_bSortByName decides the order of its rows.
    Load();
    UpdateColorsList();
}

ZMColorEditorControlPalette::~ZMColorEditorControlPalette()
{
    // The widgets that Save reads still exist here; QWidget's destructor deletes them afterwards.
    Save();
}

// Builds the controls that both tabs have and returns pointers to them; the widgets belong to
// page. The page must already have a QBoxLayout, as the cast near the end relies on it.
ZMColorEditorControlPalette::Tab ZMColorEditorControlPalette::buildTab(QWidget* page,
                                                                       const char* suffix, bool rgb)
{
    Tab tab{};
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->setContentsMargins(0, rgb ? 0 : 2, 2, 2);
    tab.swatch = new QWidget(page);
    tab.swatch->setObjectName(rgb ? QStringLiteral("widget") : QStringLiteral("widget_2"));
    tab.swatch->setFixedSize(64, 64);
    row->addLayout(indented(tab.swatch, 4, 4));
    auto* fieldColumn = new QVBoxLayout;
    tab.field = new QLineEdit(page);
    tab.field->setObjectName(rgb ? QStringLiteral("lineEdit") : QStringLiteral("lineEdit_2"));
    tab.field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The validator lets a shorter entry stand while it is typed, hence the tests for a size of 6
    // where the fields are read.
    tab.field->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[A-Fa-f0-9]{6}")), tab.field));
    tab.apply = new QPushButton(QObject::tr("Apply"), page);
    tab.apply->setObjectName(rgb ? QStringLiteral("pushButton") : QStringLiteral("pushButton_2"));
    tab.apply->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fieldColumn->addWidget(tab.field);
    fieldColumn->addWidget(tab.apply);
    row->addLayout(fieldColumn);
    auto* grid = new QGridLayout;
    const char* const labels[] = {QT_TRANSLATE_NOOP("QObject", "Red:"),
                                  QT_TRANSLATE_NOOP("QObject", "Green:"),
                                  QT_TRANSLATE_NOOP("QObject", "Blue:")};
    const char* const letters[] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QObject::tr(labels[i]), page);
        label->setObjectName(rgb      ? QStringLiteral("label_%1").arg(QLatin1String(letters[i]))
                             : i == 0 ? QStringLiteral("label")
                                      : QStringLiteral("label_%1").arg(i + 1));
        tab.label[i] = label;
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QSpinBox* spin = new ZMSpinBox(page);
        spin->setObjectName(
            QStringLiteral("spinBox_%1%2").arg(QLatin1String(letters[i]), QLatin1String(suffix)));
        spin->setRange(0, 255);
        tab.spin[i] = spin;
        grid->addWidget(label, i, 0);
        grid->addWidget(spin, i, 1);
    }
    row->addLayout(grid);
    page->layout()->addItem(row);
    tab.check = new QCheckBox(page);
    tab.check->setObjectName(rgb ? QStringLiteral("checkBox_2") : QStringLiteral("checkBox"));
    tab.check->setText(rgb ? tr("Track the mouse") : tr("Sort by name"));
    static_cast<QBoxLayout*>(page->layout())->addLayout(indented(tab.check, 8, 0));
    return tab;
}

void ZMColorEditorControlPalette::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(320, 483);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(2, 2, 0, 0);
    outer->addLayout(column);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    column->addWidget(m_pTabs);
    auto* palette = new QWidget(m_pTabs);
    palette->setObjectName(QStringLiteral("tab"));
    // buildTab adds to this layout, so it must exist by then; the list goes in first and stands
    // above the controls.
    new QVBoxLayout(palette);
    m_pList = new QListView(palette);
    m_pList->setObjectName(QStringLiteral("listView"));
    palette->layout()->addWidget(m_pList);
    m_Palette = buildTab(palette, "2", false);
    // Save stores the current tab by its index, so the order of the addTab calls matters to stored
    // settings: 0 is "Palette", 1 is "RGB".
    m_pTabs->addTab(palette, tr("Palette"));
    auto* rgb = new QWidget(m_pTabs);
    rgb->setObjectName(QStringLiteral("tab_2"));
    new QVBoxLayout(rgb);
    m_pGrid = new ZMColorEditorControlColorPalette(rgb);
    m_pGrid->setObjectName(QStringLiteral("widgetPalet"));
    m_pGrid->setFixedSize(305, 305);
    rgb->layout()->addWidget(m_pGrid);
    m_Rgb = buildTab(rgb, "", true);
    m_pTabs->addTab(rgb, tr("RGB"));
    QFont small = font();
    small.setPointSize(10);
    m_Rgb.field->setFont(small);
    m_Rgb.apply->setFont(small);
    for (QLabel* label : m_Rgb.label)
        label->setFont(small);
    setTabOrder(m_Rgb.field, m_Rgb.apply);
    setTabOrder(m_Rgb.apply, m_Rgb.spin[0]);
    setTabOrder(m_Rgb.spin[0], m_Rgb.spin[1]);
    setTabOrder(m_Rgb.spin[1], m_Rgb.spin[2]);
    connectSlots();
}

void ZMColorEditorControlPalette::connectSlots()
{
    using P = ZMColorEditorControlPalette;
    const auto spins = [this](QSpinBox* box, void (P::*slot)(int)) {
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, slot);
    };
    spins(m_Rgb.spin[0], &P::on_spinBox_R_valueChanged);
    spins(m_Rgb.spin[1], &P::on_spinBox_G_valueChanged);
    spins(m_Rgb.spin[2], &P::on_spinBox_B_valueChanged);
    spins(m_Palette.spin[0], &P::on_spinBox_R2_valueChanged);
    spins(m_Palette.spin[1], &P::on_spinBox_G2_valueChanged);
    spins(m_Palette.spin[2], &P::on_spinBox_B2_valueChanged);
    connect(m_pList, &QListView::clicked, this, &P::on_listView_clicked);
    connect(m_pList, &QListView::doubleClicked, this, &P::on_listView_doubleClicked);
    connect(m_Palette.check, &QCheckBox::clicked, this, &P::on_checkBox_clicked);
    connect(m_Rgb.check, &QCheckBox::clicked, this, &P::on_checkBox_2_clicked);
    // The Apply button of the RGB tab has no connection here: eventFilter acts on its press.
    connect(m_Palette.apply, &QPushButton::clicked, this, &P::on_pushButton_2_clicked);
    // Digits typed into either tab's field are the colour of both, whichever tab is taken from.
    connect(m_Rgb.field, &QLineEdit::textEdited, m_Palette.field, &QLineEdit::setText);
    // textEdited is emitted for typing but not for setText, so the two fields cannot keep setting
    // each other.
    connect(m_Palette.field, &QLineEdit::textEdited, m_Rgb.field, &QLineEdit::setText);
}

QString ZMColorEditorControlPalette::hexDigits(const QColor& color) const
{
    // Cuts off "#" and the alpha: "#FF102030" gives "102030".
    return colorText(color).mid(3);
}

QString ZMColorEditorControlPalette::withAlpha(const QString& digits) const
{
    // Alpha 10 and the digits "ff8000" give "#0Aff8000": the alpha is padded to two upper-case
    // digits, while the digits keep their case.
    return QStringLiteral("#%1").arg(m_iAlpha, 2, 16, QLatin1Char('0')).toUpper() + digits;
}

// m_Color must already hold this colour. Each setValue that changes a box emits valueChanged, and
// componentChanged stops only because the value equals the one in m_Color; otherwise inputColor
// would mix new components with old ones.
void ZMColorEditorControlPalette::showComponents(const QColor& color)
{
    const int components[] = {color.red(), color.green(), color.blue()};
    for (int i = 0; i < 3; ++i)
        m_Rgb.spin[i]->setValue(components[i]);
    m_Palette.field->setText(hexDigits(color));
    for (int i = 0; i < 3; ++i)
        m_Palette.spin[i]->setValue(components[i]);
}

void ZMColorEditorControlPalette::showSwatches(const QString& style)
{
    m_Rgb.swatch->setStyleSheet(style);
    m_Palette.swatch->setStyleSheet(style);
}

void ZMColorEditorControlPalette::SetColor(const QString& text)
{
    QColor color;
    color.setNamedColor(text);
    m_Color = color;
    // "#80FF0000" sets 128, which later changes in the spin boxes or fields keep. Text that is no
    // colour counts as opaque.
    m_iAlpha = color.isValid() ? color.alpha() : 255;
    m_Rgb.field->setText(hexDigits(color));
    showComponents(color);
    m_pGrid->SetColor(color);
    showSwatches(QStringLiteral("background-color: ") + text + QLatin1Char(';'));
}

QString ZMColorEditorControlPalette::GetColor() const
{
    // A complete field wins, so typed digits count without being applied first, joined to the
    // alpha of the last colour set. When both fields are incomplete, the grid answers with its
    // pick or the last colour it was given.
    if (m_Rgb.field->text().size() == 6)
        return withAlpha(m_Rgb.field->text());
    if (m_Palette.field->text().size() == 6)
        return withAlpha(m_Palette.field->text());
    return colorText(m_pGrid->GetColor());
}

void ZMColorEditorControlPalette::inputColor()
{
    m_Color =
        QColor(m_Rgb.spin[0]->value(), m_Rgb.spin[1]->value(), m_Rgb.spin[2]->value(), m_iAlpha);
    m_pGrid->SetColor(m_Color);
    m_Rgb.field->setText(hexDigits(m_Color));
    m_Palette.field->setText(hexDigits(m_Color));
    showSwatches(QStringLiteral("background-color: ") + colorText(m_Color) + QLatin1Char(';'));
}

// Copies the value to the same box on the other tab, then rebuilds the colour; the copy comes
// first because inputColor reads the RGB tab's boxes. With red at 10, setting 40 on the Palette
// tab sets the RGB box, whose signal comes back here while m_Color still has 10. That inner call
// sets the Palette box to the 40 it already shows, which emits nothing, and runs inputColor; the
// outer call then runs it again with the same result.
void ZMColorEditorControlPalette::componentChanged(int component, int value, QSpinBox* other)
{
    const int current[] = {m_Color.red(), m_Color.green(), m_Color.blue()};
    if (value == current[component])
        return;
    other->setValue(value);
    inputColor();
}

void ZMColorEditorControlPalette::on_spinBox_R_valueChanged(int value)
{
    componentChanged(0, value, m_Palette.spin[0]);
}

void ZMColorEditorControlPalette::on_spinBox_G_valueChanged(int value)
{
    componentChanged(1, value, m_Palette.spin[1]);
}

void ZMColorEditorControlPalette::on_spinBox_B_valueChanged(int value)
{
    componentChanged(2, value, m_Palette.spin[2]);
}

void ZMColorEditorControlPalette::on_spinBox_R2_valueChanged(int value)
{
    componentChanged(0, value, m_Rgb.spin[0]);
}

void ZMColorEditorControlPalette::on_spinBox_G2_valueChanged(int value)
{
    componentChanged(1, value, m_Rgb.spin[1]);
}

void ZMColorEditorControlPalette::on_spinBox_B2_valueChanged(int value)
{
    componentChanged(2, value, m_Rgb.spin[2]);
}

void ZMColorEditorControlPalette::curentColorSlot()
{
    // SetColor must precede the signal, since GetColor reads the field it fills. Picking a cell
    // also sets the alpha to 255, as cells are opaque.
    SetColor(colorText(m_pGrid->GetColor()));
    if (m_bTrackTheMouse)
        emit onCommitAndClose();
}

void ZMColorEditorControlPalette::curentMouseMoveSlot()
{
    if (m_bTrackTheMouse)
        SetColor(colorText(m_pGrid->GetColor()));
}

void ZMColorEditorControlPalette::UpdateColorsList()
{
    m_pList->setUpdatesEnabled(false);
    QStringList names;
    for (const char* name : zm_color_tables::kNamed) {
        m_Named.insert(QLatin1String(name), QColor(QLatin1String(name)));
        names << QLatin1String(name);
    }
    if (m_bSortByName)
        names = m_Named.keys();
    auto* model = new QStandardItemModel(this);
    for (const QString& name : names) {
        QPixmap swatch(20, 20);
        swatch.fill(m_Named.value(name));
        // The text is six digits, a space and the name, as in "FF0000 red"; on_listView_clicked
        // finds the name at position 7, so both must change together.
        model->appendRow(new QStandardItem(QIcon(swatch), hexDigits(m_Named.value(name)) +
                                                              QLatin1Char(' ') + name));
    }
    QAbstractItemModel* old = m_pList->model();
    m_pList->setModel(model);
    // A view does not own its model, so the previous one is deleted here, after the view has
    // changed over. On the first run there is none of this palette's to delete.
    if (old && old->parent() == this)
        old->deleteLater();
    m_pList->setUpdatesEnabled(true);
    m_pList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void ZMColorEditorControlPalette::on_listView_clicked(const QModelIndex& index)
{
    // An unknown name (an entry edited in the list) picks opaque black.
    const QColor color = m_Named.value(index.data().toString().mid(7), QColor(Qt::black));
    SetColor(colorText(color));
}

void ZMColorEditorControlPalette::on_listView_doubleClicked(const QModelIndex& index)
{
    on_listView_clicked(index);
    // The signal waits for the event loop, so the view is done with the double-click before the
    // palette closes. If the palette is deleted first, the timer goes with it.
    QTimer::singleShot(0, this, [this] { emit onCommitAndClose(); });
}

void ZMColorEditorControlPalette::on_checkBox_clicked(bool checked)
{
    m_bSortByName = checked;
    UpdateColorsList();
}

void ZMColorEditorControlPalette::on_checkBox_2_clicked(bool checked)
{
    m_bTrackTheMouse = checked;
}

void ZMColorEditorControlPalette::on_pushButton_2_clicked()
{
    // An incomplete entry is not applied; the edit still ends, with the colour GetColor falls back
    // to.
    if (m_Palette.field->text().size() == 6)
        SetColor(withAlpha(m_Palette.field->text()));
    QTimer::singleShot(0, this, [this] { emit onCommitAndClose(); });
}

bool ZMColorEditorControlPalette::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // This swallows right presses for every widget of the program while the filter is
        // installed.
        if (button == Qt::RightButton)
            return true;
        if (button == Qt::LeftButton && watched == m_Rgb.apply) {
            emit onCommitAndClose();
            return true;
        }
    }
    // Left clicks on the palette's bare surface stop here instead of passing on to the list view
    // it lies on.
    if (watched == this && isMouseButtonEvent(type) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        return true;
    // Moves over other widgets count too, so the green rim also disappears once the mouse leaves
    // the grid.
    if (type == QEvent::MouseMove)
        m_pGrid->update();
    if (isReturn(event)) {
        emit onCommitAndClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ZMColorEditorControlPalette::Load()
{
    QSettings settings{QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication)};
    settings.beginGroup(QLatin1String(kGroup));
    m_Palette.check->setChecked(settings.value(QLatin1String(kSortByName), false).toBool());
    m_Rgb.check->setChecked(settings.value(QLatin1String(kTrackTheMouse), false).toBool());
    // setChecked does not emit clicked, so the check box slots have not run and the flags are
    // copied here.
    m_bSortByName = m_Palette.check->isChecked();
    m_bTrackTheMouse = m_Rgb.check->isChecked();
    m_pTabs->setCurrentIndex(settings.value(QLatin1String(kCurrentTab), 0).toInt());
}

void ZMColorEditorControlPalette::Save()
{
    QSettings settings{QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication)};
    settings.beginGroup(QLatin1String(kGroup));
    // Called from the destructor, so the choices are kept even when the palette closes without a
    // colour being taken.
    settings.setValue(QLatin1String(kSortByName), m_Palette.check->isChecked());
    settings.setValue(QLatin1String(kTrackTheMouse), m_Rgb.check->isChecked());
    settings.setValue(QLatin1String(kCurrentTab), m_pTabs->currentIndex());
    settings.endGroup();
    zm_settings_store::Written(settings);
}
