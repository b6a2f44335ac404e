/*
 * Builds the text of the delete question from the link records of the elements about to go.
 * UsesOutside turns each far end that stays into a sentence, named through farName, and
 * DeleteQuestion puts the first of these below the plain question. Nothing is changed or kept
 * between calls, so the text has to be made while the elements and their links still exist.
 */
#include "zm_ide/widgets/zm_element_uses.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_missing_links.h"

#include <QCoreApplication>
#include <QSet>

namespace zm_uses {

namespace {

// Translations are looked up by context and source text together; with another context these texts
// would come up untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZMProjectsTreeWidget", text);
}

const ZMCoreBaseElement* screenOf(const ZMCoreBaseElement* element)
{
    // The walk starts at the parent, so a screen passed in is not its own screen and farName gives
    // its path.
    for (const ZMCoreBaseElement* e = element->GetParent(); e; e = e->GetParent()) {
        if (e->GetType() == ZMElementType::Screen)
            return e;
    }
    return nullptr;
}

// The far end as the engineer finds it: a screen element by its name, the property that holds
// the link and its screen; anything else by its path below the workstation (the subname of a
// link between tree elements only repeats the giver's name).
QString farName(const ZMCoreBaseElement& far, const QString& property)
{
    if (const ZMCoreBaseElement* screen = screenOf(&far)) {
        const QString what = property.isEmpty() ? QString() : tr(" (its \"%1\")").arg(property);
        // An element of a kind the palette does not know keeps no name.
        const QString element = far.GetName().isEmpty()
                                    ? tr("the element with the id %1").arg(far.GetID())
                                    : tr("the element \"%1\"").arg(far.GetName());
        return tr("%1%2 on the screen \"%3\"").arg(element, what, screen->GetName());
    }
    QString path = far.GetPath(ZMElementType::ARM);
    // A path Drivers.Tag comes out as "Drivers" -> "Tag", each part in its own quotes.
    return QLatin1Char('"') + path.replace(QLatin1Char('.'), QStringLiteral("\" -> \"")) +
           QLatin1Char('"');
}

} // namespace

QStringList UsesOutside(const QList<ZMCoreBaseElement*>& gone)
{
    // Collected in full before any link is read, because a far end may come later in gone than the
    // element linked to it.
    QSet<long> going;
    for (const ZMCoreBaseElement* element : gone)
        going.insert(element->GetID());
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    QStringList lines;
    for (ZMCoreBaseElement* element : gone) {
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element);
        if (!end || !end->IsLinks())
            continue;
        for (const LinkRecord& record : end->GetLinks().GetLinkRecords()) {
            if (going.contains(record.external_id))
                continue;
            const ZMCoreBaseElement* far = registry->Find(record.external_id);
            const QString user =
                far ? farName(*far, record.subname)
                    : tr("the element with the id %1").arg(zm_core_links::FarIdText(record));
            const QString line = tr("\"%1\" is linked to %2.").arg(element->GetName(), user);
            // Compared as finished text: links to one tree element that differ only in subname
            // give a single line.
            if (!lines.contains(line))
                lines << line;
        }
    }
    return lines;
}

QString DeleteQuestion(const QList<ZMCoreBaseElement*>& gone)
{
    QString text =
        QCoreApplication::translate("QObject", "Do you want to remove the selected items?");
    const QStringList uses = UsesOutside(gone);
    if (uses.isEmpty())
        return text;
    text += QStringLiteral("\n\n") + tr("They are in use; these links go with them:") +
            QLatin1Char('\n') + uses.mid(0, kListedUses).join(QLatin1Char('\n'));
    // With 13 uses ten are listed and the last line counts 3; with exactly ten there is no such
    // line.
    if (uses.size() > kListedUses)
        text += QLatin1Char('\n') + tr("... and %1 more.").arg(uses.size() - kListedUses);
    return text;
}

} // namespace zm_uses
