#pragma once

// What the development environment's window tests share: a private settings store, fixture
// copies in a temporary folder, the answering of the modal message boxes the code opens, and the
// rows of a tree model found by their names or elements.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace zm_ide_test {

// Keeps every QSettings of the test process in a folder of its own, emptied by clear().
class SettingsStore
{
public:
    SettingsStore()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Dir.path());
    }
    void clear()
    {
        QDir(m_Dir.path()).removeRecursively();
        QDir().mkpath(m_Dir.path());
    }
    QString path() const { return m_Dir.path(); }

private:
    QTemporaryDir m_Dir;
};

// A project file in folder made from the readable XML fixture tests/data/zm_ide/<fixture>.xml
// (project files hold their XML in Base64).
inline QString fixtureCopy(const QString& folder, const QString& fixture,
                           const QString& name = QStringLiteral("project.zm_scada_prj"))
{
    QFile source(QStringLiteral(ZM_TEST_DATA_DIR "/zm_ide/") + fixture + QStringLiteral(".xml"));
    source.open(QIODevice::ReadOnly);
    const QString target = QDir(folder).filePath(name);
    QFile file(target);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(source.readAll().toBase64());
    return target;
}

// The XML held in a project file.
inline QByteArray projectXml(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QByteArray::fromBase64(file.readAll());
}

// What a box showed and which button answered it.
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // their captions
};

// What box shows: its title, text, icon and the captions of its buttons.
inline BoxSeen seenOf(const QMessageBox* box)
{
    BoxSeen seen;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (const QAbstractButton* shown : box->buttons())
        seen.buttons << shown->text();
    return seen;
}

// Presses button on box a moment later, out of the timer that found it (rejects the box when it
// has no such button).
inline void pressSoon(QMessageBox* box, QMessageBox::StandardButton button)
{
    QTimer::singleShot(10, box, [box, button]() {
        if (QAbstractButton* chosen = box->button(button))
            chosen->click();
        else
            box->reject();
    });
}

// Waits for the next modal message box, records it and presses the given button (the escape
// button when the box has no such button). Call it before the code that opens the box; the
// record stays valid while the returned pointer lives.
inline std::shared_ptr<BoxSeen> answerNextBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<BoxSeen>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, button]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        *seen = seenOf(box);
        pressSoon(box, button);
    });
    timer->start();
    return seen;
}

// Answers the modal message boxes shown while it lives, each once, with answer (which a test may
// change between its steps), and keeps what each showed; gone with its scope, it answers no box
// of a later step. Made with Boxes::First it answers the first box only and leaves any other.
class BoxAnswerer
{
public:
    enum class Boxes
    {
        Every,
        First
    };

    explicit BoxAnswerer(QMessageBox::StandardButton button, Boxes which = Boxes::Every)
        : answer(button)
    {
        m_Timer.setInterval(5);
        QObject::connect(&m_Timer, &QTimer::timeout, &m_Timer, [this, which]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("zmAnswered").toBool())
                return;
            box->setProperty("zmAnswered", true);
            if (which == Boxes::First)
                m_Timer.stop();
            seen << seenOf(box);
            pressSoon(box, answer);
        });
        m_Timer.start();
    }

    bool shown() const { return !seen.isEmpty(); }
    QStringList titles() const { return each(&BoxSeen::title); }
    QStringList texts() const { return each(&BoxSeen::text); }

    QMessageBox::StandardButton answer;
    QList<BoxSeen> seen;

private:
    QStringList each(QString BoxSeen::*field) const
    {
        QStringList all;
        for (const BoxSeen& box : seen)
            all << box.*field;
        return all;
    }

    QTimer m_Timer;
};

// The row right below parent whose edit text is name, the model's rows there fetched first as a
// view would; invalid when there is none.
inline QModelIndex childRow(QAbstractItemModel* model, const QModelIndex& parent,
                            const QString& name)
{
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->data(index, Qt::EditRole).toString() == name)
            return index;
    }
    return QModelIndex();
}

// The row reached from the top through names, one level each.
inline QModelIndex rowAt(QAbstractItemModel* model, const QStringList& names)
{
    QModelIndex index;
    for (const QString& name : names)
        index = childRow(model, index, name);
    return index;
}

// The row of a view reached from the top through titles (the display texts), each level
// fetched and expanded as the user opens it, and scrolled into view; invalid when there is none.
inline QModelIndex shownRowAt(QTreeView* view, const QStringList& titles)
{
    QAbstractItemModel* model = view->model();
    QModelIndex parent;
    for (const QString& title : titles) {
        if (parent.isValid() && model->canFetchMore(parent))
            model->fetchMore(parent);
        view->expand(parent);
        QModelIndex found;
        for (int row = 0; row < model->rowCount(parent) && !found.isValid(); ++row)
            if (model->index(row, 0, parent).data().toString() == title)
                found = model->index(row, 0, parent);
        if (!found.isValid())
            return found;
        parent = found;
    }
    view->scrollTo(parent);
    return parent;
}

// The first row named name below parent, depth first.
inline QModelIndex findRow(QAbstractItemModel* model, const QString& name,
                           const QModelIndex& parent = QModelIndex())
{
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->data(index, Qt::EditRole).toString() == name)
            return index;
        const QModelIndex below = findRow(model, name, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// The row of element below parent, depth first, in a model that tells a row's element
// (Model::Get, as the project tree's model does).
template <typename Model, typename Element>
QModelIndex elementRow(Model* model, const Element* element,
                       const QModelIndex& parent = QModelIndex())
{
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->Get(index) == element)
            return index;
        const QModelIndex below = elementRow(model, element, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

} // namespace zm_ide_test
