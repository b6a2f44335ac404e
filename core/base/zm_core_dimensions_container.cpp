#include "core/base/zm_core_dimensions_container.h"

#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_template_file.h"

#include <QXmlStreamAttributes>

using namespace zm_core_detail;

namespace {

constexpr char kDimensionNode[] = "dimension";
constexpr char kValueAttr[] = "value";

} // namespace

template class ZMLazySingleton<ZMCoreDimensionsContainer>;

// Published before reading: the failure report may run an event loop (a modal box) in which a
// repaint asks for the list again; it must find this one, not load a second.
void ZMCoreDimensionsContainer::instanceCreated()
{
    Load();
}

void ZMCoreDimensionsContainer::Load()
{
    ReadTemplateFile(QLatin1String(zm_program_files::kDimensionsFileName),
                     QLatin1String(kDimensionNode), [this](const QXmlStreamAttributes& attributes) {
                         ZMCoreDimensionsContainerItem item;
                         item.value = TemplateAttribute(attributes, kValueAttr);
                         item.translate =
                             TranslateTemplateText(staticMetaObject.className(), item.value);
                         m_lItems.append(item);
                     });
}

QString ZMCoreDimensionsContainer::GetTranslate(const QString& value) const
{
    const QString key = value.toLower();
    for (const ZMCoreDimensionsContainerItem& item : m_lItems) {
        if (item.value.toLower() == key)
            return item.translate;
    }
    return tr("Not found");
}
