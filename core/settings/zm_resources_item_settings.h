#pragma once

// The content of the items of the resource libraries, kept whole in the project file so that the
// source files are not needed once added: a text with its key, a decoded picture, the bytes of an
// SVG file, the bytes of a video file with a preview frame. Pictures are stored as PNG whatever
// format they came from; SVG and video bytes are stored exactly as read. Binary values are Base64
// text (standard alphabet, padded, no line breaks); a picture's "property" also carries its
// "width" and "height".
//
// Stored "property" children of the item element's node, in order: text "key", "text"; image
// "filename", "image"; SVG "filename", "image"; video "filename", "image", "frame".
//
// Ownership: plain values held by their item elements; the tree arguments belong to the caller.
// Thread: GUI thread (the video frame is a QPixmap, which needs a GUI application).
// Errors: none; Load always returns true. A key or text longer than its length is cut by Load
// with a warning; TakeKey and TakeText refuse one. A stored picture (an image, a video's frame)
// whose Base64 text does not decode to a PNG leaves a null picture, but its stored property is kept
// as it came and written back unchanged by Save, so that a save never erases what this build cannot
// read; UndecodedKey names it, and the item element logs a warning. SVG and video bytes take
// whatever the Base64 text decodes to.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <memory>

class ZMResourcesLibraryTextSettings
{
public:
    ZMResourcesLibraryTextSettings() { ToDefault(); }
    void ToDefault();

    QString GetKey() const { return m_sKey; }
    void SetKey(const QString& key) { m_sKey = key; }
    QString GetText() const { return m_sText; }
    void SetText(const QString& text) { m_sText = text; }
    // The most characters (Unicode code points) the editor takes for a key and a text. Load cuts
    // a longer key, so the editor refuses it rather than let the next open cut what was saved; a
    // stored text loads whole at any length a project holds, the editor refusing a longer one
    // only where it is typed or a file is chosen.
    static int LongestKey();
    static int LongestText();
    // SetKey and SetText as the editor takes them: false, the value unchanged, beyond the row's
    // length.
    bool TakeKey(const QString& key);
    bool TakeText(const QString& text);

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMResourcesLibraryTextSettings>& Fields();

private:
    QString m_sKey;
    QString m_sText;
};

class ZMResourcesLibraryImageSettings
{
public:
    ZMResourcesLibraryImageSettings() { ToDefault(); }
    void ToDefault();

    QString GetFileName() const { return m_sFileName; }
    void SetFileName(const QString& name) { m_sFileName = name; }
    // The decoded picture; its source format is not kept. A new picture replaces a kept one that
    // did not decode.
    QImage GetImage() const { return m_Image; }
    void SetImage(const QImage& image)
    {
        m_Image = image;
        m_pUndecodedImage.reset();
    }
    // "image" while the stored picture did not decode and is kept as it came; null otherwise.
    const char* UndecodedKey() const;

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) { return tree; }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    // The file name; the picture follows it by hand (its property carries width and height, and
    // one that did not decode is written back as it came).
    static const ZMSettingsFieldTable<ZMResourcesLibraryImageSettings>& Fields();

private:
    QString m_sFileName;
    QImage m_Image;
    // The stored "property" of a picture that did not decode; shared by copies, never changed.
    std::shared_ptr<const boost::property_tree::ptree> m_pUndecodedImage;
};

class ZMResourcesLibrarySVGSettings
{
public:
    ZMResourcesLibrarySVGSettings() { ToDefault(); }
    void ToDefault();

    QString GetFileName() const { return m_sFileName; }
    void SetFileName(const QString& name) { m_sFileName = name; }
    // The SVG file's bytes exactly as read.
    QByteArray GetImage() const { return m_SVG; }
    void SetImage(const QByteArray& svg) { m_SVG = svg; }

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) { return tree; }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMResourcesLibrarySVGSettings>& Fields();

private:
    QString m_sFileName;
    QByteArray m_SVG;
};

class ZMResourcesLibraryVideoSettings
{
public:
    ZMResourcesLibraryVideoSettings() { ToDefault(); }
    // Leaves the frame as it is (null after construction).
    void ToDefault();

    QString GetFileName() const { return m_sFileName; }
    void SetFileName(const QString& name) { m_sFileName = name; }
    // The whole video file, in its own format; a reference, so large files are not copied.
    QByteArray& GetImage() { return m_Video; }
    void SetImage(const QByteArray& video) { m_Video = video; }
    // A new frame replaces a kept one that did not decode.
    QPixmap GetFrame() const { return m_Frame; }
    void SetFrame(const QPixmap& frame)
    {
        m_Frame = frame;
        m_pUndecodedFrame.reset();
    }
    // "frame" while the stored frame did not decode and is kept as it came; null otherwise.
    const char* UndecodedKey() const;

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) { return tree; }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    // The file name and the video bytes; the frame follows them by hand, as a picture does.
    static const ZMSettingsFieldTable<ZMResourcesLibraryVideoSettings>& Fields();

private:
    QString m_sFileName;
    QByteArray m_Video;
    QPixmap m_Frame;
    std::shared_ptr<const boost::property_tree::ptree> m_pUndecodedFrame;
};
