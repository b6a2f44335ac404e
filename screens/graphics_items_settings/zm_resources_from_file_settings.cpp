/*
 * Describes the stored and displayed fields of an image element that refers to its picture by
 * path. Fields() builds one table on first use, and every instance shares it.
 */
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

template class ZMScreenItemSettings<ZMResourcesFromFile_Image>;

namespace {

using namespace zm_item_rows;

ZM_IMAGE_FROM_FILE_KIND(ZM_REGISTER_KIND_ELEMENT)

} // namespace

const ZMSettingsFieldTable<ZMResourcesFromFile_Image>& ZMResourcesFromFile_Image::Fields()
{
    using S = ZMResourcesFromFile_Image;
    using F = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows{
            F::Text("image_name", Of<S>(&zm_resources_parts::ImageFile::m_sImageName))
                .Sheet(QT_TRANSLATE_NOOP("QObject", "Image"),
                       QT_TRANSLATE_NOOP("QObject", "File location"), "image_path"),
        };
        // The order of the appends is the stored order: the path, then rotation, then the common
        // rows.
        append(rows, RotationRows<S>());
        append(rows, CommonRows<S>());
        return rows;
    }()};
    return table;
}
