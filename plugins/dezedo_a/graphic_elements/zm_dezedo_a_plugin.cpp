/*
 * Fills one palette tab from fixed tables and offers the plug-in object to its host through plain
 * C functions. Create hands out the singleton, the host calls InitGraphicsElements on it, and
 * Destroy releases it. The fill walks kEntries in order, and the category number in an entry leads
 * to its row in kCategories. Nothing is remembered between two fills: the indexes the palette
 * returns live in local arrays for the length of one call.
 */
#include "plugins/dezedo_a/graphic_elements/zm_dezedo_a_plugin.h"

#include "zm_common/plugins/zm_plugin_export.h"

#include <QPixmap>

#include <iterator>

namespace {

// Handed over with the entries beside their type ids. A type id means something only together with
// this name, so the string has to stay equal to the name the element factories know.
const QString kLibraryName = QStringLiteral("libzm_dezedo_a.so");

// One palette entry: its category (by order of the categories below), type id, caption
// (translated in the plug-in's context) and icon.
struct PaletteEntry
{
    // Used unchecked as an index into kCategories and the two arrays of InitGraphicsElements, so
    // it must stay from 0 to 2; a 3 would reach past their ends.
    int category;
    int typeId;
    // Kept as source text and looked up by tr() during the fill. The context given to
    // QT_TRANSLATE_NOOP must therefore equal the class name ZMDezedoAPlugin; under another context
    // the translation is not found and the source text is shown.
    const char* caption;
    const char* icon;
};

struct PaletteCategory
{
    // Unlike an entry's caption this goes through QString::fromUtf8 without tr(), so it appears as
    // written here in any language.
    const char* name;
    const char* icon;
};

// The position in this array is the number the entries use. A row put in front would shift them
// all: the zone entry {1, 21} would then land among the devices. New rows belong at the end, and a
// row without entries makes no category.
const PaletteCategory kCategories[] = {
    {"Устройства", RESOURCE::THERMAL_DETECTOR},
    {"Зоны", RESOURCE::ZONE},
    {"Специальные элементы", RESOURCE::WIDGETS},
};

// In palette order. The addressable light annunciator (22) stays among the devices, ahead of the
// zone (21), which has a category of its own.
const PaletteEntry kEntries[] = {
    {0, 1,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "Сальтор 01 (Прибор приемно-контрольный пожарный и управления "
                       "адресно-аналоговый ППКПУ «Сальтор-А» исп. 01/1) 2 шлейфа"),
     RESOURCE::DEZEDO},
    {0, 2,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "Сальтор 02 (Прибор приемно-контрольный пожарный и управления "
                       "адресно-аналоговый ППКПУ «Сальтор-А» исп. 02/1) 4 шлейфа"),
     RESOURCE::DEZEDO},
    {0, 3,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "Сальтор 03 (Прибор приемно-контрольный пожарный и управления "
                       "адресно-аналоговый ППКПУ «Сальтор-А» исп. 03/1) 6 шлейфов"),
     RESOURCE::DEZEDO},
    {0, 4,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "Сальтор 04 (Прибор приемно-контрольный пожарный и управления "
                       "адресно-аналоговый ППКПУ «Сальтор-А» исп. 04/1) 8 шлейфов"),
     RESOURCE::DEZEDO},
    {0, 5,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "Сальтор 05 (Прибор приемно-контрольный пожарный и управления "
                       "адресно-аналоговый ППКПУ «Сальтор-А» исп. 05/1) 10 шлейфов"),
     RESOURCE::DEZEDO},
    {0, 6, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Извещатель пожарный автоматический тепловой"),
     RESOURCE::THERMAL_DETECTOR},
    {0, 7, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Извещатель пожарный автоматический дымовой"),
     RESOURCE::FUME_DETECTOR},
    {0, 8, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Извещатель пожарный ручной"),
     RESOURCE::MANUAL_DETECTOR},
    {0, 9, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Устройство дистанционного пуска"),
     RESOURCE::REMOTE_LAUNCH},
    {0, 10, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Комбинированный"), RESOURCE::COMB},
    {0, 11,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-01 (Адресный контроллер управления пожаротушением)"),
     RESOURCE::KDRN1},
    {0, 12,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-02 (Адресный одноканальный релейный контроллер управления "
                       "исполнительными устройствами пожаротушения)"),
     RESOURCE::KDRN2},
    {0, 13,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-03 (Адресный двухканальный релейный контроллер управления "
                       "исполнительными устройствами пожаротушения)"),
     RESOURCE::KDRN3},
    {0, 14,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-04 (пож.) (Адресный контроллер управления неадресными пожарными "
                       "извещателями)"),
     RESOURCE::KDRN4},
    {0, 15,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-05 (пож.) (Адресный контроллер управления неадресными звуковыми и "
                       "световыми оповещателями)"),
     RESOURCE::KDRN5},
    {0, 16,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-06/24V (Адресный контроллер управления приводами клапанов "
                       "дымоудаления или огнезащиты (24V))"),
     RESOURCE::KDRN6},
    {0, 17,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin",
                       "КДРН-06/220V (Адресный контроллер управления приводами клапанов "
                       "дымоудаления или огнезащиты (220V))"),
     RESOURCE::KDRN6_2},
    {0, 18, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Световой неадресный оповещатель"),
     RESOURCE::LIGHT_ANN},
    {0, 19,
     QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Речевой или звуковой неадресный аналоговый оповещатель"),
     RESOURCE::SOUND_ANN},
    {0, 20, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Комбинированный неадресный оповещатель"),
     RESOURCE::COMBI_ANN},
    {0, 22, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Световой оповещатель"), RESOURCE::LIGHT_ANN},
    {1, 21, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Зона"), RESOURCE::ZONE},
    {2, 23, QT_TRANSLATE_NOOP("ZMDezedoAPlugin", "Настраиваимая кнопка"), RESOURCE::BTN},
};

// Serves both as the caption and as the key by which a later fill finds the tab again.
const QString kTabName = QStringLiteral("Сальтор А");

} // namespace

// Matches the extern template declaration in the header, which stops other sources from
// instantiating the singleton themselves. This one definition gives them the code to link against.
template class ZMLazySingleton<ZMDezedoAPlugin>;

bool ZMDezedoAPlugin::HasGraphicsElements()
{
    return true;
}

// The palette is used at once, without a null check, so the caller must pass a real one.
void ZMDezedoAPlugin::InitGraphicsElements(IZMGraphicElementsContainerInterface* palette)
{
    // A tab left from an earlier fill is emptied and used again; -1 is taken to mean that there is
    // none yet, and one is made.
    int tabIndex = palette->ClearTab(kTabName);
    if (tabIndex == -1)
        tabIndex = palette->AddNewTab(kTabName, QSize(48, 48));
    // The palette always finds or makes the tab; a palette that does not gets no entries.
    if (tabIndex < 0)
        return;

    // Categories are added as their first entry comes, so their order follows the entries'.
    int categoryIndex[std::size(kCategories)];
    // Guards categoryIndex, which starts uninitialized: an index may be read only after its flag
    // is set.
    bool added[std::size(kCategories)] = {};
    for (const PaletteEntry& entry : kEntries) {
        if (!added[entry.category]) {
            const PaletteCategory& category = kCategories[entry.category];
            categoryIndex[entry.category] =
                palette->AddNewCategory(tabIndex, QString::fromUtf8(category.name),
                                        QPixmap(QString::fromUtf8(category.icon)));
            // Set even when the category could not be added, so the palette is asked once per
            // category and not again for each of the 21 device entries.
            added[entry.category] = true;
        }
        // A failed entry or category (-1) is left out by the palette; nothing more to do here.
        palette->AddNewItem(tabIndex, categoryIndex[entry.category], tr(entry.caption),
                            QPixmap(QString::fromUtf8(entry.icon)), entry.typeId, kLibraryName);
    }
}

extern "C" ZM_PLUGIN_EXPORT bool isZMPlugin()
{
    return true;
}

// Ownership stays with the singleton: the caller must not delete the pointer but ends the object
// through Destroy. QObject is the first base, so the interface pointer returned here is not the
// address of the QObject part.
extern "C" ZM_PLUGIN_EXPORT zm_plugin::IZMPluginInterface* Create()
{
    return ZMDezedoAPlugin::instance();
}

extern "C" ZM_PLUGIN_EXPORT void Destroy()
{
    ZMDezedoAPlugin::releaseInstance();
}
