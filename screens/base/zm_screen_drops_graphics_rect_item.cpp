/*
 * Holds the parts of dropping, linking and tool tips that do not depend on an item's settings
 * class, so the item templates can share them. A drag is first reduced to a record that
 * BindableRecord accepts; binding a field then turns its value into text with ValueText and hands
 * that to DefaultParams for the starting converter text. The tool tip builders join rows read from
 * the element or passed in. At the end, MirrorFarEnds brings the source elements' records into
 * step with a field's, and RefreshBoundItem renews what the editor shows of the item.
 */
#include "screens/base/zm_screen_drops_graphics_rect_item.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QCoreApplication>

namespace zm_drops {

const QStringList& BindableFormats()
{
    static const QStringList formats = {
        QLatin1String(zm_mime::kScreenVariable), QLatin1String(zm_mime::kDriverTag),
        QLatin1String(zm_mime::kProgramStVariable), QLatin1String(zm_mime::kProgramFbdVariable),
        QLatin1String(zm_mime::kProgramVariable)};
    return formats;
}

std::optional<ZMMimeData> BindableRecord(const QMimeData* data, QString* format)
{
    if (data == nullptr)
        return std::nullopt;
    // The first format present decides: a record that cannot be read or whose element does not
    // resolve ends the search, even if the data carries a later format as well. The format
    // argument is written only on success.
    for (const QString& f : BindableFormats()) {
        if (!data->hasFormat(f))
            continue;
        std::optional<ZMMimeData> record = ZMMimeData::FromBytes(data->data(f));
        if (!record || record->ResolveElement() == nullptr)
            return std::nullopt;
        *format = f;
        return record;
    }
    return std::nullopt;
}

namespace {

// The code the converter text of a new link starts with for a field of the link class.
CZMDataDimension FirstCode(const QString& type)
{
    if (type == QLatin1String("ZMLinkColor"))
        return dtCOLOR;
    if (type == QLatin1String("ZMLinkBool"))
        return dtBOOL;
    if (type == QLatin1String("ZMLinkDouble"))
        return dtLREAL;
    if (type == QLatin1String("ZMLinkString"))
        return dtSTRING;
    return dtDINT;
}

} // namespace

QString DefaultParams(const QString& type, CZMDataDimension source, const QString& valueText)
{
    return ZMConvertersHelper::GetDefaultParams(FirstCode(type), source, ZMProcessing::No,
                                                QStringLiteral("0"), valueText,
                                                QStringLiteral("0=0"));
}

QString ValueText(const ZMLinkColor& value)
{
    // rgba() packs the channels as 0xAARRGGBB and the padding keeps leading zeros, so alpha comes
    // first: opaque red gives #FFFF0000, fully transparent blue #000000FF.
    return QStringLiteral("#%1").arg(value.m_Value.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}
QString ValueText(const ZMLinkInt& value)
{
    return QString::number(value.m_Value);
}
QString ValueText(const ZMLinkBool& value)
{
    return value.m_Value ? QStringLiteral("1") : QStringLiteral("0");
}
QString ValueText(const ZMLinkDouble& value)
{
    return QString::number(value.m_Value, 'g', 6);
}
QString ValueText(const ZMLinkString& value)
{
    return ConverterText(value.m_Value);
}

QString ConverterText(QString text)
{
    // The converter text splits at ";", its tables at "," and "-": the text editors of the
    // converter dialogs write these three as escapes, which the showing elements take back.
    text.replace(QLatin1Char(','), QLatin1String("#comma#"));
    // No replacement contains a character another one looks for, so their order does not matter:
    // "a-b;c" becomes "a#dash#b#semicolon#c".
    text.replace(QLatin1Char('-'), QLatin1String("#dash#"));
    text.replace(QLatin1Char(';'), QLatin1String("#semicolon#"));
    return text;
}

// Colour, integer and string fields share dtDINT here, while FirstCode tells all three apart: the
// record's dimension and the converter's first code are separate values.
CZMDataDimension FieldDimension(const QString& type)
{
    if (type == QLatin1String("ZMLinkBool"))
        return dtBOOL;
    if (type == QLatin1String("ZMLinkDouble"))
        return dtLREAL;
    return dtDINT;
}

QString AssociateTitle(const QString& name)
{
    return QCoreApplication::translate("QObject", "Associate \"%1\" with").arg(name);
}

void RegisterMetaTypes()
{
    // The initialiser of a static local runs on the first call only, so each path that stores
    // these types in a QVariant can call this without checking.
    static const bool registered = [] {
        qRegisterMetaType<AttributeData_t>("AttributeData_t");
        qRegisterMetaType<AttributeMenuData>("AttributeMenuData_t");
        return true;
    }();
    static_cast<void>(registered);
}

namespace {

QString ElementRow(ZMScreenBaseGraphicsItemElement* element)
{
    return ZMLinkBase::GetTwoArgStr(QCoreApplication::translate("QObject", "Element") +
                                        QStringLiteral(": "),
                                    element->GetName());
}

QString WithoutBreaks(QString text)
{
    // The rows are joined with line breaks, so a break inside an entry would split it over two
    // rows.
    return text.remove(QLatin1Char('\n'));
}

} // namespace

QString GeometryToolTip(ZMScreenBaseGraphicsItemElement* element)
{
    if (element == nullptr)
        return QString();
    // The cast drops the fraction and does not round: a width of 99.9 shows as 99.
    const auto row = [](const char* label, double value) {
        return ZMLinkBase::GetTwoColorArgStr(
            QStringLiteral("#000000"),
            QCoreApplication::translate("QObject", label) + QStringLiteral(": "),
            QStringLiteral("#FF0000"), QString::number(int(value), 10));
    };
    return QStringList{ElementRow(element),
                       row("Width", element->GetWidth()),
                       row("Height", element->GetHeight()),
                       row("X", element->GetLeft()),
                       row("Y", element->GetTop()),
                       row("Angle", element->GetAngle())}
        .join(QLatin1Char('\n'));
}

QString LinksToolTip(ZMScreenBaseGraphicsItemElement* element, const QStringList& fields,
                     const QStringList& events)
{
    if (element == nullptr)
        return QString();
    // The element row is added once: with the fields, else with the events, else alone when both
    // lists are empty.
    QStringList rows;
    if (!fields.isEmpty()) {
        rows << ElementRow(element) << WithoutBreaks(ZMLinkBase::GetIncomingCommunicationsStr());
        for (const QString& entry : fields)
            rows << WithoutBreaks(entry);
    }
    if (!events.isEmpty()) {
        if (rows.isEmpty())
            rows << ElementRow(element);
        rows << ZMLinkBase::GetColorArgStr(QStringLiteral("#FF0000"),
                                           QCoreApplication::translate("QObject", "Events") +
                                               QStringLiteral(": "));
        for (const QString& entry : events)
            rows << WithoutBreaks(entry);
    }
    if (rows.isEmpty())
        rows << ElementRow(element);
    return rows.join(QLatin1Char('\n'));
}

} // namespace zm_drops

namespace zm_link_class {

namespace {

IZMCoreElementLinksInterface* farEnd(const LinkRecord& record)
{
    // A missing registry or id is an expected case and gives null; a registered element without
    // the links interface is a programming error.
    if (!ZMCoreIDContainer::isInstance() ||
        !ZMCoreIDContainer::instance()->Contains(record.external_id))
        return nullptr;
    auto* source = dynamic_cast<IZMCoreElementLinksInterface*>(
        ZMCoreIDContainer::instance()->Get(record.external_id));
    ZM_ASSERT(source);
    return source;
}

} // namespace

// Removal runs before adding, so a link that is in both lists ends up present on its source. The
// result holds the records whose far end is not registered, those to unlink first.
QList<LinkRecord> MirrorFarEnds(const QList<LinkRecord>& unlink, const QList<LinkRecord>& link)
{
    QList<LinkRecord> gone;
    for (const LinkRecord& record : unlink) {
        if (IZMCoreElementLinksInterface* source = farEnd(record)) {
            source->RemoveLink(record.self_id, record.subname);
            source->Repaint();
        } else {
            gone.append(record);
        }
    }
    for (const LinkRecord& record : link) {
        if (IZMCoreElementLinksInterface* source = farEnd(record)) {
            source->AddLink(record.self_id, ZMLinkType::property, Reversed(record.direction),
                            record.dimension, false, record.subname, QString(), false);
            source->Repaint();
        } else {
            gone.append(record);
        }
    }
    return gone;
}

} // namespace zm_link_class

void zm_link_class::RefreshBoundItem(ZMScreenBaseGraphicsItemElement* element)
{
    IZMScreenBaseGraphicsItemInterface* item = element->GetGraphicsElement();
    // Without a graphics item there is nothing to select or mark as modified, so only the
    // properties are renewed.
    if (item == nullptr) {
        element->ShowProperties(QFlags<GetPropertiesFlag>());
        return;
    }
    QGraphicsItem* graphics = item->GetGraphicsItem();
    // Clearing comes before setSelected, since afterwards it would deselect this item too.
    if (graphics->scene())
        graphics->scene()->clearSelection();
    graphics->setSelected(true);
    item->showProperties();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    item->setModified(true, false);
}
