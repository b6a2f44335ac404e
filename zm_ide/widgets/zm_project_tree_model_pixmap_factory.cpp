/*
 * Loads the project tree icon named after an element's kind; a kind without a name gives a null
 * pixmap, and the element is ignored.
 */
#include "zm_ide/widgets/zm_project_tree_model_pixmap_factory.h"

#include <QString>

QPixmap ZMProjectTreeModelPixmapFactory::GetProjectTreeModelPixmap(ZMCoreBaseElement*,
                                                                   const ZMElementType& type)
{
    const std::string name = GetElementTypeName(type);
    if (name.empty())
        return QPixmap();
    return QPixmap(QStringLiteral(":/Icons/ProjectTree/%1.png").arg(QString::fromStdString(name)));
}
