/*
 * Reads the time texts of the tide commands into whole seconds. Each parser returns false for text
 * it does not accept, and the caller may use the result only after true, since a refused step may
 * already have been written.
 */
#include "tide_options.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QStringList>

namespace pelago::tide_options {

bool parseUtcOffset(const QString& text, qint64* seconds) {
    if (text.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        *seconds = 0;
        return true;
    }
    static const QRegularExpression form(QStringLiteral("^([+-])(\\d{1,2}):?(\\d{2})$"));
    // The colon is optional and the hour may have one digit: "+530" is 5 h 30 min, 19800 s, and
    // "-03:30" gives -12600.
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const int hours = m.captured(2).toInt(), minutes = m.captured(3).toInt();
    if (hours > 14 || minutes > 59) return false;
    *seconds = (m.captured(1) == QLatin1String("-") ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}

bool parseClockTime(const QString& text, qint64* seconds) {
    QString t = text.trimmed();
    t.replace(u'T', u' ');
    // Longest form first: "2000-01-01T01:30" fails it, fits the second and gives 5400. A date
    // alone means midnight.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        QDateTime time = QDateTime::fromString(t, format);
        if (!time.isValid()) continue;
        time.setTimeZone(QTimeZone::utc()); // the fields as they are: a clock, not a zone
        *seconds = QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(time);
        return true;
    }
    return false;
}

bool parseStep(const QString& text, qint64* seconds) {
    static const QRegularExpression form(QStringLiteral("^(\\d+)([smhd]?)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed().toLower());
    if (!m.hasMatch()) return false;
    // No unit means seconds: "90" is 90, "2h" is 7200.
    const qint64 unit = m.captured(2) == QLatin1String("m")   ? 60
                        : m.captured(2) == QLatin1String("h") ? 3600
                        : m.captured(2) == QLatin1String("d") ? 86400
                                                              : 1;
    *seconds = m.captured(1).toLongLong() * unit;
    // Zero is refused, as a loop advancing by this step would never end.
    return *seconds > 0;
}

} // namespace pelago::tide_options
