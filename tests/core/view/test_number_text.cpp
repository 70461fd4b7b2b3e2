// Fixed-decimal number texts against a plain reference: llround of the scaled value, printed with
// zero padding, over edge values and a sweep of magnitudes around every digit-count boundary.
#include "view/number_text.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using namespace pelago;

namespace {

QString referenceScaled(qint64 scaled, int decimals) {
    // Padding to one digit more than the decimals leaves a digit before the point: 5 with three
    // decimals becomes 0005, then 0.005.
    QString text =
        QString::number(scaled < 0 ? -scaled : scaled).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0) text.insert(text.size() - decimals, QLatin1Char('.'));
    // The sign comes from the rounded integer, so a value that rounds to zero gets none.
    return scaled < 0 ? QLatin1Char('-') + text : text;
}

QString referenceFixed(double value, int decimals) {
    // llround rounds halves away from zero, and the product must fit into 64 bits; 1e20 and the
    // non-finite values are therefore checked against literal texts.
    return referenceScaled(std::llround(value * std::pow(10.0, decimals)), decimals);
}

QString scaledText(qint64 scaled, int decimals) {
    char buffer[number_text::kMaxFixedChars];
    return QString::fromLatin1(buffer, number_text::writeScaled(buffer, scaled, decimals) - buffer);
}

} // namespace

class NumberTextTest : public QObject {
    Q_OBJECT
  private slots:
    void fixed_edgeValues_data();
    void fixed_edgeValues();
    void fixedAndScaled_sweepAgreesWithReference();
};

void NumberTextTest::fixed_edgeValues_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << 3 << "0.000";
    QTest::newRow("zero, no decimals") << 0.0 << 0 << "0";
    // -0.0004 scales to -0.4, which rounds to 0.
    QTest::newRow("negative rounding to zero has no sign") << -0.0004 << 3 << "0.000";
    QTest::newRow("half away from zero") << 2.5 << 0 << "3";
    QTest::newRow("negative half away from zero") << -2.5 << 0 << "-3";
    // 99999.6 rounds to 100000, one digit more than the value had before rounding.
    QTest::newRow("carry into a new digit") << 9.99996 << 4 << "10.0000";
    QTest::newRow("just below 10^8 scaled") << 999.99999 << 5 << "999.99999";
    QTest::newRow("10^8 scaled") << 1000.0 << 5 << "1000.00000";
    QTest::newRow("eight decimals") << 0.123456789 << 8 << "0.12345679";
    QTest::newRow("large value") << 123456789012.345 << 3 << "123456789012.345";
    // Scaled by 100 this is 1e22, beyond the largest 64-bit integer of about 9.2e18.
    QTest::newRow("beyond the integer path") << 1e20 << 2 << "100000000000000000000.00";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 3 << "NAN";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 3 << "-INF";
}

void NumberTextTest::fixed_edgeValues() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(number_text::fixedText(value, decimals), expected);
}

void NumberTextTest::fixedAndScaled_sweepAgreesWithReference() {
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    for (int decimals = 0; decimals <= 8; ++decimals) {
        for (int digits = 1; digits <= 15; ++digits) {
            const qint64 top = qint64(std::pow(10.0, digits));
            // For two digits this takes 99, 100, 101 and a random number below 100, so the digit
            // count changes within the group.
            for (qint64 scaled : {top - 1, top, top + 1, qint64(random.bounded(top))}) {
                for (qint64 sign : {1, -1}) {
                    QCOMPARE(scaledText(sign * scaled, decimals), referenceScaled(sign * scaled, decimals));
                    // Adds 0.3 of the last digit, away from zero: 100 with two decimals becomes
                    // 1.003 and must print as 1.00. Staying clear of a half keeps the small error
                    // of the division from deciding the rounding.
                    const double value = double(sign * scaled) / std::pow(10.0, decimals) +
                                         sign * 0.3 / std::pow(10.0, decimals);
                    QCOMPARE(number_text::fixedText(value, decimals), referenceFixed(value, decimals));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(NumberTextTest)
#include "test_number_text.moc"
