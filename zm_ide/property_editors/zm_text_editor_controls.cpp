/*
 * Implements the in-place editors for long text, image paths and passwords, together with the
 * modal dialogs for the first and last. A host sets a value, reads it back with GetValue and
 * listens for onCommitAndClose, which is emitted here only after an accepted dialog or a picked
 * file. The "..." slots run nested event loops in which the editor can be destroyed, so they hold
 * QPointers and check them before touching members again. The image path editor reuses the
 * long-text field and buttons and replaces what "..." does. Opening a long text is spread over
 * deferred steps that share m_bSelectionMade and m_bWholeText.
 */
#include "zm_ide/property_editors/zm_text_editor_controls.h"

#include "zm_ide/property_editors/zm_value_editor_form.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QProcessEnvironment>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kDeleteIcon[] = ":/ScreenEditor/Delete.png";

constexpr char kDarkTextStyle[] =
    "QPlainTextEdit { border: 1px solid #808086; border-radius: 0px; padding: 0px; "
    "color: #FFFFFF; background-color: #1e1d23; selection-background-color: #808000; "
    "selection-color: #FFFFFF; }\nQPlainTextEdit:disabled { color: #808086; }";

constexpr char kDarkButtonStyle[] =
    "QToolButton { border: 1px solid #808086; color: #FFFFFF; background-color: #404040; }\n"
    "QToolButton:default { border-style: inset; background-color: #303030; }\n"
    "QToolButton:hover { background-color: #202020; }\n"
    "QToolButton:pressed, QToolButton:checked { background-color: #101010; }\n"
    "QToolButton:disabled { color: #a9b7c6; background-color: #1e1d23; }";

constexpr char kPasswordFieldStyle[] =
    "QLineEdit { border: 1px solid #808086; border-radius: 0px; padding: 1px; color: #FFFFFF; "
    "background-color: #1e1d23; selection-background-color: #808000; selection-color: #FFFFFF; "
    "}\nQLineEdit:disabled { color: #808086; }";

constexpr char kPasswordButtonStyle[] =
    "QToolButton { border: 1px solid #808086; border-left: none; padding: 2px; color: #a9b7c6; "
    "background-color: #404040; }\n"
    "QToolButton:default { border-style: inset; background-color: #303030; }\n"
    "QToolButton:hover { border-bottom: 1px; color: #FFFFFF; background-color: #202020; }\n"
    "QToolButton:pressed { border-bottom: 2px; color: #FFFFFF; background-color: #101010; }\n"
    "QToolButton:disabled { border-bottom: 2px; color: #a9b7c6; background-color: #1e1d23; }";

constexpr char kDialogFieldStyle[] =
    "QLineEdit { border-width: 0px; border-radius: 0px; }\n"
    "QLineEdit:disabled { border-width: 0px; border-radius: 0px; }";

// The constructors ask this once, so a theme changed later does not restyle an editor that is
// already open.
bool lightTheme()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
}

bool highlightFocusedText()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetHighlightFocusedText();
}

// A QToolButton shows only its icon by default and falls back to its text when it has none, so
// "..." appears only on buttons made with icon false.
QToolButton* toolButton(QWidget* parent, const char* name, bool icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    if (icon)
        button->setIcon(QIcon(QLatin1String(kDeleteIcon)));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

// The outer layout without margins and the inner one that holds the field and the buttons.
QHBoxLayout* editorLayouts(QWidget* editor, const char* name, QSize size)
{
    // A name already given to the editor is kept; the rest of the form is set in either case.
    if (editor->objectName().isEmpty())
        editor->setObjectName(QLatin1String(name));
    editor->setWindowTitle(QStringLiteral("Form"));
    editor->resize(size);
    auto* outer = new QHBoxLayout(editor);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    // The inner layout has no parent until addLayout hands it to the outer one, which then owns
    // it. Callers add widgets to the returned layout and need not delete it.
    auto* inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    inner->setSpacing(0);
    outer->addLayout(inner);
    return inner;
}

QPushButton* dialogButton(QDialog* dialog, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QLatin1String(name));
    return button;
}

QFrame* sunkenLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// --- Long text.

ZMLongTextEditorControl::ZMLongTextEditorControl(QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* layout = editorLayouts(this, "ZMLongTextEditorControl", QSize(275, 77));
    layout->setSizeConstraint(QLayout::SetMaximumSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("teChangeText"));
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pText->setFrameShape(QFrame::NoFrame);
    m_pText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pDelete = toolButton(this, "tbDeleteText", true);
    m_pOpen = toolButton(this, "tbOpenDialog", false);
    m_pOpen->resize(m_pDelete->size());
    layout->addWidget(m_pText);
    layout->addWidget(m_pDelete);
    layout->addWidget(m_pOpen);
    // With the light theme no style sheet is set, so the widgets keep the look they inherit.
    if (!lightTheme()) {
        m_pText->setStyleSheet(QLatin1String(kDarkTextStyle));
        m_pDelete->setStyleSheet(QLatin1String(kDarkButtonStyle));
        m_pOpen->setStyleSheet(QLatin1String(kDarkButtonStyle));
    }
    connect(m_pDelete, &QToolButton::clicked, this,
            &ZMLongTextEditorControl::on_tbDeleteText_clicked);
    // on_tbOpenDialog_clicked is virtual, and a connection through a member pointer still
    // dispatches virtually. In an image path editor this same connection therefore opens the file
    // dialog, and the derived class must not connect the button again.
    connect(m_pOpen, &QToolButton::clicked, this,
            &ZMLongTextEditorControl::on_tbOpenDialog_clicked);
    // Keys arrive at the text edit itself but mouse events at its viewport, so both are passed.
    // The flag is needed besides the immediate selectAll because the deferred steps below may
    // still run: it keeps them from moving the cursor, which would drop the selection.
    zm_value_editors::SelectAllOnOpeningDoubleClick(m_pText, m_pText->viewport(), [this] {
        m_bWholeText = true;
        m_pText->selectAll();
    });
    // The focus the host gives the editor as it opens goes to the field, so a key typed before
    // the steps below (a quick hand, a busy machine) reaches it; the key finds the text placed
    // and selected as the steps would leave it, and they then leave what it typed.
    setFocusProxy(m_pText);
    // The flag is set even when nothing gets selected; it means that the opening steps are over.
    // m_bFollowsHighlightOption is read when this runs, not when the lambda is made, so a derived
    // constructor can still switch the option off after this constructor has returned.
    const auto select = [this] {
        m_bSelectionMade = true;
        if (m_bWholeText || (m_bFollowsHighlightOption && highlightFocusedText()))
            m_pText->selectAll();
    };
    // Does the work of both timers at once if a key comes first. With the option on and a key at 5
    // ms, the text is selected, the key replaces it, and the 10 ms step finds m_bSelectionMade set
    // and leaves the typed character alone. The object is a child of m_pText and goes with it.
    new zm_value_editors::BeforeFirstKey(m_pText, [this, select] {
        if (m_bSelectionMade)
            return;
        if (!m_bWholeText)
            m_pText->moveCursor(QTextCursor::End);
        select();
    });
    // Runs once control is back in the event loop, after the code that created the editor has
    // returned and could set its value; the cursor then goes to the end of that text. Having this
    // as the timer's context cancels the call if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_bSelectionMade)
            return;
        m_pText->setFocus(Qt::OtherFocusReason);
        if (!m_bWholeText)
            m_pText->moveCursor(QTextCursor::End);
    });
    // The selection comes after the cursor step, since moveCursor would undo it.
    QTimer::singleShot(10, this, [this, select] {
        if (!m_bSelectionMade)
            select();
    });
}

void ZMLongTextEditorControl::SetValue(const QString& text)
{
    // Setting a value from code must not look like typing, so the field's signals are held back
    // during the change.
    const QSignalBlocker blocker(m_pText);
    m_pText->setPlainText(text);
    // With an empty text there is nothing to clear, so the button is hidden.
    m_pDelete->setVisible(!m_pText->toPlainText().isEmpty());
}

QString ZMLongTextEditorControl::GetValue() const
{
    return m_pText->toPlainText();
}

void ZMLongTextEditorControl::SetVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
    m_pText->setVerticalScrollBarPolicy(policy);
}

void ZMLongTextEditorControl::SetHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
    m_pText->setHorizontalScrollBarPolicy(policy);
}

// Clearing does not emit onCommitAndClose: the edit goes on with an empty text.
void ZMLongTextEditorControl::on_tbDeleteText_clicked()
{
    m_pText->clear();
    m_pDelete->hide();
}

void ZMLongTextEditorControl::on_tbOpenDialog_clicked()
{
    // The host may close the editor while the dialog runs; the dialog, its child, then goes with
    // it and nothing below touches either.
    m_bDialogOpened = true;
    QPointer<ZMLongTextEditorControl> alive(this);
    QPointer<ZMLongTextEditorControlDialog> dialog = new ZMLongTextEditorControlDialog(
        QObject::tr("Property"), QObject::tr("Enter a Text"), this);
    // The dialog starts from the text in the field, including what was typed since SetValue.
    dialog->SetValue(GetValue());
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!alive || !dialog)
        return;
    // The text is copied out before the dialog is deleted. The deletion is explicit because the
    // dialog's parent is the editor, and each click would otherwise leave one more dialog behind
    // until the editor goes.
    const QString text = dialog->GetValue();
    delete dialog;
    // Cleared before the signal, so a handler asking DialogOpened gets false. The emit stays last
    // because a handler may destroy the editor, and no member is used after it.
    m_bDialogOpened = false;
    if (accepted) {
        SetValue(text);
        emit onCommitAndClose();
    }
}

// --- Image path.

namespace {

// Holds the one chooser shared by all image path editors and returns it by reference so that
// SetFileChooser can replace it. The default dialog gets no parent widget, so destroying the
// editor while it is open does not destroy the dialog too.
ZMImagePathEditorControl::FileChooser_t& fileChooser()
{
    static ZMImagePathEditorControl::FileChooser_t chooser =
        [](const QString& caption, const QString& dir, const QString& filter) {
            return QFileDialog::getOpenFileName(nullptr, caption, dir, filter);
        };
    return chooser;
}

} // namespace

ZMImagePathEditorControl::ZMImagePathEditorControl(QWidget* parent)
    : ZMLongTextEditorControl(parent)
{
    // The base constructor has already set its own object name and size; both are replaced here.
    setObjectName(QStringLiteral("ZMImagePathEditorControl"));
    resize(206, 35);
    // The option that selects a long text on opening is the long text's own: a path opens with
    // the cursor at its end.
    ignoreHighlightOption();
}

void ZMImagePathEditorControl::SetFileChooser(FileChooser_t chooser)
{
    // The replacement affects editors that already exist, from their next click on. It must hold a
    // callable: invoking an empty std::function throws std::bad_function_call.
    fileChooser() = std::move(chooser);
}

void ZMImagePathEditorControl::SetKey(const QString& name)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A variable that is not set leaves the start folder as it was, while one set to an empty text
    // empties it.
    if (environment.contains(name))
        m_sStartDir = environment.value(name);
}

QString ZMImagePathEditorControl::reNamePath(const QString& path)
{
    return reNamePath(path, QCoreApplication::applicationDirPath());
}

// Compares the two paths folder by folder. With the program in "/opt/app", "/opt/app/img/a.png"
// becomes "./img/a.png" and "/opt/other/a.png" becomes "../other/a.png". Only programDir has its
// backslashes converted, so path must already use forward slashes, as QFileDialog returns them.
QString ZMImagePathEditorControl::reNamePath(const QString& path, const QString& programDir)
{
    QString dir = programDir;
    // The closing slash makes the prefix test stop at a folder boundary: "/opt/app/" does not
    // match "/opt/apple/a.png", as "/opt/app" would.
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The length test leaves out a path equal to the directory itself, which would otherwise
    // become a bare "./".
    if (dir.size() < path.size() && path.startsWith(dir))
        return QStringLiteral("./") + path.mid(dir.size());
    // The closing slash gives dirParts an empty last element, hence the "- 1" below. "/opt/app/"
    // splits into "", "opt", "app", "" (4 parts); "/opt/other/a.png" first differs at i = 2, so 4
    // - 1 - 2 = 1 step up is written before "other/a.png".
    const QStringList dirParts = dir.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    const QStringList pathParts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    const int common = std::min(dirParts.size(), pathParts.size());
    for (int i = 0; i < common; ++i) {
        if (dirParts.at(i) == pathParts.at(i))
            continue;
        // Up from the program directory to the first folder the two do not share.
        return QStringLiteral("../").repeated(dirParts.size() - 1 - i) +
               pathParts.mid(i).join(QLatin1Char('/'));
    }
    // Reached when no compared part differs, as for "/opt" or the program directory itself; the
    // path is returned unchanged.
    return path;
}

void ZMImagePathEditorControl::on_tbOpenDialog_clicked()
{
    // The host may close the editor while the dialog runs; nothing is touched then.
    setDialogOpened(true);
    QPointer<ZMImagePathEditorControl> alive(this);
    const QString file =
        fileChooser()(QObject::tr("Select an image"), m_sStartDir,
                      QObject::tr("PNG files (*.png);;BMP files (*.bmp);;JPEG files (*.jpg *.jpeg "
                                  "*.jpe);;TIFF files (*.tif *.tiff);;WEBP files (*.webp)"));
    if (!alive)
        return;
    // An empty result means the dialog was cancelled: the value stays and no commit is emitted.
    if (!file.isEmpty()) {
        SetValue(reNamePath(file));
        // A handler of this signal may destroy the editor, which is why alive is tested once more
        // below. Unlike in the long-text editor, DialogOpened is still true while the handler
        // runs.
        emit onCommitAndClose();
    }
    if (alive)
        setDialogOpened(false);
}

ZMLongTextEditorControlDialog::ZMLongTextEditorControlDialog(const QString& title,
                                                             const QString& prompt, QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMLTECD"))
{
    resize(400, 300);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(layout);
    auto* label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_pText = new QTextEdit(this);
    m_pText->setObjectName(QStringLiteral("textEdit"));
    // Keeps pasted or dropped formatting out, as GetValue returns plain text only.
    m_pText->setAcceptRichText(false);
    layout->addWidget(m_pText);
    auto* lineRow = new QHBoxLayout;
    lineRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    lineRow->addWidget(sunkenLine(this));
    layout->addLayout(lineRow);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addStretch();
    QPushButton* apply = dialogButton(this, "pBApply", QObject::tr("Apply"));
    QPushButton* cancel = dialogButton(this, "pBCancel", QObject::tr("Cancel"));
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setWindowTitle(title);
    connect(apply, &QPushButton::clicked, this, &ZMLongTextEditorControlDialog::on_pBApply_clicked);
    connect(cancel, &QPushButton::clicked, this,
            &ZMLongTextEditorControlDialog::on_pBCancel_clicked);
    // Load comes last, after the default size, the title and the widgets are in place. Its
    // counterpart Save is called from Apply and from closeEvent.
    Load();
}

ZMLongTextEditorControlDialog::ZMLongTextEditorControlDialog(const QString& title, QWidget* parent)
    : ZMLongTextEditorControlDialog(title, QObject::tr("Enter a value"), parent)
{
}

void ZMLongTextEditorControlDialog::SetValue(const QString& text)
{
    m_pText->setPlainText(text);
    // Deferred so that it runs inside the event loop of exec, when the dialog is up; the option is
    // read at that moment. The timer is dropped if the dialog is destroyed first.
    QTimer::singleShot(10, this, [this] {
        if (highlightFocusedText())
            m_pText->selectAll();
    });
}

QString ZMLongTextEditorControlDialog::GetValue() const
{
    return m_pText->toPlainText();
}

// accept hides the dialog without sending a close event, so closeEvent does not run and Save has
// to be called here.
void ZMLongTextEditorControlDialog::on_pBApply_clicked()
{
    Save();
    accept();
}

// Goes through close so that closeEvent saves; QDialog::closeEvent then rejects the dialog and
// exec returns Rejected.
void ZMLongTextEditorControlDialog::on_pBCancel_clicked()
{
    close();
}

void ZMLongTextEditorControlDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}

// --- Password.

ZMPasswordEditorControl::ZMPasswordEditorControl(QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* layout = editorLayouts(this, "ZMPasswordEditorControl", QSize(241, 35));
    m_pField = new QLineEdit(this);
    m_pField->setObjectName(QStringLiteral("leChangeText"));
    // The field may show asterisks in place of the password, so typing into it could not be mapped
    // back to the value. Changes come through SetValue, which the dialog's result also uses.
    m_pField->setReadOnly(true);
    m_pField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Despite its name and icon, tbDeleteText deletes nothing here: it switches between asterisks
    // and the plain password.
    QToolButton* reveal = toolButton(this, "tbDeleteText", true);
    QToolButton* open = toolButton(this, "tbOpenDialog", false);
    layout->addWidget(m_pField);
    layout->addWidget(reveal);
    layout->addWidget(open);
    m_pField->setStyleSheet(QLatin1String(kPasswordFieldStyle));
    reveal->setStyleSheet(QLatin1String(kPasswordButtonStyle));
    open->setStyleSheet(QLatin1String(kPasswordButtonStyle));
    connect(reveal, &QToolButton::clicked, this, &ZMPasswordEditorControl::on_tbDeleteText_clicked);
    connect(open, &QToolButton::clicked, this, &ZMPasswordEditorControl::on_tbOpenDialog_clicked);
}

void ZMPasswordEditorControl::SetValue(const QString& password)
{
    const QSignalBlocker blocker(m_pField);
    m_sPassword = password;
    // The field is display only; GetValue reads m_sPassword. The mask has one asterisk per UTF-16
    // unit: "abc" gives "***", and a character outside the basic plane gives two.
    m_pField->setText(m_bPlain ? password : QString(password.size(), QLatin1Char('*')));
}

void ZMPasswordEditorControl::on_tbDeleteText_clicked()
{
    // Setting the same password again redraws the field in the new mode. The mode lasts for later
    // SetValue calls too.
    m_bPlain = !m_bPlain;
    SetValue(m_sPassword);
}

void ZMPasswordEditorControl::on_tbOpenDialog_clicked()
{
    QPointer<ZMPasswordEditorControl> alive(this);
    QPointer<ZMPasswordEditorControlDialog> dialog =
        new ZMPasswordEditorControlDialog(this, nullptr);
    // Passes the real password, not the field's text, which may be only asterisks.
    dialog->SetValue(m_sPassword);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!alive || !dialog)
        return;
    // Same order as for the long text: read, delete the dialog, store, and emit last, because a
    // handler may destroy the editor.
    const QString password = dialog->GetValue();
    delete dialog;
    if (accepted) {
        SetValue(password);
        emit onCommitAndClose();
    }
}

ZMPasswordEditorControlDialog::ZMPasswordEditorControlDialog(QWidget* parent, QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPECD"))
{
    resize(400, 300);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* captionLayout = new QHBoxLayout;
    captionLayout->setObjectName(QStringLiteral("captionLayout"));
    outer->addLayout(captionLayout);
    // Adding the caption to the layout makes it a child of the dialog, so it is destroyed with the
    // dialog. Without one, captionLayout stays empty and the window keeps its normal frame.
    if (caption) {
        setWindowFlag(Qt::FramelessWindowHint);
        captionLayout->addWidget(caption);
    }
    auto* body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout_2"));
    body->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(body);
    auto* layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("verticalLayout"));
    body->addLayout(layout);
    auto* label = new QLabel(QObject::tr("Enter a password"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addStretch();
    m_pField = new QLineEdit(this);
    m_pField->setObjectName(QStringLiteral("lineEdit"));
    m_pField->setAlignment(Qt::AlignCenter);
    // Only the display is masked; text() still returns what was typed, which GetValue relies on.
    m_pField->setEchoMode(QLineEdit::Password);
    m_pField->setStyleSheet(QLatin1String(kDialogFieldStyle));
    layout->addWidget(m_pField);
    layout->addStretch();
    layout->addWidget(sunkenLine(this));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setContentsMargins(-1, 6, -1, -1);
    buttons->addStretch();
    QPushButton* apply = dialogButton(this, "pBApply", QObject::tr("Apply"));
    QPushButton* cancel = dialogButton(this, "pBCancel", QObject::tr("Cancel"));
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setWindowTitle(QObject::tr("Property"));
    connect(apply, &QPushButton::clicked, this, &ZMPasswordEditorControlDialog::on_pBApply_clicked);
    connect(cancel, &QPushButton::clicked, this,
            &ZMPasswordEditorControlDialog::on_pBCancel_clicked);
    Load();
}

void ZMPasswordEditorControlDialog::SetValue(const QString& password)
{
    m_pField->setText(password);
}

QString ZMPasswordEditorControlDialog::GetValue() const
{
    return m_pField->text();
}

// Saves explicitly for the same reason as the long-text dialog: accept sends no close event.
void ZMPasswordEditorControlDialog::on_pBApply_clicked()
{
    Save();
    accept();
}

void ZMPasswordEditorControlDialog::on_pBCancel_clicked()
{
    close();
}

void ZMPasswordEditorControlDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}
