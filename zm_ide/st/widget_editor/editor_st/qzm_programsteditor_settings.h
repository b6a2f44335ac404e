#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include "zm_common/process/zm_assert.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <map>
#include <mutex>
#include <string>
#include <variant>

// The named colours of the ST editor.
namespace ZMST_Colors {
inline const QColor clTransporent = QColor(255, 255, 255, 0);
inline const QColor clAsphaltGray = QColor(0x55, 0x55, 0x53);
inline const QColor clLightBlue = QColor(0xE5, 0xEB, 0xF1);
inline const QColor clSkyBlue = QColor(0xA6, 0xCA, 0xF0);
inline const QColor clWhite = QColor(0xFF, 0xFF, 0xFF);
inline const QColor clBlue = QColor(0x00, 0x00, 0xFF);
inline const QColor clLimeGreen = QColor(0x32, 0xCD, 0x32);
inline const QColor clLime = QColor(0x00, 0xFF, 0x00);
inline const QColor clRed = QColor(0xFF, 0x00, 0x00);
inline const QColor clGray = QColor(0x80, 0x80, 0x80);
inline const QColor clNavy = QColor(0x00, 0x00, 0x80);
inline const QColor clGreen = QColor(0x00, 0x80, 0x00);
inline const QColor clMaroon = QColor(0x80, 0x00, 0x00);
inline const QColor clBlack = QColor(0x00, 0x00, 0x00);
inline const QColor clBtnFace = QColor(0xEC, 0xE9, 0xD8);
} // namespace ZMST_Colors

namespace editorst {

// The look and scrolling of every ST editor of the process: the editor font, values by item and
// key, and the four built-in colour schemas. Created on first use and written on the GUI thread
// only; the sections refresh copies the font under the owning control's lock.
class Parameters : public ZMLazySingleton<Parameters>
{
public:
    using Value = std::variant<int, bool, QColor, std::string>;
    using Items = std::map<std::string, std::map<std::string, Value>>;

    // A reference: the editors never see it missing.
    static Parameters& instance() { return *ZMLazySingleton<Parameters>::instance(); }

    // A read of an item or key the table lacks, or with another type than the key holds, is a
    // programming error and stops the program.
    template <typename T> T get(const std::string& item, const std::string& key) const;
    // Replaces the value only when the item and key exist and hold a value of T's type.
    template <typename T> void set(const std::string& item, const std::string& key, const T& value);

    QFont& getFont() { return m_Font; }
    const QFont& getFont() const { return m_Font; }
    void setFont(const QFont& font);
    // A copy for another thread: the GUI thread replaces the font under the same lock.
    QFont getFontCopy() const;
    QString getCurrentSchema() const { return m_CurrentSchema; }
    void setCurrentSchema(const QString& name) { m_CurrentSchema = name; }
    QString getSchema(const QString& name) const;
    QList<QString> getSchemasList() const;

    void InitParamsMap();
    void InitSchemasMap();
    static QString InitSchema_White();
    static QString InitSchema_Grayscale();
    static QString InitSchema_Dark();
    static QString InitSchema_NightDark();

private:
    friend class ZMLazySingleton<Parameters>;
    Parameters() = default;
    ~Parameters() = default;
    void instanceCreated();
    const Value& Find(const std::string& item, const std::string& key) const;

    Items m_Items;
    std::map<QString, QString> m_Schemas;
    QString m_CurrentSchema;
    QFont m_Font;
    mutable std::mutex m_FontLock;
};

} // namespace editorst

extern template class ZMLazySingleton<editorst::Parameters>;

namespace editorst {

template <typename T> T Parameters::get(const std::string& item, const std::string& key) const
{
    const Value& value = Find(item, key);
    const T* typed = std::get_if<T>(&value);
    ZM_ASSERT(typed != nullptr);
    return *typed;
}

template <typename T>
void Parameters::set(const std::string& item, const std::string& key, const T& value)
{
    auto i = m_Items.find(item);
    if (i == m_Items.end())
        return;
    auto k = i->second.find(key);
    if (k == i->second.end() || !std::holds_alternative<T>(k->second))
        return;
    k->second = value;
}

} // namespace editorst
