// Seawater quantities against published check values, the conditions under which a record gets
// them, and the water-parameter fields.
#include "view/derived_quantities.h"
#include "view/number_filter.h"
#include "view/seawater.h"

#include <QTest>

using namespace pelago;

// Qt Test runs the private slots as tests and feeds a slot the rows of the slot named like it plus
// _data, so the two names must change together. The column names and types in addColumn must match
// those in QFETCH, which is checked when the test runs and not by the compiler.
class SeawaterTest : public QObject {
    Q_OBJECT
  private slots:
    void salinity_publishedValues_data();
    void salinity_publishedValues();
    void soundSpeed_wongZhuValues_data();
    void soundSpeed_wongZhuValues();
    void soundSpeed_inAir_whenGaugePressureNotAboveZero();
    void conductivity25_barelyDependsOnDepth();
    void conductivity25_givesBackTheSalinityAt25C();
    void derived_conditions_data();
    void derived_conditions();
    void numberFilter_data();
    void numberFilter();
    void waterParameter_unreadableText_fallsBack();
};

void SeawaterTest::salinity_publishedValues_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("t68");
    QTest::addColumn<double>("pDbar");
    QTest::addColumn<double>("S");
    QTest::addColumn<double>("tolerance");
    // The reference point of the practical salinity scale: a ratio of 1 at 15 °C and no pressure
    // is S 35. The rows below move temperature and pressure away from it together, so that the
    // corrections for both take part.
    QTest::newRow("standard seawater") << 1.0 << 15.0 << 0.0 << 35.0 << 1e-6;
    QTest::newRow("R 1.2, 20 C, 2000 dbar") << 1.2 << 20.0 << 2000.0 << 37.245628 << 1e-6;
    QTest::newRow("R 0.65, 5 C, 1500 dbar") << 0.65 << 5.0 << 1500.0 << 27.995347 << 1e-6;
    // Published as 40.0000 from single precision with a rounded R; double gives 39.999996.
    QTest::newRow("R 1.888091, 40 C, 10000 dbar") << 1.888091 << 40.0 << 10000.0 << 40.0 << 1e-5;
}

void SeawaterTest::salinity_publishedValues() {
    QFETCH(double, R);
    QFETCH(double, t68);
    QFETCH(double, pDbar);
    QFETCH(double, S);
    QFETCH(double, tolerance);
    // Eight decimals in the message, because the default six significant digits would print
    // 37.245628 as 37.2456 and hide a miss of the size tested here.
    QVERIFY2(std::fabs(seawater::practicalSalinity(R, t68, pDbar) - S) <= tolerance,
             qPrintable(QString::number(seawater::practicalSalinity(R, t68, pDbar), 'f', 8)));
}

void SeawaterTest::soundSpeed_wongZhuValues_data() {
    QTest::addColumn<double>("S");
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("pBar");
    QTest::addColumn<double>("c");
    QTest::newRow("40, 40 C, 1000 bar") << 40.0 << 40.0 << 1000.0 << 1732.017484;
    // Published as (T, S, P) triples: 0 °C at S 25, and 20 °C at S 35.
    QTest::newRow("25, 0 C, 1000 bar") << 25.0 << 0.0 << 1000.0 << 1610.407;
    QTest::newRow("35, 20 C, 400 bar") << 35.0 << 20.0 << 400.0 << 1587.932;
}

void SeawaterTest::soundSpeed_wongZhuValues() {
    QFETCH(double, S);
    QFETCH(double, T);
    QFETCH(double, pBar);
    QFETCH(double, c);
    const double got = seawater::soundSpeedChenMillero(S, T, pBar);
    // Two of the expected speeds are given to three decimals, so 5e-4 is half a step of their last
    // digit. Pressure is in bar here, while practicalSalinity takes dbar.
    QVERIFY2(std::fabs(got - c) <= 5e-4, qPrintable(QString::number(got, 'f', 6)));
}

// Gauge pressure is the reading plus the offset: 100 - 100 = 0 kPa and 60 - 100 = -40 kPa both
// count as air. The expected texts fit 331.45 + 0.61 × T, which is 331.45 + 12.2 = 343.650 at 20
// °C and 331.45 - 1.525 = 329.925 at -2.5 °C.
void SeawaterTest::soundSpeed_inAir_whenGaugePressureNotAboveZero() {
    const WaterParameters water; // offset −100 kPa
    QCOMPARE(soundSpeedText(35.0, 20.0, 100.0, water), QStringLiteral("343.650"));
    QCOMPARE(soundSpeedText(35.0, -2.5, 60.0, water), QStringLiteral("329.925"));
    // Just under water the equation takes over.
    QVERIFY(std::fabs(soundSpeedText(35.0, 20.0, 101.0, water).toDouble() - 1521.5) < 1.0);
}

void SeawaterTest::conductivity25_barelyDependsOnDepth() {
    // Between the surface and 100 m the in-situ conductivity at 25 °C rises by a few hundredths of
    // a mS/cm (pressure effect of PSS-78); pressure in the wrong units would give about 4 mS/cm.
    const double surface = seawater::conductivityAt25(35.0, 0.0);
    const double at20m = seawater::conductivityAt25(35.0, 20.0);
    const double at100m = seawater::conductivityAt25(35.0, 100.0);
    // The strict rise shows that pressure enters the result at all; the two upper bounds below
    // catch an effect that is too strong.
    QVERIFY(at20m > surface);
    QVERIFY2(at20m - surface < 0.02, qPrintable(QString::number(at20m - surface)));
    QVERIFY2(at100m - surface < 0.1, qPrintable(QString::number(at100m - surface)));
}

void SeawaterTest::conductivity25_givesBackTheSalinityAt25C() {
    for (const double S : {5.0, 20.0, 30.0, 35.0, 38.0}) {
        for (const double pDbar : {0.0, 20.0, 80.0}) {
            const double c25 = seawater::conductivityAt25(S, pDbar);
            // Dividing by the standard conductivity gives back the ratio R. The temperature is
            // 25.006 because the salinity scale works in IPTS-68 degrees, and 25 °C on today's
            // scale is 25 × 1.00024 there.
            const double back =
                seawater::practicalSalinity(c25 / seawater::kStandardConductivity, 25.006, pDbar);
            QVERIFY2(std::fabs(back - S) < 0.01,
                     qPrintable(QStringLiteral("S %1 p %2 -> %3").arg(S).arg(pDbar).arg(back)));
        }
    }
    // S = 35 at the surface: R = rt(25.006) = 1.23668, that is 42.914 × rt.
    QVERIFY(std::fabs(seawater::conductivityAt25(35.0, 0.0) - 53.0710) < 1e-4);
}

void SeawaterTest::derived_conditions_data() {
    QTest::addColumn<QVariant>("pressure");
    QTest::addColumn<QVariant>("temperature");
    QTest::addColumn<QVariant>("conductivity");
    QTest::addColumn<QString>("expected"); // depth|salinity|sound|c25, "-" for absent

    const QVariant none;
    QTest::newRow("no pressure") << none << QVariant(15.0) << QVariant(42.914) << "-|-|-|-";
    // The limit is exclusive: at 30 kPa even the depth is absent, at 30.5 it is given. There the
    // gauge pressure is 30.5 - 100 = -69.5 kPa, and -69.5 / (1.025 × 9.8) = -6.919, so a depth may
    // be negative.
    QTest::newRow("pressure 30 kPa") << QVariant(30.0) << QVariant(15.0) << QVariant(42.914) << "-|-|-|-";
    QTest::newRow("pressure above 30, no conductivity")
        << QVariant(30.5) << QVariant(15.0) << none << "-6.919|-|-|-";
    QTest::newRow("no temperature") << QVariant(200.0) << none << QVariant(42.914) << "9.955|-|-|-";
    // A temperature of -50 has the same effect as a missing one: the depth, which needs pressure
    // alone, stays.
    QTest::newRow("temperature -50") << QVariant(200.0) << QVariant(-50.0) << QVariant(42.914)
                                     << "9.955|-|-|-";
    QTest::newRow("negative conductivity")
        << QVariant(200.0) << QVariant(15.0) << QVariant(-0.1) << "9.955|-|-|-";
    // A conductivity at or just above zero is still a reading, so the three quantities are shown
    // as 0. A negative one, as in the row before, leaves them absent.
    QTest::newRow("conductivity 0.0006")
        << QVariant(200.0) << QVariant(15.0) << QVariant(0.0006) << "9.955|0|0|0";
    QTest::newRow("conductivity 0") << QVariant(200.0) << QVariant(15.0) << QVariant(0.0) << "9.955|0|0|0";
    // Dividing by 1.00024 makes the temperature exactly 15 on the older scale, so R is 1 and S is
    // 35. Gauge pressure is 0, hence the speed in air: 331.45 + 0.61 × 14.9964 = 340.598.
    QTest::newRow("standard seawater at the surface")
        << QVariant(100.0) << QVariant(15.0 / 1.00024) << QVariant(42.914) << "0.000|35.0000|340.598|53.0710";
}

void SeawaterTest::derived_conditions() {
    QFETCH(QVariant, pressure);
    QFETCH(QVariant, temperature);
    QFETCH(QVariant, conductivity);
    QFETCH(QString, expected);
    DataRecord record;
    // An invalid QVariant means no reading, so the field is left untouched. Storing 0.0 instead
    // would make it a reading of zero.
    if (pressure.isValid()) record.pressureKPa = pressure.toDouble();
    if (temperature.isValid()) record.temperatureC = temperature.toDouble();
    if (conductivity.isValid()) record.conductivityMsPerCm = conductivity.toDouble();
    const DerivedQuantities d = DerivedQuantities::of(record, WaterParameters{});
    auto text = [](const std::optional<DerivedNumber>& n) { return n ? n->text() : QStringLiteral("-"); };
    const QString got =
        QStringList{text(d.depth), text(d.salinity), text(d.soundSpeed), text(d.conductivity25)}.join('|');
    QCOMPARE(got, expected);
}

// The first comma or point becomes the decimal point and later ones are dropped while their digits
// stay, so 9,8.1, turns into 9.81. A separator with no digit before it gets a 0 in front.
void SeawaterTest::numberFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "1.025"
                           << "1.025";
    QTest::newRow("letters dropped, comma as point") << "abc9,8x"
                                                     << "9.8";
    QTest::newRow("second separator dropped") << "9,8.1,"
                                              << "9.81";
    QTest::newRow("comma first") << ",5"
                                 << "0.5";
    QTest::newRow("second point dropped") << "1.0.25"
                                          << "1.025";
    QTest::newRow("leading point") << "5."
                                   << "5.";
    QTest::newRow("point first") << ".5"
                                 << "0.5";
    QTest::newRow("plus kept once") << "+1+2"
                                    << "+12";
    // A minus is kept both at the start and after the exponent letter.
    QTest::newRow("exponent and minus") << "-1e-3"
                                        << "-1e-3";
}

void SeawaterTest::numberFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(NumberFilter::apply(typed), shown);
    // The caret stays where it was, within the new text.
    const NumberFilter::Result r = NumberFilter::apply(typed, 1);
    QCOMPARE(r.text, shown);
    QCOMPARE(r.caret, 1);
    // A caret beyond the end is pulled back to the end of the filtered text: for 5. that is 2, not
    // 99.
    QCOMPARE(NumberFilter::apply(typed, 99).caret, int(shown.size()));
}

void SeawaterTest::waterParameter_unreadableText_fallsBack() {
    QCOMPARE(NumberFilter::parse(QStringLiteral("1.03"), 1.025), 1.03);
    // A lone minus and 1e are beginnings of a number, not numbers, so the caller's fallback is
    // returned, as it is for empty text.
    QCOMPARE(NumberFilter::parse(QStringLiteral("-"), 1.025), 1.025);
    QCOMPARE(NumberFilter::parse(QString(), -100.0), -100.0);
    QCOMPARE(NumberFilter::parse(QStringLiteral("1e"), 9.8), 9.8);
}

QTEST_GUILESS_MAIN(SeawaterTest)
#include "test_seawater.moc"
