#pragma once

// The settings of the image-from-file element (2900): only the path of a picture file outside
// the project, held as given (no trimming, no check that the file exists). The settings never
// open the file; the element's item loads it when it paints. The convention is in
// zm_screen_item_settings.h.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QString>

namespace zm_resources_parts {

struct ImageFile
{
    QString GetImageFileName() const { return m_sImageName; }
    void SetImageFileName(const QString& path) { m_sImageName = path; }

    QString m_sImageName;
};

} // namespace zm_resources_parts

class ZMResourcesFromFile_Image : public ZMScreenItemSettings<ZMResourcesFromFile_Image>,
                                  public zm_resources_parts::ImageFile,
                                  public zm_item_parts::Rotation,
                                  public zm_item_parts::Common
{
public:
    ZMResourcesFromFile_Image() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMResourcesFromFile_Image>& Fields();
};
