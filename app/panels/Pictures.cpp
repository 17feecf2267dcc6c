/*
 * Paints the panels' two decorative pictures with QPainter onto pixmaps sized in logical pixels at
 * the screen's device pixel ratio. The front panel picture is taken from a copy stored among the
 * program's resources when the ratio is 1, from the user's cache at other ratios, and is painted
 * only when neither serves; painting at a new ratio also fills the cache. The helpers in the
 * anonymous namespace each paint one repeated part, and the captions of lamp and key use whatever
 * font the painter holds, so callers set the font first.
 */
#include "app/panels/Pictures.h"

#include "app/panels/StartPictureCache.h"

#include "Version.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResource>

namespace {

// A pixmap of `size` logical pixels holding that many device pixels at the
// given ratio: what is painted on it stays sharp on a high-density screen.
QPixmap canvas(QSize size, qreal devicePixelRatio)
{
    // A zero or negative ratio is taken as 1, so the pixmap never gets an empty or negative size;
    // at ratio 2 a 430 x 254 request becomes 860 x 508 device pixels that still lay out as 430 x
    // 254.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// A domed screw head: the gradient's focus sits 1.5 px up and left of the centre so the light
// seems to fall from the top left, and the 7 px bar across it is the slot.
void screw(QPainter& p, QPointF centre)
{
    QRadialGradient shade(centre - QPointF(1.5, 1.5), 6);
    shade.setColorAt(0, QColor(235, 235, 235));
    shade.setColorAt(1, QColor(120, 120, 125));
    p.setPen(QPen(QColor(80, 80, 85), 1));
    p.setBrush(shade);
    p.drawEllipse(centre, 5.5, 5.5);
    p.drawLine(centre + QPointF(-3.5, 0), centre + QPointF(3.5, 0));
}

// A lamp of radius 5 with its caption in a 40 x 12 box centred under it, starting 7 px below the
// centre so it clears the lamp's rim.
void lamp(QPainter& p, QPointF centre, QColor colour, const QString& caption)
{
    QRadialGradient glow(centre - QPointF(1.5, 1.5), 6);
    glow.setColorAt(0, colour.lighter(170));
    glow.setColorAt(1, colour.darker(130));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(glow);
    p.drawEllipse(centre, 5, 5);
    p.setPen(QColor(235, 235, 235));
    p.drawText(QRectF(centre.x() - 20, centre.y() + 7, 40, 12), Qt::AlignCenter, caption);
}

// A key face shaded from top to bottom, with its caption centred on it.
void key(QPainter& p, const QRectF& rect, const QString& caption)
{
    QLinearGradient face(rect.topLeft(), rect.bottomLeft());
    face.setColorAt(0, QColor(95, 100, 110));
    face.setColorAt(1, QColor(45, 48, 55));
    p.setPen(QPen(QColor(20, 20, 25), 1));
    p.setBrush(face);
    p.drawRoundedRect(rect, 4, 4);
    p.setPen(QColor(240, 240, 240));
    p.drawText(rect, Qt::AlignCenter, caption);
}

} // namespace

QPixmap Pictures::controllerFrontPanel(qreal devicePixelRatio)
{
    // Only at ratio 1 can the stored copy serve, since it holds exactly one device pixel per
    // logical pixel.
    if (devicePixelRatio == 1.0) {
        // The build's copy is the picture's bare pixels, stored uncompressed
        // in the program: shown where they lie, neither decoded nor copied.
        const QResource built(QString::fromLatin1(kBuiltFrontPanel));
        // RGB32 takes four bytes a pixel: 430 x 4 = 1720 bytes a row, so the resource must hold
        // 1720 x 254 = 436880 bytes.
        const qsizetype bytesPerLine = kFrontPanelSize.width() * qsizetype(sizeof(QRgb));
        // Compressed data or a resource of another size would be misread as pixels, so either case
        // falls through to painting.
        if (built.compressionAlgorithm() == QResource::NoCompression
            && built.size() == bytesPerLine * kFrontPanelSize.height()) {
            // The image is laid over the resource's bytes with the stride computed above, rows top
            // to bottom as stored.
            const QImage pixels(built.data(), kFrontPanelSize.width(), kFrontPanelSize.height(), bytesPerLine,
                                kBuiltFrontPanelFormat);
            // NoFormatConversion keeps the pixels in their RGB32 format instead of letting the
            // pixmap convert them.
            return QPixmap::fromImage(pixels, Qt::NoFormatConversion);
        }
    }
    // Ratio 1 with an unusable resource is painted every time and never cached; the cache holds
    // only other ratios.
    if (devicePixelRatio == 1.0)
        return drawControllerFrontPanel(devicePixelRatio);
    // Any other ratio is drawn once and then read from the user's cache.
    const StartPictureCache cache;
    // A null image means nothing is cached for this ratio yet.
    QImage kept = cache.load(devicePixelRatio);
    if (!kept.isNull())
        return QPixmap::fromImage(std::move(kept), Qt::NoFormatConversion);
    const QPixmap drawn = drawControllerFrontPanel(devicePixelRatio);
    // The painted pixmap is returned whatever storing does, so the next start at this ratio is the
    // first that can skip painting.
    cache.store(drawn.toImage(), devicePixelRatio);
    return drawn;
}

QPixmap Pictures::drawControllerFrontPanel(qreal devicePixelRatio)
{
    // Everything below is placed in logical pixels on the 430 x 254 canvas; the ratio set by
    // canvas scales it to device pixels.
    QPixmap pixmap = canvas(kFrontPanelSize, devicePixelRatio);
    // This fill shows only in the 4 px margin around the enclosure and outside its rounded
    // corners.
    pixmap.fill(QColor(60, 66, 74));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Enclosure: brushed aluminium front with a dark rim.
    const QRectF front(4, 4, 422, 246);
    QLinearGradient metal(front.topLeft(), front.bottomLeft());
    metal.setColorAt(0, QColor(214, 218, 222));
    metal.setColorAt(0.5, QColor(188, 192, 198));
    metal.setColorAt(1, QColor(160, 165, 172));
    p.setPen(QPen(QColor(30, 30, 35), 2));
    p.setBrush(metal);
    p.drawRoundedRect(front, 10, 10);
    // Each screw sits 14 px in from a corner of the enclosure (18 - 4 on both axes).
    for (QPointF c : {QPointF(18, 18), QPointF(412, 18), QPointF(18, 236), QPointF(412, 236)})
        screw(p, c);

    // Maker's strip.
    QFont title(QStringLiteral("Liberation Sans"));
    // Pixel sizes, not point sizes, keep the text the same size in the picture's logical pixels
    // whatever the screen's DPI.
    title.setPixelSize(20);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(25, 60, 120));
    p.drawText(QRectF(34, 10, 250, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZARNO"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(40, 40, 45));
    p.drawText(QRectF(120, 14, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Centralina meteo GSM  -  ver. ") + QLatin1String(zarno::kVersion));

    // Display window with two lines of readings.
    const QRectF bezel(30, 44, 250, 92);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(QColor(35, 35, 40));
    p.drawRoundedRect(bezel, 6, 6);
    // The glass is inset 10 px inside the bezel on every side, leaving 230 x 72.
    const QRectF lcd = bezel.adjusted(10, 10, -10, -10);
    QLinearGradient glass(lcd.topLeft(), lcd.bottomLeft());
    glass.setColorAt(0, QColor(170, 210, 120));
    glass.setColorAt(1, QColor(130, 180, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawRect(lcd);
    QFont lcdFont(QStringLiteral("DejaVu Sans Mono"));
    lcdFont.setPixelSize(17);
    lcdFont.setBold(true);
    p.setFont(lcdFont);
    p.setPen(QColor(20, 40, 15));
    // One reading is held to the top of the glass and the other to its bottom, each 8 px in from
    // the sides and 4 px from its edge.
    p.drawText(lcd.adjusted(8, 4, -8, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("VENTO  12 kn NNE"));
    p.drawText(lcd.adjusted(8, 0, -8, -4), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("T 18.5C  1013hPa"));

    // Status lamps.
    p.setFont(small);
    // Three lamps 38 px apart on one row, captioned in the small font set just above.
    lamp(p, QPointF(318, 62), QColor(40, 200, 60), QStringLiteral("PWR"));
    lamp(p, QPointF(356, 62), QColor(240, 170, 20), QStringLiteral("GSM"));
    lamp(p, QPointF(394, 62), QColor(220, 40, 40), QStringLiteral("ALL"));
    p.setPen(QColor(40, 40, 45));
    p.setBrush(QColor(40, 40, 45));
    // Pen and brush share one colour, so the slot panel has no visible outline; its two caption
    // lines are centred inside it.
    p.drawRoundedRect(QRectF(300, 90, 110, 46), 5, 5);
    p.setPen(QColor(235, 235, 235));
    p.drawText(QRectF(300, 90, 110, 46), Qt::AlignCenter,
               QStringLiteral("SIM\nSD CARD"));

    // Keypad.
    QFont keyFont(QStringLiteral("Liberation Sans"));
    keyFont.setPixelSize(11);
    keyFont.setBold(true);
    p.setFont(keyFont);
    const QStringList keys{QStringLiteral("MENU"), QStringLiteral("\u25B2"), QStringLiteral("\u25BC"),
                           QStringLiteral("OK")};
    // Keys 52 px wide on a 62 px pitch leave 10 px gaps: the fourth spans x 222 to 274.
    for (int i = 0; i < keys.size(); ++i)
        key(p, QRectF(36 + i * 62, 152, 52, 30), keys[i]);

    // Connectors along the bottom edge: sensors, serial port, antenna, power.
    const struct { qreal x; qreal w; const char* label; } ports[] = {
        {36, 56, "ANEMOMETRO"}, {108, 56, "SENSORI"}, {180, 74, "RS232"},
        {270, 40, "ANT"}, {326, 70, "12V DC"},
    };
    p.setFont(small);
    // Each connector body spans y 198 to 220 with a dark socket inset 6 px, and its label box
    // reaches 10 px past the body on each side to give longer labels room.
    for (const auto& port : ports) {
        const QRectF body(port.x, 198, port.w, 22);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(70, 74, 80));
        p.drawRoundedRect(body, 3, 3);
        p.setBrush(QColor(20, 20, 22));
        p.drawRect(body.adjusted(6, 6, -6, -6));
        p.setPen(QColor(40, 40, 45));
        p.drawText(QRectF(port.x - 10, 221, port.w + 20, 14), Qt::AlignCenter,
                   QString::fromLatin1(port.label));
    }
    // Antenna stub above its connector.
    p.setPen(QPen(QColor(30, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    // x 290 is the middle of the antenna connector (270 + 40 / 2); the stub rises 10 px from the
    // connector's top edge.
    p.drawLine(QPointF(290, 198), QPointF(290, 188));
    // The painter is ended before the pixmap is returned, so no painting is still open on it.
    p.end();
    return pixmap;
}

QPixmap Pictures::sdCard(QSize size, qreal devicePixelRatio)
{
    QPixmap pixmap = canvas(size, devicePixelRatio);
    // Transparent so the cut corner and the margin show whatever lies behind the picture.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    // m is the margin between the pixmap's edge and the card's outline.
    const qreal m = 6;
    // Card outline with the cut top-right corner.
    QPainterPath card;
    card.moveTo(m, m);
    // The cut takes 22 px off both the top edge and the right edge at the top-right corner.
    card.lineTo(w - m - 22, m);
    card.lineTo(w - m, m + 22);
    card.lineTo(w - m, h - m);
    card.lineTo(m, h - m);
    card.closeSubpath();
    QLinearGradient body(0, 0, w, h);
    body.setColorAt(0, QColor(40, 80, 160));
    body.setColorAt(1, QColor(20, 40, 100));
    p.setPen(QPen(QColor(15, 25, 60), 2));
    p.setBrush(body);
    p.drawPath(card);

    // Gold contacts along the top edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 185, 70));
    // Five contacts 8 px wide on a 13 px pitch, running from x 14 to x 74.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(m + 8 + i * 13, m + 6, 8, 20));

    // Label.
    const QRectF label(m + 8, h * 0.38, w - 2 * m - 16, h * 0.46);
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(label, 4, 4);
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPixelSize(int(label.height() * 0.42));
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(20, 40, 100));
    // "SD" is centred in the part of the label above its bottom 35%, while the capacity line below
    // sits in the part under 60% of the label's height.
    p.drawText(label.adjusted(0, 4, 0, -label.height() * 0.35), Qt::AlignCenter, QStringLiteral("SD"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(int(label.height() * 0.16));
    small.setBold(true);
    p.setFont(small);
    p.drawText(label.adjusted(0, label.height() * 0.6, 0, -4), Qt::AlignCenter, QStringLiteral("2 GB"));

    // Write-protect slider on the left edge.
    p.setPen(QPen(QColor(15, 25, 60), 1));
    p.setBrush(QColor(230, 230, 230));
    // The slider straddles the card's left edge, from x 3 to 9 against the outline at 6, starting
    // at 22% of the height.
    p.drawRect(QRectF(m - 3, h * 0.22, 6, 16));
    p.end();
    return pixmap;
}
