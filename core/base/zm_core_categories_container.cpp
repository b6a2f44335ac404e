/*
 * Loads the category list once and answers lookups against it. instanceCreated() runs Load(),
 * whose callback appends one item for each node the reader hands it; after that the list is only
 * read. The single-id lookups all rest on Find(), a linear scan, and differ in what they return
 * when it gives null.
 */
#include "core/base/zm_core_categories_container.h"

#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_template_file.h"

#include <QXmlStreamAttributes>

using namespace zm_core_detail;

namespace {

constexpr char kCategoryNode[] = "category";
constexpr char kIdAttr[] = "id";
constexpr char kPriorityAttr[] = "priority";
constexpr char kTranslateAttr[] = "translate";
constexpr char kBackColorAttr[] = "back_color";
constexpr char kTextColorAttr[] = "text_color";

constexpr char kDefaultValidId[] = "normal";
constexpr char kDefaultBackColor[] = "#FFFFFFFF";
constexpr char kDefaultTextColor[] = "#FF000000";

} // namespace

template class ZMLazySingleton<ZMCoreCategoriesContainer>;

// Published before reading: the failure report may run an event loop (a modal box) in which a
// repaint asks for the list again; it must find this one, not load a second.
void ZMCoreCategoriesContainer::instanceCreated()
{
    Load();
}

void ZMCoreCategoriesContainer::Load()
{
    // Nothing clears m_lItems first, so a second call to Load() on the same instance would append
    // the categories again.
    ReadTemplateFile(QLatin1String(zm_program_files::kCategoriesFileName),
                     QLatin1String(kCategoryNode), [this](const QXmlStreamAttributes& attributes) {
                         ZMCoreCategoriesContainerItem item;
                         item.id = TemplateAttribute(attributes, kIdAttr);
                         // toInt() is locale-independent and gives 0 for anything not decimal.
                         item.priority = TemplateAttribute(attributes, kPriorityAttr).toInt();
                         item.translate =
                             TranslateTemplateText(staticMetaObject.className(),
                                                   TemplateAttribute(attributes, kTranslateAttr));
                         item.back_color = TemplateAttribute(attributes, kBackColorAttr);
                         item.text_color = TemplateAttribute(attributes, kTextColorAttr);
                         // Ids are not compared here. A later duplicate still shows up in
                         // GetListOfId(), but Find() stops at the earlier one.
                         m_lItems.append(item);
                     });
}

// The result points into m_lItems, so it holds only while the list is unchanged and the container
// exists.
const ZMCoreCategoriesContainerItem* ZMCoreCategoriesContainer::Find(const QString& id) const
{
    const QString key = id.toLower();
    for (const ZMCoreCategoriesContainerItem& item : m_lItems) {
        if (item.id.toLower() == key)
            return &item;
    }
    return nullptr;
}

QStringList ZMCoreCategoriesContainer::GetListOfId() const
{
    QStringList ids;
    ids.reserve(m_lItems.size());
    for (const ZMCoreCategoriesContainerItem& item : m_lItems)
        ids.append(item.id);
    return ids;
}

QString ZMCoreCategoriesContainer::GetTranslate(const QString& id) const
{
    const ZMCoreCategoriesContainerItem* item = Find(id);
    return item ? item->translate : tr("Not found");
}

// A known category can have priority 0 too; IsValidId() tells the two cases apart.
int ZMCoreCategoriesContainer::GetPriority(const QString& id) const
{
    const ZMCoreCategoriesContainerItem* item = Find(id);
    return item ? item->priority : 0;
}

bool ZMCoreCategoriesContainer::IsValidId(const QString& id) const
{
    return Find(id) != nullptr;
}

// A match keeps the caller's spelling: "NORMAL" comes back as "NORMAL" when the file has "normal".
// The fallback is not looked up, so with an empty list the result is an id that IsValidId()
// rejects.
QString ZMCoreCategoriesContainer::GetValidId(const QString& id) const
{
    return IsValidId(id) ? id : QString::fromLatin1(kDefaultValidId);
}

QPair<QString, QString> ZMCoreCategoriesContainer::GetColorsPair(const QString& id) const
{
    const ZMCoreCategoriesContainerItem* item = Find(id);
    // A found category's texts are returned even when empty; the defaults replace an unknown id,
    // not a missing colour.
    if (item)
        return qMakePair(item->back_color, item->text_color);
    return qMakePair(QString::fromLatin1(kDefaultBackColor),
                     QString::fromLatin1(kDefaultTextColor));
}
