/*
 * Turns a station profile into an A4 PDF. writePdf opens the file and a 300 dpi QPdfWriter, then
 * hands a painter to paint. paint lays out a title, a header block and then each schema panel in
 * two columns. Layout is measured in points: Page keeps the current vertical position and page
 * number, and converts points to device pixels through scale(). When the next block would pass the
 * bottom limit, Page draws the footer and calls the caller's newPage callback. paint returns the
 * page count.
 */
#include "dialogs/ProfileSummary.h"

#include "core/SystemError.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

namespace {

// Points, with the writer at 72 dots per inch.
constexpr double kMargin = 42;
// Horizontal space between a panel's two columns, in points.
constexpr double kColumnGap = 18;
// Vertical step per text row; each text box is drawn 1.6 times this tall.
constexpr double kRowHeight = 12.5;
// Room taken by a panel title before its separator line and first row.
constexpr double kHeadingHeight = 20;

// One drawn row cell: the label on the left, the value to its right.
struct Line {
    QString label;
    QString value;
};

// Puts a value between guillemets so its exact bounds show, e.g. abc becomes «abc»; an empty value
// reads (vuoto) instead.
QString shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(vuoto)") : QStringLiteral("«") + value + QStringLiteral("»");
}

// The lines of one panel: the option group as one line, each other input as one.
QList<Line> linesOf(const ProfilePanel& panel, const StationProfile& profile)
{
    QList<Line> lines;
    // A panel's option fields collapse into one line; this flag lets only the first option field
    // met produce it and skips the rest.
    bool groupDone = false;
    for (const ProfileField& field : panel.fields) {
        const QString value = profile.value(panel.name, field.key);
        if (field.option) {
            if (groupDone)
                continue;
            groupDone = true;
            // Every option field is scanned, and the last one whose value is exactly "1" wins;
            // with none set the line reads nessuna scelta.
            QString chosen = QStringLiteral("nessuna scelta");
            for (const ProfileField& other : panel.fields)
                if (other.option && profile.value(panel.name, other.key) == QLatin1String("1"))
                    chosen = other.description;
            // Capitalises the first letter of the group name for the label, e.g. modalità gives
            // Modalità; an empty name is left untouched so index 0 is never read.
            QString group = panel.optionGroup;
            if (!group.isEmpty())
                group[0] = group[0].toUpper();
            lines.append({group, chosen});
            continue;
        }
        // A secret field's value is not printed; the line only says it is not saved in the
        // profile.
        if (field.secret) {
            lines.append({field.description, QStringLiteral("(non salvata nel profilo)")});
            continue;
        }
        // A null value means the profile lacks the key; this differs from an empty value, which
        // reaches shown() and prints as (vuoto).
        if (value.isNull()) {
            lines.append({field.description, QStringLiteral("(non nel profilo)")});
            continue;
        }
        // A flag prints sì only for exactly "1"; any other stored text prints no.
        if (field.kind == ProfileField::Kind::Flag)
            lines.append({field.description, value == QLatin1String("1") ? QStringLiteral("sì") : QStringLiteral("no")});
        else
            lines.append({field.description, shown(value)});
    }
    return lines;
}

// Cursor over the paint device, in points. y_ is the top of the next row, width_ the usable width
// between the margins, bottom_ the lowest y a block may reach, and page_ the current page number.
// It holds references to the device, painter, callback and profile, so all four must outlive it.
class Page {
public:
    Page(QPaintDevice& writer, QPainter& painter, const std::function<void()>& newPage,
         const StationProfile& profile)
        : writer_(writer), painter_(painter), newPage_(newPage), profile_(profile)
    {
        // The viewport is in device pixels, and dividing by scale() gives points. For A4 at 300
        // dpi, 2480 px / (300/72) ≈ 595 pt, minus two 42 pt margins leaves about 511 pt. bottom_
        // keeps a further 16 pt above the lower margin for the footer.
        const QRectF paper = painter_.viewport();
        width_ = paper.width() / scale() - 2 * kMargin;
        bottom_ = paper.height() / scale() - kMargin - 16;
        y_ = kMargin;
    }

    // Device pixels per point, e.g. 300/72 ≈ 4.17 on the PDF writer.
    double scale() const { return writer_.logicalDpiY() / 72.0; }

    // Draws one line at the current y_ without advancing it, which is left to the caller. Text
    // wider than `width` points is cut with a trailing ellipsis, measured with metrics of the
    // writer's resolution.
    void text(double x, double width, const QFont& font, const QString& text, Qt::Alignment align = Qt::AlignLeft)
    {
        painter_.setFont(font);
        const QFontMetricsF metrics(font, &writer_);
        const QString elided = metrics.elidedText(text, Qt::ElideRight, width * scale());
        painter_.drawText(QRectF(x * scale(), y_ * scale(), width * scale(), kRowHeight * 1.6 * scale()),
                          int(align | Qt::AlignTop), elided);
    }

    // Starts a new page when `height` more points would pass bottom_. It draws the finished page's
    // footer first, then calls the callback, counts the page and moves y_ back to the top margin.
    void need(double height)
    {
        if (y_ + height <= bottom_)
            return;
        footer();
        newPage_();
        ++page_;
        y_ = kMargin;
    }

    // Draws the footer 6 pt below bottom_, inside the reserved space, then restores y_ so the body
    // cursor is unchanged.
    void footer()
    {
        const double saved = y_;
        y_ = bottom_ + 6;
        QFont small(QStringLiteral("Helvetica"), 7);
        text(kMargin, width_,
             small,
             QStringLiteral("Zarno on line ver. %1 - profilo \"%2\" del %3 - pagina %4")
                 .arg(profile_.header.console, profile_.header.station, profile_.header.date)
                 .arg(page_));
        y_ = saved;
    }

    double y_ = 0;
    double width_ = 0;
    double bottom_ = 0;
    int page_ = 1;

private:
    QPaintDevice& writer_;
    QPainter& painter_;
    const std::function<void()>& newPage_;
    const StationProfile& profile_;
};

} // namespace

// Returns an empty text on success or an Italian reason on failure. The file is opened before any
// PDF work, so an unwritable path fails at once.
QString ProfileSummary::writePdf(const QString& fileName, const StationProfile& profile,
                                 const ProfileSchema& schema)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("impossibile scrivere il file: ") + SystemError::inItalian(file.errorString());

    // The writer draws into the already open file. Zero page margins make the painter's viewport
    // the whole sheet, and Page subtracts its own margins from it.
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QStringLiteral("Profilo stazione ") + profile.header.station);
    writer.setCreator(QStringLiteral("Zarno on line ") + profile.header.console);

    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("impossibile creare il documento PDF");
    paint(painter, writer, [&writer] { writer.newPage(); }, profile, schema);
    // Checking the file's error after close() also catches write failures.
    if (!painter.end())
        return QStringLiteral("impossibile completare il documento PDF");
    file.close();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("impossibile scrivere il file: ") + SystemError::inItalian(file.errorString());
    return {};
}

int ProfileSummary::paint(QPainter& painter, QPaintDevice& device, const std::function<void()>& newPage,
                          const StationProfile& profile, const ProfileSchema& schema)
{
    Page page(device, painter, newPage, profile);
    const QFont title(QStringLiteral("Helvetica"), 15, QFont::Bold);
    const QFont heading(QStringLiteral("Helvetica"), 10.5, QFont::Bold);
    const QFont label(QStringLiteral("Helvetica"), 8);
    const QFont value(QStringLiteral("Helvetica"), 8, QFont::Bold);

    page.text(kMargin, page.width_, title,
              QStringLiteral("Profilo stazione: ")
                  + (profile.header.station.isEmpty() ? QStringLiteral("(senza nome)") : profile.header.station));
    // Moves below the 15 pt title before the header rows.
    page.y_ += 24;
    const QList<Line> header = {
        {QStringLiteral("Nota"), profile.header.note.isEmpty() ? QStringLiteral("-") : profile.header.note},
        {QStringLiteral("Data"), profile.header.date},
        {QStringLiteral("Versione console"), profile.header.console},
        {QStringLiteral("Formato profilo"), profile.header.format},
    };
    // Header labels take the first 110 pt; values take the rest of the width.
    for (const Line& line : header) {
        page.text(kMargin, 110, label, line.label + QLatin1Char(':'));
        page.text(kMargin + 110, page.width_ - 110, value, line.value);
        page.y_ += kRowHeight;
    }

    // Each column is half the width left after the gap, e.g. (511 − 18) / 2 ≈ 246 pt, and 58% of
    // that goes to the label.
    const double column = (page.width_ - kColumnGap) / 2;
    const double labelWidth = column * 0.58;
    for (const ProfilePanel& panel : schema) {
        const QList<Line> lines = linesOf(panel, profile);
        const int rows = int((lines.size() + 1) / 2);
        page.y_ += 6;
        // Keeps a heading together with up to its first three rows, so a title does not end up
        // alone at the foot of a page.
        page.need(kHeadingHeight + kRowHeight * std::min(rows, 3));
        page.text(kMargin, page.width_, heading, panel.title);
        // The separator is drawn 3 pt above the new y_, with a half-point gray pen scaled to the
        // device; the pen returns to black for the rows.
        page.y_ += kHeadingHeight - 4;
        painter.setPen(QPen(Qt::gray, 0.5 * page.scale()));
        painter.drawLine(QPointF(kMargin * page.scale(), (page.y_ - 3) * page.scale()),
                         QPointF((kMargin + page.width_) * page.scale(), (page.y_ - 3) * page.scale()));
        painter.setPen(Qt::black);
        // Down the left column first, then the right one.
        for (int r = 0; r < rows; ++r) {
            // Each row checks for room on its own, so a long panel can break between rows.
            page.need(kRowHeight);
            for (int c = 0; c < 2; ++c) {
                const int i = c * rows + r;
                if (i >= lines.size())
                    continue;
                const double x = kMargin + c * (column + kColumnGap);
                page.text(x, labelWidth - 4, label, lines.at(i).label);
                page.text(x + labelWidth, column - labelWidth, value, lines.at(i).value);
            }
            page.y_ += kRowHeight;
        }
    }
    // need() only draws the footers of pages it leaves, so the last page's footer is drawn here.
    page.footer();
    return page.page_;
}
