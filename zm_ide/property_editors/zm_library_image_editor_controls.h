#pragma once

// The value editors of pictures taken from the project's resource libraries: kind "image"
// (raster pictures of the image libraries) and kind "svg_image" (pictures of the SVG libraries).
// The value is the picture's key: its file name, "#key#" and the Base64 text of its data (the
// picture as PNG, or the stored SVG bytes); an empty key chooses no picture. A picture is found
// again by its file name alone.
//
// Each editor is a combo box whose drop-down is a picker: the libraries of the workstation being
// edited (from the configuration container) in a category box and the pictures of the chosen
// library, with their icons, in a list. Apply, Return in the picker or a double-click on a
// picture take the selected picture when the mouse rests over the picker; Cancel and Escape keep
// the key given; both end the edit. The picker is made anew, from the libraries as they are,
// each time the drop-down opens.
//
// Ownership: children of their Qt parents; the open picker belongs to the combo box; the
// pickers' entries point to elements of the open project, read only while the picker is open.
// Thread: GUI thread only. Errors: none; without libraries the key given is kept.

#include "core/base/zm_core_element_type.h"
#include "zm_ide/property_editors/zm_popup_combo_box.h"

#include <QIcon>
#include <QWidget>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class ZMCoreBaseElement;

// The picker both variants share; a variant says which library group it lists and how its
// pictures give their name, icon and data.
class ZMLibraryEditorControlDialog : public QWidget
{
    Q_OBJECT

public:
    ~ZMLibraryEditorControlDialog() override;

    void SetKey(const QString& key);
    QString GetKey();
    void Init();
    void UpdateCategory();
    void SelectByKey(const QString& fileName);
    void SelectByKey(const QString& category, const QString& fileName);
    void SetTimer();
    void KillTimer();

    QComboBox* Categories() const { return m_pCategories; }
    QListWidget* Pictures() const { return m_pPictures; }
    QPushButton* ApplyButton() const { return m_pApply; }

signals:
    void onCommitAndClose();
    void notCommitAndClose();

public slots:
    void OnUpdateTimer();
    void on_pushButtonApply_clicked();
    void on_pushButtonCancel_clicked();
    void OnCategoryChanged(int index);
    void OnItemDoubleClicked(QListWidgetItem* item);
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    ZMLibraryEditorControlDialog(const char* name, ZMElementType group, QWidget* parent);
    virtual bool isPicture(ZMCoreBaseElement* element) const = 0;
    virtual QString fileName(ZMCoreBaseElement* element) const = 0;
    virtual QIcon icon(ZMCoreBaseElement* element) const = 0;
    // The picture's data as the key carries it; empty when it has none.
    virtual QByteArray data(ZMCoreBaseElement* element) const = 0;

private:
    void buildForm(const char* name);
    ZMCoreBaseElement* group() const;

    ZMElementType m_eGroup;
    QComboBox* m_pCategories = nullptr;
    QListWidget* m_pPictures = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pCancel = nullptr;
    QTimer* m_pTimer = nullptr;
    QString m_sKey;
    QString m_sOldKey;
};

class ZMLibraryImageEditorControlDialog : public ZMLibraryEditorControlDialog
{
    Q_OBJECT

public:
    explicit ZMLibraryImageEditorControlDialog(QWidget* parent = nullptr);

protected:
    bool isPicture(ZMCoreBaseElement* element) const override;
    QString fileName(ZMCoreBaseElement* element) const override;
    QIcon icon(ZMCoreBaseElement* element) const override;
    QByteArray data(ZMCoreBaseElement* element) const override;
};

class ZMLibrarySVGImageEditorControlDialog : public ZMLibraryEditorControlDialog
{
    Q_OBJECT

public:
    explicit ZMLibrarySVGImageEditorControlDialog(QWidget* parent = nullptr);

protected:
    bool isPicture(ZMCoreBaseElement* element) const override;
    QString fileName(ZMCoreBaseElement* element) const override;
    QIcon icon(ZMCoreBaseElement* element) const override;
    QByteArray data(ZMCoreBaseElement* element) const override;
};

// The combo box both variants share; a variant makes its own picker.
class ZMLibraryEditorControlComboBox : public ZMPopupPanelComboBox
{
    Q_OBJECT

public:
    void SetKey(const QString& key) { SetCurrentValue(key); }
    QString GetKey() const { return CurrentValue(); }
    ZMLibraryEditorControlDialog* Picker() const;

public slots:
    void OnSetOldKeyAndClose() { OnSetOldValueAndClose(); }
    void OnSetNewKeyAndClose() { OnSetNewValueAndClose(); }

protected:
    explicit ZMLibraryEditorControlComboBox(QWidget* parent);
    virtual ZMLibraryEditorControlDialog* makePicker(QWidget* parent) const = 0;
    QWidget* createPanel(QWidget* parent) override;
    void setPanelValue(QWidget* panel, const QString& value) override;
    QString panelValue(QWidget* panel) override;
    bool widensToList() const override { return true; }
    QString openText(const QString& value) const override;
};

class ZMLibraryImageEditorControlComboBox : public ZMLibraryEditorControlComboBox
{
    Q_OBJECT

public:
    explicit ZMLibraryImageEditorControlComboBox(QWidget* parent = nullptr);

protected:
    ZMLibraryEditorControlDialog* makePicker(QWidget* parent) const override;
};

class ZMLibrarySVGImageEditorControlComboBox : public ZMLibraryEditorControlComboBox
{
    Q_OBJECT

public:
    explicit ZMLibrarySVGImageEditorControlComboBox(QWidget* parent = nullptr);

protected:
    ZMLibraryEditorControlDialog* makePicker(QWidget* parent) const override;
};

class ZMLibraryImageEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMLibraryImageEditorControl(QWidget* parent = nullptr);

    void SetKey(const QString& key);
    QString GetKey() const;
    ZMLibraryEditorControlComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    ZMLibraryEditorControlComboBox* m_pComboBox = nullptr;
};

class ZMLibrarySVGImageEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMLibrarySVGImageEditorControl(QWidget* parent = nullptr);

    void SetKey(const QString& key);
    QString GetKey() const;
    ZMLibraryEditorControlComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    ZMLibraryEditorControlComboBox* m_pComboBox = nullptr;
};
