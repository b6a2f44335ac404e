#pragma once

// The message categories installed with the program ("categories.zmdic" in the templates folder):
// every message of a dictionary names one by its id, which gives the message its priority and its
// colours in the event log. Read once, in file order, and never changed; looked up by id ignoring
// case, the first match in file order winning.
//
// Ownership: a process-wide singleton; instance() creates it and reads the file on first use,
// releaseInstance() deletes it. It owns its list; GetList() lends it.
// Thread: GUI thread only; no lock.
// Errors: a file that cannot be opened is reported once per load through
// ZMCoreProgramFiles::ReportError and leaves the list empty; damaged XML ends the reading and keeps
// the categories read before it. Every lookup of an unknown id gives its "not found" value.

#include "zm_common/process/zm_lazy_singleton.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

struct ZMCoreCategoriesContainerItem
{
    QString id;          // the key stored in message dictionaries
    qint32 priority = 0; // 0 when missing or not a decimal number
    QString translate;   // the display text, already translated
    QString back_color;  // background colour text as written in the file
    QString text_color;  // text colour text as written in the file
};

class ZMCoreCategoriesContainer : public QObject, public ZMLazySingleton<ZMCoreCategoriesContainer>
{
    Q_OBJECT

public:
    const QList<ZMCoreCategoriesContainerItem>& GetList() const { return m_lItems; }
    QStringList GetListOfId() const;

    // The display text of the category; "Not found" when there is none.
    QString GetTranslate(const QString& id) const;
    // 0 when there is no such category.
    int GetPriority(const QString& id) const;
    bool IsValidId(const QString& id) const;
    // id itself when a category has it, else the id of ordinary messages, "normal".
    QString GetValidId(const QString& id) const;
    // (background, text) colour texts; black on white ("#FFFFFFFF", "#FF000000") when there is no
    // such category.
    QPair<QString, QString> GetColorsPair(const QString& id) const;

private:
    friend class ZMLazySingleton<ZMCoreCategoriesContainer>;
    void instanceCreated();
    ZMCoreCategoriesContainer() = default;
    ~ZMCoreCategoriesContainer() override = default;
    void Load();

    const ZMCoreCategoriesContainerItem* Find(const QString& id) const;

    QList<ZMCoreCategoriesContainerItem> m_lItems;
};

extern template class ZMLazySingleton<ZMCoreCategoriesContainer>;
