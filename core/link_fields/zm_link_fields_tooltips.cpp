// Tooltips that show where the links of a field lead: one plain line per record, or rich text
// with a caption per direction.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Looks up both ends of a link in the id registry and joins the names of each end and its
// ancestors into a path, with an arrow between the two paths. The GetLinksToolTip overload with an
// index returns one plain line. The overload with a direction goes through the records, sorts
// their lines into incoming and outgoing and puts a caption before each group that has lines. Both
// give an empty text when an end they need is not registered. The other methods wrap texts from
// their callers in the same kind of styled paragraph.
const QLatin1String kPathSeparator(" | ");
const QLatin1String kPlainOut(" ==> ");
const QLatin1String kPlainIn(" <== ");
// The rich arrows are stored already escaped because linkLine inserts them into the markup
// unchanged.
const QLatin1String kRichOut(" ==&gt; ");
const QLatin1String kRichIn(" &lt;== ");
const QLatin1String kLineFeed("\n");

const QLatin1String kParagraphStyle(" white-space: nowrap; margin-top:0px; margin-bottom:0px; "
                                    "margin-left:0px; margin-right:0px; -qt-block-indent:0; "
                                    "text-indent:0px;");
const QLatin1String kCaptionStyle(" font-weight:bold; color:#FF0000;");
const QLatin1String kNormalBlackStyle(" font-weight:normal; color:#000000;");
const QLatin1String kBoldGreenStyle(" font-weight:bold; color:#008000;");
const QLatin1String kBoldRedStyle(" font-weight:bold; color:#FF0000;");

// The content goes in as markup, so a name has to be escaped before it gets here, as richPath
// does.
QString span(const QString& style, const QString& content)
{
    return QLatin1String("<span style=\"") + style + QLatin1String("\">") + content +
           QLatin1String("</span>");
}

QString paragraph(const QString& spans)
{
    return QLatin1String("<p style=\"") + kParagraphStyle + QLatin1String("\">") + spans +
           QLatin1String("</p>");
}

// A name as the tooltips show it: from the first "#" up to the next blank after it is dropped
// (a number tag such as "#12"); without such a blank the name stays as it is.
QString cleanName(const QString& name)
{
    // "Motor#12 Left" becomes "Motor Left": the tag goes and the blank after it stays. "Motor#12"
    // has no blank after the tag and is returned whole.
    const int hash = name.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return name;
    const int blank = name.indexOf(QLatin1Char(' '), hash + 1);
    if (blank < 0)
        return name;
    return name.left(hash) + name.mid(blank);
}

ZMCoreBaseElement* registered(long id)
{
    ZM_ASSERT(ZMCoreIDContainer::isInstance());
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    // Contains is asked first so that Get runs only for a known id. Callers must expect null, for
    // instance for the -1 that stands for an unreadable stored id.
    return registry->Contains(id) ? registry->Get(id) : nullptr;
}

int ancestorCount(const ZMCoreBaseElement* element)
{
    // The element itself is not counted, so a root gives 0.
    int count = 0;
    for (const ZMCoreBaseElement* p = element->GetParent(); p; p = p->GetParent())
        ++count;
    return count;
}

// The plain form keeps a line short: at most all but the outermost three ancestors (all of them
// when there are no more than three), and nothing from the workstation up.
QString plainPath(const ZMCoreBaseElement* element, const QString* subname)
{
    QStringList names(cleanName(element->GetName()));
    const int count = ancestorCount(element);
    // With three ancestors all three may appear, with four only the nearest one, and with five the
    // nearest two. The limit is worked out from the full chain, including the ARM element and
    // anything above it, although the loop below stops there.
    const int limit = count <= 3 ? count : count - 3;
    int taken = 0;
    // The walk goes from the nearest ancestor outwards, so each name is put in front to make the
    // path read from the outside in.
    for (const ZMCoreBaseElement* p = element->GetParent(); p && taken < limit;
         p = p->GetParent(), ++taken) {
        if (p->GetType() == ZMElementType::ARM)
            break;
        names.prepend(cleanName(p->GetName()));
    }
    // Null means that this end shows no subname, and an empty subname is skipped as well, so the
    // path never ends in a bare separator because of it.
    if (subname && !subname->isEmpty())
        names.append(cleanName(*subname));
    return names.join(kPathSeparator);
}

// The rich form shows the whole chain up to the root, every name escaped for rich text.
QString richPath(const ZMCoreBaseElement* element, const QString* subname)
{
    QStringList names(cleanName(element->GetName()).toHtmlEscaped());
    for (const ZMCoreBaseElement* p = element->GetParent(); p; p = p->GetParent())
        names.prepend(cleanName(p->GetName()).toHtmlEscaped());
    if (subname && !subname->isEmpty())
        names.append(cleanName(*subname).toHtmlEscaped());
    return names.join(kPathSeparator);
}

// Which end's path ends in the subname; records of the whole-element kind show it at neither.
const QString* subnameAtThisEnd(const LinkRecord& record, bool subnameAtFarEnd)
{
    // For a record of another kind than element_link, exactly one of this function and
    // subnameAtFarEnd returns the subname, so it appears at one end only.
    if (record.link_type == ZMLinkType::element_link || subnameAtFarEnd)
        return nullptr;
    return &record.subname;
}

const QString* subnameAtFarEnd(const LinkRecord& record, bool subnameAtFar)
{
    if (record.link_type == ZMLinkType::element_link || !subnameAtFar)
        return nullptr;
    // The pointer leads into the record itself and is valid only as long as the record stays in
    // place.
    return &record.subname;
}

QString linkLine(const QString& thisEnd, const QString& arrow, const QString& farEnd)
{
    return paragraph(span(kNormalBlackStyle, thisEnd) + span(kBoldRedStyle, arrow) +
                     span(kNormalBlackStyle, farEnd));
}

} // namespace

QString ZMLinkBase::GetOutgoingCommunicationsStr()
{
    const QString caption = QCoreApplication::translate("QObject", "Outgoing communications:");
    return paragraph(span(kCaptionStyle, QLatin1Char(' ') + caption + QLatin1Char(' '))) +
           kLineFeed;
}

QString ZMLinkBase::GetIncomingCommunicationsStr()
{
    const QString caption = QCoreApplication::translate("QObject", "Incoming communications:");
    return paragraph(span(kCaptionStyle, QLatin1Char(' ') + caption + QLatin1Char(' '))) +
           kLineFeed;
}

QString ZMLinkBase::GetTwoArgStr(const QString& text1, const QString& text2)
{
    // Both texts reach span unchanged, so markup in them takes effect and plain text has to arrive
    // escaped.
    return paragraph(span(kNormalBlackStyle, QLatin1Char(' ') + text1) +
                     span(kBoldGreenStyle, QLatin1Char(' ') + text2)) +
           kLineFeed;
}

QString ZMLinkBase::GetColorArgStr(const QString& color, const QString& text)
{
    // The colour is pasted into a style attribute, so it must be written in a form a style sheet
    // reads, such as "#008000".
    const QString style = QLatin1String(" font-weight:bold; color:") + color + QLatin1Char(';');
    return paragraph(span(style, QLatin1Char(' ') + text)) + kLineFeed;
}

QString ZMLinkBase::GetTwoColorArgStr(const QString& color1, const QString& text1,
                                      const QString& color2, const QString& text2)
{
    const QString style1 = QLatin1String(" font-weight:normal; color:") + color1 + QLatin1Char(';');
    const QString style2 = QLatin1String(" font-weight:bold; color:") + color2 + QLatin1Char(';');
    return paragraph(span(style1, QLatin1Char(' ') + text1) +
                     span(style2, QLatin1Char(' ') + text2)) +
           kLineFeed;
}

QString ZMLinkBase::GetLinksToolTip(bool subnameAtFar, int index) const
{
    if (index < 0 || index >= m_lLinkRecords.size())
        return QString();
    const LinkRecord& record = m_lLinkRecords.at(index);
    // Only these two directions have an arrow; a record with another direction gives no line.
    if (record.direction != tdIN && record.direction != tdOUT)
        return QString();

    const ZMCoreBaseElement* self = registered(record.self_id);
    if (!self)
        return QString();
    const QString thisPath = plainPath(self, subnameAtThisEnd(record, subnameAtFar));
    const ZMCoreBaseElement* far = registered(record.external_id);
    if (!far)
        return QString();
    const QString farPath = plainPath(far, subnameAtFarEnd(record, subnameAtFar));
    // A path comes out empty only when it consists of a single empty name, since two or more names
    // are joined by a separator.
    if (thisPath.isEmpty() || farPath.isEmpty())
        return QString();
    // This end stands on the left in both cases and only the arrow turns: "A ==> B" for an
    // outgoing link, "A <== B" for an incoming one.
    return thisPath + (record.direction == tdOUT ? kPlainOut : kPlainIn) + farPath;
}

QString ZMLinkBase::GetLinksToolTip(bool subnameAtFar, CZMDirection direction) const
{
    QStringList incoming;
    QStringList outgoing;
    for (const LinkRecord& record : m_lLinkRecords) {
        // The argument is a filter, and tdBOTH lets both groups through. The record itself must
        // still be exactly tdOUT or tdIN, so at most one of the two flags is true.
        const bool isOut = record.direction == tdOUT && (direction == tdOUT || direction == tdBOTH);
        const bool isIn = record.direction == tdIN && (direction == tdIN || direction == tdBOTH);
        if (!isOut && !isIn)
            continue;
        const ZMCoreBaseElement* self = registered(record.self_id);
        const ZMCoreBaseElement* far = registered(record.external_id);
        // One unregistered end discards the whole tooltip, including lines already collected,
        // while an empty path further down drops only its own line. Records the filter has passed
        // over are not looked up and cannot cause this.
        if (!self || !far)
            return QString();
        const QString thisPath = richPath(self, subnameAtThisEnd(record, subnameAtFar));
        const QString farPath = richPath(far, subnameAtFarEnd(record, subnameAtFar));
        if (thisPath.isEmpty() || farPath.isEmpty())
            continue;
        (isOut ? outgoing : incoming) += linkLine(thisPath, isOut ? kRichOut : kRichIn, farPath);
    }

    QString result;
    // The captions bring their own line feed, but join puts one only between lines, so the
    // outgoing caption follows the last incoming line directly. The paragraph tags still separate
    // them on screen.
    if (!incoming.isEmpty())
        result += GetIncomingCommunicationsStr() + incoming.join(kLineFeed);
    if (!outgoing.isEmpty())
        result += GetOutgoingCommunicationsStr() + outgoing.join(kLineFeed);
    return result;
}
