#pragma once

// The units of measure installed with the program ("dimensions.zmvalues" in the templates folder),
// which the tag and register editors offer in their unit lists. Read once, in file order, and never
// changed; looked up by value ignoring case, the first match in file order winning.
//
// Ownership: a process-wide singleton; instance() creates it and reads the file on first use,
// releaseInstance() deletes it. It owns its list; GetList() lends it.
// Thread: GUI thread only; no lock.
// Errors: a file that cannot be opened is reported once per load through
// ZMCoreProgramFiles::ReportError and leaves the list empty; damaged XML ends the reading and keeps
// the units read before it. GetTranslate() of an unknown unit gives "Not found".

#include "zm_common/process/zm_lazy_singleton.h"

#include <QList>
#include <QObject>
#include <QString>

struct ZMCoreDimensionsContainerItem
{
    QString value;     // the unit as written in the file
    QString translate; // its display text, already translated
};

class ZMCoreDimensionsContainer : public QObject, public ZMLazySingleton<ZMCoreDimensionsContainer>
{
    Q_OBJECT

public:
    const QList<ZMCoreDimensionsContainerItem>& GetList() const { return m_lItems; }
    // The display text of the unit; "Not found" when there is none.
    QString GetTranslate(const QString& value) const;

private:
    friend class ZMLazySingleton<ZMCoreDimensionsContainer>;
    void instanceCreated();
    ZMCoreDimensionsContainer() = default;
    ~ZMCoreDimensionsContainer() override = default;
    void Load();

    QList<ZMCoreDimensionsContainerItem> m_lItems;
};

extern template class ZMLazySingleton<ZMCoreDimensionsContainer>;
