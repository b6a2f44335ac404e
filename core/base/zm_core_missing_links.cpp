/*
 * Walks element trees depth first and gathers, into one tally per call, the links that can carry
 * no value. One walk asks the element registry whether the far id of a link is there; the other
 * looks at the element itself and picks its incoming value links when it takes no value. Each of
 * the two warning calls then shows at most one message built from its tally.
 */
#include "core/base/zm_core_missing_links.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_driver_family.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"

#include <QCoreApplication>
#include <QStringList>

namespace zm_core_links {

namespace {

// Enough to find them in the project tree; the count says how many more there are.
constexpr int kNamedLinks = 5;

// A tag of this direction is read from its device, never written.
constexpr CZMDirection kInputTagDirection = CZMDirection(0);

// The tally of one walk: count goes up for each link told, named stops at kNamedLinks texts. Seven
// such links leave count 7 and five texts, and the warning then ends its list with "; ...".
struct Found
{
    int count = 0;
    QStringList named;
};

void collectRecords(const ZMCoreIDContainer& registry, const ZMCoreBaseElement& element,
                    const QList<LinkRecord>& records, Found& found)
{
    for (const LinkRecord& record : records) {
        // Direction and kind do not matter here: an incoming, outgoing or event link is told alike
        // when its far id is not in the registry.
        if (registry.Contains(record.external_id))
            continue;
        // The increment comes before the comparison, so the fifth link is still named and the
        // sixth is only counted.
        if (++found.count <= kNamedLinks)
            found.named << QCoreApplication::translate("QObject",
                                                       "\"%1\" (id %2), link \"%3\" to id %4")
                               .arg(element.GetName(), QString::number(element.GetID()),
                                    record.subname, FarIdText(record));
    }
}

// The links that would bring element a value it takes none of.
void collectUntaken(ZMCoreBaseElement& element, Found& found)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (links && TakesNoValue(element)) {
        for (const LinkRecord& record : links->GetLinks().GetLinkRecords()) {
            // Outgoing links and event links bring the element no value, so neither counts. The
            // registry is not asked, so a link whose far element is gone can appear in both
            // warnings.
            if (record.direction != tdIN || record.is_event)
                continue;
            if (++found.count <= kNamedLinks)
                found.named << QCoreApplication::translate("QObject",
                                                           "\"%1\" (id %2), link \"%3\" from id %4")
                                   .arg(element.GetName(), QString::number(element.GetID()),
                                        record.subname, FarIdText(record));
        }
    }
    for (const auto& child : element.GetChildren())
        collectUntaken(*child, found);
}

void collect(const ZMCoreIDContainer& registry, const ZMCoreBaseElement& element, Found& found)
{
    // The interface is reached through a non-const pointer; the walk itself only reads the records
    // it gets.
    auto& held = const_cast<ZMCoreBaseElement&>(element);
    if (auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(&held))
        collectRecords(registry, element, links->GetLinks().GetLinkRecords(), found);
    // A screen item keeps its halves in its settings' link fields and its events instead.
    if (element.IsScreenItemElement()) {
        if (auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(&held))
            item->ForEachHeldLinkRecords([&](const QList<LinkRecord>& records) {
                collectRecords(registry, element, records, found);
            });
    }
    for (const auto& child : element.GetChildren())
        collect(registry, *child, found);
}

} // namespace

QString FarIdText(const LinkRecord& record)
{
    return record.external_id_text.isEmpty() ? QString::number(record.external_id)
                                             : record.external_id_text;
}

void WarnOfLinksToMissingElements(const QString& file, const QString& mend,
                                  std::initializer_list<const ChildElements_sp_t*> lists)
{
    // Without a registry nothing can be judged missing. With one, the elements of the file must
    // already be in it, or links between them would be told as missing.
    if (!ZMCoreIDContainer::isInstance())
        return;
    const ZMCoreIDContainer& registry = *ZMCoreIDContainer::instance();
    Found found;
    for (const ChildElements_sp_t* list : lists) {
        for (const auto& element : *list)
            collect(registry, *element, found);
    }
    if (found.count == 0)
        return;
    // One arg() call puts all the texts in together, so a "%2" inside a file or element name stays
    // as it is.
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate("QObject",
                                    "The file \"%1\" holds links to elements it does not hold, "
                                    "which carry no value (%2 in all): %3%4. %5")
            .arg(file, QString::number(found.count), found.named.join(QStringLiteral("; ")),
                 found.count > kNamedLinks ? QStringLiteral("; ...") : QString(), mend));
}

bool TakesNoValue(ZMCoreBaseElement& element)
{
    const ZMElementType type = element.GetType();
    // The driver family is settled here: a value of it that is neither made by the runtime nor an
    // input tag takes values, and the system variable types below are not tried.
    if (IsDriverFamilyValue(type))
        return IsRuntimeMadeDriverValue(type) || element.GetDirection() == kInputTagDirection;
    return type == ZMElementType::Sys_Var_System || type == ZMElementType::Sys_Var_DateTime;
}

void WarnOfLinksThatCarryNoValue(const QString& file, const QString& mend,
                                 std::initializer_list<const ChildElements_sp_t*> lists)
{
    Found found;
    for (const ChildElements_sp_t* list : lists) {
        for (const auto& element : *list)
            collectUntaken(*element, found);
    }
    if (found.count == 0)
        return;
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate("QObject",
                                    "The file \"%1\" holds links into elements that only give "
                                    "values, which carry no value (%2 in all): %3%4. Delete each "
                                    "with \"Delete connections\" and drag the two onto each "
                                    "other again in the development environment. %5")
            .arg(file, QString::number(found.count), found.named.join(QStringLiteral("; ")),
                 found.count > kNamedLinks ? QStringLiteral("; ...") : QString(), mend));
}

} // namespace zm_core_links
