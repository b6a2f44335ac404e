#pragma once

// A paint device that keeps the texts drawn on it, with where they land, and draws nothing else:
// what a paint shows as text, whatever route it took (drawText, a laid-out text, a scene's
// effects).

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace zm_test {

struct DrawnText
{
    QString text;
    QRectF rect; // on the device
};

class TextRecording : public QPaintDevice
{
public:
    explicit TextRecording(QSize size) : m_Size(size) {}
    QPaintEngine* paintEngine() const override { return &m_Engine; }
    const std::vector<DrawnText>& texts() const { return m_Engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The resolution of the images the other tests paint into, so fonts measure alike.
        static const QImage like(1, 1, QImage::Format_ARGB32);
        switch (metric) {
        case PdmWidth:
            return m_Size.width();
        case PdmHeight:
            return m_Size.height();
        case PdmWidthMM:
            return qRound(m_Size.width() * 25.4 / like.physicalDpiX());
        case PdmHeightMM:
            return qRound(m_Size.height() * 25.4 / like.physicalDpiY());
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return like.logicalDpiX();
        case PdmDpiY:
            return like.logicalDpiY();
        case PdmPhysicalDpiX:
            return like.physicalDpiX();
        case PdmPhysicalDpiY:
            return like.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QRectF at(p.x(), p.y() - item.ascent(), item.width(),
                            item.ascent() + item.descent());
            texts.push_back({item.text(), state->transform().mapRect(at)});
        }
        std::vector<DrawnText> texts;
    };

    QSize m_Size;
    mutable Engine m_Engine;
};

inline QStringList textsOf(const std::vector<DrawnText>& drawn)
{
    QStringList texts;
    for (const DrawnText& text : drawn)
        texts << text.text;
    return texts;
}

} // namespace zm_test
