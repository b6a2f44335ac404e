#pragma once

// The drop-down of the colour value editor: a "Palette" tab (138 named colours, a swatch, a
// six-digit hexadecimal field with "Apply", red, green and blue spin boxes, "Sort by name") and an
// "RGB" tab (a 19 by 19 colour grid, the same swatch, field and spin boxes, "Track the mouse").
// Both tabs show the same current colour, and digits typed into either field show in the other.
// The colour taken (GetColor) is the hexadecimal field's as "#AARRGGBB" with the alpha of the
// colour the palette was given, so a translucent colour stays translucent when its red, green or
// blue are changed; otherwise the grid's colour.
//
// While it exists the palette watches the events of the whole program: Return takes the colour
// (onCommitAndClose()), right-button presses are swallowed. Its two check boxes and its last tab
// are kept in the settings store "ZM SCADA"/"Controls", group "ColorEditorControl".
//
// Ownership: a child of its Qt parent; made anew each time the editor's drop-down opens.
// Thread: GUI thread only. Errors: none; a text that is no colour shows as black.

#include <QColor>
#include <QMap>
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The colour grid of the "RGB" tab: 19 by 19 cells, 16 pixels apart.
class ZMColorEditorControlColorPalette : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGridSize = 19;
    static constexpr int kPitch = 16;

    explicit ZMColorEditorControlColorPalette(QWidget* parent = nullptr);

    // The picked cell's colour, or the stored colour when nothing is picked (or the pick lies
    // beyond the cells).
    QColor GetColor() const;
    void SetColor(const QColor& color);
    void colorsCreature();
    // The cell of a point in the grid's coordinates, or false beyond the cells.
    static bool CellAt(QPoint point, int* column, int* row);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void onCommitAndClose();
    void onCommit();
    void onMouseMove();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_Cells[kGridSize][kGridSize];
    QColor m_Color;
    QPoint m_PickPosition;
};

class ZMColorEditorControlPalette : public QWidget
{
    Q_OBJECT

public:
    explicit ZMColorEditorControlPalette(QWidget* parent = nullptr);
    ~ZMColorEditorControlPalette() override;

    void SetColor(const QString& text);
    QString GetColor() const;
    void inputColor();
    void UpdateColorsList();
    void Load();
    void Save();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void onCommitAndClose();

public slots:
    void on_spinBox_R_valueChanged(int value);
    void on_spinBox_G_valueChanged(int value);
    void on_spinBox_B_valueChanged(int value);
    void on_spinBox_R2_valueChanged(int value);
    void on_spinBox_G2_valueChanged(int value);
    void on_spinBox_B2_valueChanged(int value);
    void curentColorSlot();
    void curentMouseMoveSlot();
    void on_listView_clicked(const QModelIndex& index);
    void on_listView_doubleClicked(const QModelIndex& index);
    void on_checkBox_clicked(bool checked);
    void on_checkBox_2_clicked(bool checked);
    void on_pushButton_2_clicked();

private:
    struct Tab
    {
        QWidget* swatch;
        QLineEdit* field;
        QPushButton* apply;
        QLabel* label[3];
        QSpinBox* spin[3];
        QCheckBox* check;
    };
    void buildForm();
    void connectSlots();
    Tab buildTab(QWidget* page, const char* suffix, bool rgb);
    void showComponents(const QColor& color);
    void showSwatches(const QString& style);
    void componentChanged(int component, int value, QSpinBox* other);
    QString hexDigits(const QColor& color) const;
    QString withAlpha(const QString& digits) const;

    QTabWidget* m_pTabs = nullptr;
    QListView* m_pList = nullptr;
    ZMColorEditorControlColorPalette* m_pGrid = nullptr;
    Tab m_Palette{};
    Tab m_Rgb{};
    QColor m_Color;
    // The alpha of the colour given, kept by every colour made from the fields and spin boxes.
    int m_iAlpha = 255;
    QMap<QString, QColor> m_Named;
    bool m_bSortByName = false;
    bool m_bTrackTheMouse = false;
};
