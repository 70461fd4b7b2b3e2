#include "number_filter.h"

namespace pelago {

namespace {

// Removes every `c` but puts one back where the first one was.
QString keepFirst(const QString& text, QChar c) {
    const qsizetype first = text.indexOf(c);
    if (first < 0) return text;
    QString kept = text;
    kept.remove(c);
    // Nothing before the first one was removed, so its index still holds: "1.2.3" becomes "123",
    // then "1.23".
    kept.insert(first, c);
    return kept;
}

} // namespace

QString NumberFilter::apply(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    bool separatorKept = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // A comma is the decimal point of many keyboards; only the first separator counts.
            if (!separatorKept) kept.append(QLatin1Char('.'));
            separatorKept = true;
        } else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                   c == QLatin1Char('-') || c == QLatin1Char('E') || c == QLatin1Char('e')) {
            kept.append(c);
        }
    }
    if (kept.startsWith(QLatin1Char('.'))) kept.prepend(QLatin1Char('0'));
    return keepFirst(kept, QLatin1Char('+'));
}

NumberFilter::Result NumberFilter::apply(const QString& text, int caret) {
    Result result;
    result.text = apply(text);
    result.caret = qBound(0, caret, int(result.text.size()));
    return result;
}

double NumberFilter::parse(const QString& text, double fallback) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace pelago
