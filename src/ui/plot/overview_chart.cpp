/*
 * Names and colours the series of a summary, then keeps the shown series and the time span as its
 * state. picture() turns that state into envelopes for one size, and the static render() and
 * save() pass the finished picture to OverviewPainter. Changing the series or the span therefore
 * affects only pictures taken afterwards.
 */
#include "overview_chart.h"

#include "picture_file.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace pelago {

namespace {

// The usual time between records, from the first-level buckets: most of them hold records at the
// sampling interval, the ones that span a pause between bursts are the few long ones.
double typicalIntervalSeconds(const SeriesSummary& summary) {
    const SeriesSummary::Level& base = summary.levels().front();
    std::vector<double> spans;
    // The last bucket is left out because it may hold fewer records. A bucket of kBaseRecords
    // records spans one interval less than that, hence the divisor.
    for (qint64 b = 0; b + 1 < base.buckets; ++b)
        if (base.earliest[size_t(b)] <= base.latest[size_t(b)])
            spans.push_back(double(base.latest[size_t(b)] - base.earliest[size_t(b)]) /
                            (SeriesSummary::kBaseRecords - 1));
    if (spans.empty()) return 1;
    // Only the middle element is needed, so nth_element does instead of a full sort. A median
    // ignores the few long spans that would pull up a mean.
    std::nth_element(spans.begin(), spans.begin() + spans.size() / 2, spans.end());
    return std::max(spans[spans.size() / 2], 1.0);
}

// The tide series file ("time,observed,predicted,residual"): levels in metres, observed and
// predicted on one axis so that they compare, the residual (centimetres about zero) on its own.
void tideSeriesLook(const QString& name, QString* unit, QString* axis) {
    if (name == QLatin1String("observed") || name == QLatin1String("predicted")) {
        *unit = QStringLiteral("m");
    } else if (name == QLatin1String("residual")) {
        *unit = QStringLiteral("m");
        *axis = name;
    }
}

} // namespace

// Keeps a reference to `summary`, which must outlive the chart.
OverviewChart::OverviewChart(const SeriesSummary& summary, const QStringList& columnTitles)
    : summary_(summary), query_(summary) {
    for (size_t s = 0; s < summary.series().size(); ++s) {
        const SeriesSummary::Series& series = summary.series()[s];
        QString name = series.title.trimmed();
        // The fallback titles begin at table column 2, so column 2 reads entry 0. value() gives an
        // empty string beyond the list, which leads on to the column number.
        if (name.isEmpty()) name = columnTitles.value(series.column - 2).trimmed();
        if (name.isEmpty()) name = QString::number(series.column);
        QString unit = unitOf(name);
        if (unit == QLatin1String("25")) unit = QStringLiteral("ms/cm"); // conductivity at 25 °C
        QString axis;
        if (unit.isEmpty()) tideSeriesLook(name, &unit, &axis);
        // A series without a known unit uses its name as one, which keeps it off the axes of
        // unrelated series.
        if (unit.isEmpty()) unit = name;
        all_.push_back({name, unit, OverviewPainter::colourFor(int(s)), axis});
        shown_.push_back(int(s));
    }
    // Records 10 s apart give 30 s, so a missed record or two does not break the line.
    if (!summary.levels().empty()) joinSeconds_ = 3 * typicalIntervalSeconds(summary);
    showWhole();
}

std::vector<int> OverviewChart::seriesNamed(const QStringList& names) const {
    std::vector<int> out;
    for (int s = 0; s < int(all_.size()); ++s) {
        const QString name = all_[size_t(s)].name;
        bool match = names.isEmpty();
        // A name matches by its beginning, but a unit must match whole.
        for (const QString& n : names)
            match = match || name.startsWith(n.trimmed(), Qt::CaseInsensitive) ||
                    all_[size_t(s)].unit.compare(n.trimmed(), Qt::CaseInsensitive) == 0;
        if (match) out.push_back(s);
    }
    return out;
}

double OverviewChart::wholeFrom() const {
    return summary_.earliestSeconds() <= summary_.latestSeconds() ? double(summary_.earliestSeconds()) : 0.0;
}

double OverviewChart::wholeTo() const {
    const double from = wholeFrom();
    // At least a second after wholeFrom(), so a single record or an empty summary still has a
    // span.
    return summary_.earliestSeconds() <= summary_.latestSeconds()
               ? std::max(double(summary_.latestSeconds()), from + 1)
               : from + 1;
}

void OverviewChart::setSpan(double fromSeconds, double toSeconds) {
    // Never less than a second: records carry whole seconds.
    if (toSeconds - fromSeconds < 1) {
        // Widens around the middle: 100 to 100.4 becomes 99.7 to 100.7. A reversed span also ends
        // up here.
        const double mid = (fromSeconds + toSeconds) / 2;
        fromSeconds = mid - 0.5;
        toSeconds = mid + 0.5;
    }
    from_ = fromSeconds;
    to_ = toSeconds;
}

void OverviewChart::showWhole() {
    setSpan(wholeFrom(), wholeTo());
}

OverviewPicture OverviewChart::picture(QSize size, const QString& title) {
    OverviewPicture picture;
    picture.title = title;
    for (int s : shown_)
        picture.series.push_back(all_[size_t(s)]);
    picture.joinSeconds = joinSeconds_;
    // The series must be collected first: their axes narrow the plot area, and its width sets the
    // number of envelope columns.
    const QRect plot = OverviewPainter::plotArea(size, int(OverviewPainter::unitsOf(picture.series).size()));
    picture.envelopes = query_.envelopes(from_, to_, plot.width(), shown_);
    return picture;
}

QString OverviewChart::unitOf(const QString& title) {
    const qsizetype open = title.lastIndexOf(QLatin1Char('('));
    const qsizetype close = title.lastIndexOf(QLatin1Char(')'));
    // Also covers a missing closing parenthesis, where `close` is -1.
    if (open < 0 || close < open) return {};
    return title.mid(open + 1, close - open - 1).trimmed();
}

QImage OverviewChart::render(QSize size, const OverviewPicture& picture) {
    // The image starts uninitialised; paint() fills all of it with white first.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    OverviewPainter::paint(painter, size, picture);
    return image;
}

bool OverviewChart::save(const QString& path, QSize size, const OverviewPicture& picture,
                         QString* errorText) {
    return savePaintedPicture(
        path, size, picture.title, [&](QPainter& painter) { OverviewPainter::paint(painter, size, picture); },
        errorText);
}

} // namespace pelago
