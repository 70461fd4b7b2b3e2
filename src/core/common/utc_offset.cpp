#include "utc_offset.h"

#include <QRegularExpression>

#include <cstdlib>

namespace pelago {

namespace {
constexpr qint64 kUnixSecondsAt2000 = 946684800;
}

QString UtcOffset::text() const {
    const int magnitude = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

std::optional<UtcOffset> UtcOffset::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0)
        return UtcOffset{0};
    static const QRegularExpression pattern(QStringLiteral("^([+-])(\\d{2})(?::?(\\d{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    const int hours = match.captured(2).toInt();
    const int minutes = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (minutes >= 60) return std::nullopt;
    const int magnitude = hours * 3600 + minutes * 60;
    if (magnitude > kLimitSeconds) return std::nullopt;
    return UtcOffset{match.captured(1) == QLatin1String("-") ? -magnitude : magnitude};
}

UtcOffset UtcOffset::ofSystemZoneAt(qint64 localSecondsSince2000) {
    // The wall time read as UTC gives its calendar fields; those read as local time give the zone's
    // offset at that moment (a wall time in a daylight-saving gap or overlap takes Qt's choice).
    const QDateTime fields =
        QDateTime::fromSecsSinceEpoch(kUnixSecondsAt2000 + localSecondsSince2000, Qt::UTC);
    const QDateTime local(fields.date(), fields.time(), Qt::LocalTime);
    return UtcOffset{local.isValid() ? local.offsetFromUtc() : 0};
}

qint64 UtcOffset::unixSecondsOf(qint64 localSecondsSince2000) const {
    return kUnixSecondsAt2000 + localSecondsSince2000 - seconds;
}

} // namespace pelago
