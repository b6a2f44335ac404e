/*
 * Keeps the program options as a flat byte image and moves it, with the recent-projects list, to
 * and from QSettings. ProgramSettings reads and writes its numbers and colours straight in that
 * image, so ToBytes needs no conversion. Settings opens a short-lived QSettings in each load and
 * save, and changes made in memory stay there until a Save call. The recent list takes its length
 * limit from the options record, so LoadProgramSettings belongs before LoadRecentFiles; otherwise
 * the limit is still the default 10.
 */
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include "core/base/zm_core_program_files.h"
#include "zm_common/files/zm_settings_lock.h"
#include "zm_common/files/zm_settings_store.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QSettings>

namespace zm_rtm {

namespace {

constexpr char kTitle[] = "ZM SCADA";
constexpr char kOrganization[] = "Virelo";
constexpr char kApplication[] = "zm_rtm";
constexpr char kLanguageDir[] = "translations";
constexpr char kSoundsDir[] = "Sounds";
constexpr char kOptionsKey[] = "ProgramRTMSettings102";
constexpr char kLastProjectKey[] = "LastRTMProjectFileName";
constexpr char kRecentGroup[] = "Recent";
constexpr char kRecentKey[] = "Recent_%1";
constexpr std::uint8_t kDefaultRecentMaximum = 10;
constexpr std::int32_t kDefaultDebugDimension = 5;
const QColor kDefaultColor(0x23, 0x1D, 0x1E);
// QColor's colour model codes as its in-memory record keeps them.
constexpr std::int32_t kInvalidModel = 0;
constexpr std::int32_t kLastModel = QColor::ExtendedRgb;

// The sub-folder getters append a name directly, so both the constructor and SetProgramDirPath
// pass through here. "/opt/zm" becomes "/opt/zm/", a path that ends in a slash is left alone, and
// an empty one becomes "/".
QString withTrailingSlash(const QString& path)
{
    QString result = QDir::fromNativeSeparators(path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

// --- ProgramSettings

void ProgramSettings::SetDefault()
{
    m_Image.fill(0);
    SetRecentMaximum(kDefaultRecentMaximum);
    SetFirstColor(kDefaultColor);
    SetSecondColor(kDefaultColor);
    SetDebugDimension(kDefaultDebugDimension);
    SetThemeInTheProgram(0);
}

QByteArray ProgramSettings::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_Image.data()), kSize);
}

bool ProgramSettings::FromBytes(const QByteArray& bytes)
{
    // A key missing from the store arrives as an empty array and is refused here, which leaves the
    // defaults standing. A 33-byte image is taken: it replaces the list length and both colours
    // and leaves the debug dimension and the theme.
    if (bytes.isEmpty() || bytes.size() > kSize)
        return false;
    std::copy(bytes.cbegin(), bytes.cend(), m_Image.begin());
    return true;
}

std::uint16_t ProgramSettings::word(int offset) const
{
    // Built byte by byte, so the image reads the same on a machine of either byte order: bytes
    // 0x34, 0x12 give 0x1234. The offset is not checked; offset + 1 must stay below kSize.
    return std::uint16_t(m_Image[offset] | (m_Image[offset + 1] << 8));
}

void ProgramSettings::setWord(int offset, std::uint16_t value)
{
    m_Image[offset] = std::uint8_t(value & 0xFF);
    m_Image[offset + 1] = std::uint8_t(value >> 8);
}

std::int32_t ProgramSettings::int32(int offset) const
{
    // The high word is widened to unsigned before the shift, so a negative number does not shift
    // into a sign bit. The theme at offset 37 uses the words at 37 and 39, ending on the image's
    // last byte, 40.
    return std::int32_t(std::uint32_t(word(offset)) | (std::uint32_t(word(offset + 2)) << 16));
}

void ProgramSettings::setInt32(int offset, std::int32_t value)
{
    setWord(offset, std::uint16_t(std::uint32_t(value) & 0xFFFF));
    setWord(offset + 2, std::uint16_t(std::uint32_t(value) >> 16));
}

QColor ProgramSettings::color(int offset) const
{
    // The slot is QColor's own record: its model and five words, which QColor's stream form
    // holds in the same order, so a colour of any model Qt knows reads back as it was written.
    // A model code Qt does not know reads as no colour.
    const std::int32_t model = int32(offset);
    // The range check also makes the narrowing to qint8 below lossless.
    if (model <= kInvalidModel || model > kLastModel)
        return QColor();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writer and reader are pinned to one stream version, because the layout of a streamed QColor
    // depends on it. The stream's own byte order cancels out, as the words are written and read
    // through the same kind of stream.
    out.setVersion(QDataStream::Qt_5_15);
    out << qint8(model);
    // The five words follow the four-byte model, at slot offsets 4, 6, 8, 10 and 12.
    for (int i = 4; i < 14; i += 2)
        out << quint16(word(offset + i));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QColor value;
    in >> value;
    return value;
}

// Streams the colour and copies the fields out, the reverse of color(). Qt widens 8-bit channels
// to 16 bits by repeating the byte, so the default colour gives model 1 and the words FFFF, 2323,
// 1D1D, 1E1E, 0.
void ProgramSettings::setColor(int offset, const QColor& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << value;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    qint8 model = 0;
    in >> model;
    // An invalid colour is stored as a slot of zeros, whatever words its stream form carries.
    setInt32(offset, value.isValid() ? model : kInvalidModel);
    for (int i = 4; i < 14; i += 2) {
        quint16 field = 0;
        in >> field;
        setWord(offset + i, value.isValid() ? field : 0);
    }
    setWord(offset + 14, 0); // the record's tail
}

// --- Settings

Settings::Settings()
    : m_sProgramDirPath(withTrailingSlash(ZMCoreProgramFiles::ProgramDirPath())),
      m_sMainProgramTitle(QLatin1String(kTitle)), m_sProgramTitle(QLatin1String(kTitle)),
      m_sOrganization(QLatin1String(kOrganization)), m_sApplication(QLatin1String(kApplication)),
      // Translated once, before the main window installs the translations.
      m_sFilterFiles(tr("ZM SCADA files (*.rtm);;All files (*.*)"))
{
    // The signal's argument crosses queued connections and signal spies by its name.
    qRegisterMetaType<zm_rtm::LoadState>("zm_rtm::LoadState");
    // Before the store is first written: a lock a killed process left empty would hold every
    // write of it for half a minute.
    zm_settings_lock::RemoveAbandoned(QSettings(m_sOrganization, m_sApplication).fileName());
}

void Settings::SetProgramDirPath(const QString& path)
{
    m_sProgramDirPath = withTrailingSlash(path);
}

QString Settings::GetLanguageDirPath() const
{
    return m_sProgramDirPath + QLatin1String(kLanguageDir);
}

QString Settings::GetTemplatesDirPath() const
{
    return m_sProgramDirPath + QLatin1String(zm_program_files::kTemplatesDirName);
}

QString Settings::GetSoundsDirPath() const
{
    return m_sProgramDirPath + QLatin1String(kSoundsDir);
}

QString Settings::GetMainProgramTitle() const
{
    // Looked up at each call, so a translation installed later takes effect. The stored title is
    // itself the lookup key, and it comes back unchanged when no translation is found.
    return QCoreApplication::translate("QObject", m_sMainProgramTitle.toUtf8().constData());
}

QString Settings::GetProgramTitle() const
{
    return QCoreApplication::translate("QObject", m_sProgramTitle.toUtf8().constData());
}

QString Settings::GetProgramSystemDictionaryFileName() const
{
    return QLatin1String(zm_program_files::kSystemDictionaryFileName);
}

QString Settings::GetProgramCategoriesFileName() const
{
    return QLatin1String(zm_program_files::kCategoriesFileName);
}

QString Settings::GetProgramDimensionsFileName() const
{
    return QLatin1String(zm_program_files::kDimensionsFileName);
}

void Settings::AddRecentFile(const QString& path)
{
    const int maximum = m_ProgramSettings.RecentMaximum();
    if (maximum == 0)
        return;
    if (!m_lRecentFiles.contains(path)) {
        // A loop, since the list can exceed a maximum lowered meanwhile: with ten paths and a
        // maximum of 3, eight go and the new one makes three.
        while (m_lRecentFiles.size() >= maximum)
            m_lRecentFiles.removeLast();
    } else {
        m_lRecentFiles.removeAll(path);
    }
    m_lRecentFiles.prepend(path);
}

void Settings::LoadRecentFiles()
{
    QSettings store(m_sOrganization, m_sApplication);
    store.beginGroup(QLatin1String(kRecentGroup));
    m_lRecentFiles.clear();
    for (int n = 1; n <= m_ProgramSettings.RecentMaximum(); ++n) {
        const QString path = store.value(QString::fromLatin1(kRecentKey).arg(n)).toString();
        // The first gap ends the list: with Recent_1, Recent_2 and Recent_4 stored, two paths
        // load.
        if (path.isEmpty())
            break;
        m_lRecentFiles.append(path);
    }
    store.endGroup();
}

void Settings::SaveRecentFiles()
{
    QSettings store(m_sOrganization, m_sApplication);
    store.beginGroup(QLatin1String(kRecentGroup));
    const int maximum = m_ProgramSettings.RecentMaximum();
    // Old entries go first, or a shortened list would be followed by stale paths that
    // LoadRecentFiles reads on into. With a maximum of 10, numbers 1 to 20 are cleared.
    for (int n = 1; n <= 2 * maximum; ++n)
        store.remove(QString::fromLatin1(kRecentKey).arg(n));
    // GetRecentFilesList hands out the list itself, so its size is capped here again.
    const int count = std::min(int(m_lRecentFiles.size()), maximum);
    for (int n = 1; n <= count; ++n)
        store.setValue(QString::fromLatin1(kRecentKey).arg(n), m_lRecentFiles.at(n - 1));
    store.endGroup();
    zm_settings_store::Written(store);
}

void Settings::LoadProgramSettings()
{
    QSettings store(m_sOrganization, m_sApplication);
    m_ProgramSettings.FromBytes(store.value(QLatin1String(kOptionsKey)).toByteArray());
    // The debug window's dimension choice loads as stored, one outside its list too: it only
    // picks the window's value editor (the box then shows no entry), and Send reads the text as
    // the tag holds it.
    m_sLastProjectFileName = store.value(QLatin1String(kLastProjectKey)).toString();
}

void Settings::SaveProgramSettings()
{
    QSettings store(m_sOrganization, m_sApplication);
    store.setValue(QLatin1String(kOptionsKey), m_ProgramSettings.ToBytes());
    store.setValue(QLatin1String(kLastProjectKey), m_sLastProjectFileName);
    zm_settings_store::Written(store);
}

void Settings::SetLoadState(LoadState state)
{
    // The exchange stores the new state and returns the old one in a single step, so slots called
    // by the signal already read the new state.
    if (m_LoadState.exchange(state) != state)
        emit loadStateChanged(state);
}

} // namespace zm_rtm

// Pairs with the extern template declaration in the header: the singleton's code for Settings is
// instantiated here, and other users of the header link to it.
template class ZMLazySingleton<zm_rtm::Settings>;
