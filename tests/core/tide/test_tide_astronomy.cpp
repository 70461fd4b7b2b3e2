// The constituents' speeds, the mean astronomical angles and the node corrections against
// published values.
#include "tide/astronomical_arguments.h"
#include "tide/tide_constituents.h"

#include <QTest>

#include <cmath>

using namespace pelago;

class TestTideAstronomy : public QObject {
    Q_OBJECT
  private slots:
    void speed_matchesPublishedSpeed_data();
    void speed_matchesPublishedSpeed();
    void arguments_atJ2000_matchMeanElements();
    void nodal_followsNodeSeries_data();
    void nodal_followsNodeSeries();
    void shallowWater_combinesParents();
    void rayleigh_monthKeepsMainConstituents();
    void rayleigh_fortnightDropsCloseNeighbours();
};

void TestTideAstronomy::speed_matchesPublishedSpeed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("degPerHour");
    // Tabulated speeds, degrees per mean solar hour.
    const QList<QPair<const char*, double>> speeds{
        {"M2", 28.9841042},   {"S2", 30.0},        {"N2", 28.4397295},  {"K2", 30.0821373},
        {"K1", 15.0410686},   {"O1", 13.9430356},  {"P1", 14.9589314},  {"Q1", 13.3986609},
        {"2N2", 27.8953548},  {"MU2", 27.9682084}, {"NU2", 28.5125831}, {"L2", 29.5284789},
        {"T2", 29.9589333},   {"J1", 15.5854433},  {"OO1", 16.1391017}, {"M4", 57.9682084},
        {"MS4", 58.9841042},  {"MN4", 57.4238337}, {"M6", 86.9523127},  {"MK3", 44.0251729},
        {"MF", 1.0980331},    {"MM", 0.5443747},   {"MSF", 1.0158958},  {"SSA", 0.0821373},
        {"2SM2", 31.0158958}, {"M3", 43.4761563}};
    for (const auto& [name, speed] : speeds)
        QTest::newRow(name) << QString::fromLatin1(name) << speed;
}

void TestTideAstronomy::speed_matchesPublishedSpeed() {
    QFETCH(QString, name);
    QFETCH(double, degPerHour);
    const int index = tideConstituentIndex(name);
    QVERIFY(index >= 0);
    QVERIFY2(std::abs(tideConstituents()[index].speedDegPerHour() - degPerHour) < 3e-7,
             qPrintable(QString::number(tideConstituents()[index].speedDegPerHour(), 'f', 8)));
}

void TestTideAstronomy::arguments_atJ2000_matchMeanElements() {
    // 2000-01-01 12:00: the mean longitudes of the Moon, the Sun, the lunar perigee and the node.
    const AstronomicalArguments a = AstronomicalArguments::at(12 * 3600.0);
    QVERIFY(std::abs(a.s - 218.3164) < 1e-3);
    QVERIFY(std::abs(a.h - 280.4665) < 1e-3);
    QVERIFY(std::abs(a.p - 83.3532) < 1e-3);
    QVERIFY(std::abs(a.node() + 360.0 - 125.0445) < 1e-3);
    // Noon: T = 180°, τ = T − s + h.
    QVERIFY(std::abs(a.tau - (180.0 - 218.3164 + 280.4665)) < 1e-3);
    // A day later each has moved by its speed.
    const AstronomicalArguments b = AstronomicalArguments::at(36 * 3600.0);
    QVERIFY(std::abs(b.s - a.s - 24 * 0.5490165) < 1e-4);
    QVERIFY(std::abs(std::fmod(b.tau - a.tau + 720.0, 360.0) - std::fmod(24 * 14.4920521, 360.0)) < 1e-4);
}

void TestTideAstronomy::nodal_followsNodeSeries_data() {
    QTest::addColumn<QString>("name");
    // f ≈ f0 + f1 cos N + f2 cos 2N, u ≈ u1 sin N + u2 sin 2N + u3 sin 3N (the classical series in the node
    // longitude N).
    QTest::addColumn<QList<double>>("series");
    QTest::newRow("M2") << "M2" << QList<double>{1.0004, -0.0373, 0.0002, -2.14, 0.0, 0.0};
    QTest::newRow("N2") << "N2" << QList<double>{1.0004, -0.0373, 0.0002, -2.14, 0.0, 0.0};
    QTest::newRow("O1") << "O1" << QList<double>{1.0089, 0.1871, -0.0147, 10.80, -1.34, 0.19};
    QTest::newRow("K1") << "K1" << QList<double>{1.0060, 0.1150, -0.0088, -8.86, 0.68, -0.07};
    QTest::newRow("K2") << "K2" << QList<double>{1.0241, 0.2863, 0.0083, -17.74, 0.68, -0.04};
    QTest::newRow("MF") << "MF" << QList<double>{1.0429, 0.4135, -0.0040, -23.74, 2.68, -0.38};
    QTest::newRow("MM") << "MM" << QList<double>{1.0000, -0.1300, 0.0013, 0.0, 0.0, 0.0};
    QTest::newRow("M4") << "M4" << QList<double>{1.0015, -0.0746, 0.0011, -4.28, 0.0, 0.0};
    QTest::newRow("S2") << "S2" << QList<double>{1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}

void TestTideAstronomy::nodal_followsNodeSeries() {
    QFETCH(QString, name);
    QFETCH(QList<double>, series);
    const TideConstituent& c = tideConstituents()[tideConstituentIndex(name)];
    // Times a month apart over a whole node cycle.
    for (double days = 0; days < 6800; days += 30.4) {
        const AstronomicalArguments args = AstronomicalArguments::at(days * 86400.0);
        const double n = args.node() * M_PI / 180.0;
        const NodalCorrection nodal = c.nodal(args);
        const double f = series[0] + series[1] * std::cos(n) + series[2] * std::cos(2 * n);
        const double u = series[3] * std::sin(n) + series[4] * std::sin(2 * n) + series[5] * std::sin(3 * n);
        QVERIFY2(std::abs(nodal.f - f) < 0.006,
                 qPrintable(QStringLiteral("N %1: f %2, series %3").arg(args.node()).arg(nodal.f).arg(f)));
        QVERIFY2(std::abs(std::remainder(nodal.uDeg - u, 360.0)) < 0.35,
                 qPrintable(QStringLiteral("N %1: u %2, series %3").arg(args.node()).arg(nodal.uDeg).arg(u)));
    }
}

void TestTideAstronomy::shallowWater_combinesParents() {
    const QList<TideConstituent>& table = tideConstituents();
    const TideConstituent& ms4 = table[tideConstituentIndex(QStringLiteral("MS4"))];
    const TideConstituent& m2 = table[tideConstituentIndex(QStringLiteral("M2"))];
    const TideConstituent& s2 = table[tideConstituentIndex(QStringLiteral("S2"))];
    const AstronomicalArguments args = AstronomicalArguments::at(7.5e8);
    QVERIFY(std::abs(std::remainder(ms4.argumentDeg(args) - m2.argumentDeg(args) - s2.argumentDeg(args),
                                    360.0)) < 1e-9);
    const TideConstituent& mk3 = table[tideConstituentIndex(QStringLiteral("MK3"))];
    const TideConstituent& k1 = table[tideConstituentIndex(QStringLiteral("K1"))];
    const NodalCorrection a = mk3.nodal(args), b = m2.nodal(args), c = k1.nodal(args);
    QVERIFY(std::abs(a.f - b.f * c.f) < 1e-12);
    QVERIFY(std::abs(a.uDeg - b.uDeg - c.uDeg) < 1e-9);
}

QStringList namesOf(const QList<int>& indices) {
    QStringList names;
    for (int i : indices)
        names << tideConstituents()[i].name;
    return names;
}

void TestTideAstronomy::rayleigh_monthKeepsMainConstituents() {
    const QStringList names = namesOf(rayleighSelection(30 * 24.0));
    for (const char* kept : {"M2", "S2", "N2", "K1", "O1", "Q1", "M4", "MS4", "MSF", "2N2", "J1"})
        QVERIFY2(names.contains(QLatin1String(kept)), kept);
    // Half a year apart from S2 and K1, a year from Z0; L2 and MM need 31.8 days (from S2, MSF).
    for (const char* dropped : {"K2", "P1", "T2", "SA", "SSA", "MM", "NU2", "L2"})
        QVERIFY2(!names.contains(QLatin1String(dropped)), dropped);
    // A year resolves K2 and P1 as well.
    const QStringList year = namesOf(rayleighSelection(366 * 24.0));
    QVERIFY(year.contains(QStringLiteral("K2")) && year.contains(QStringLiteral("P1")) &&
            year.contains(QStringLiteral("SA")));
}

void TestTideAstronomy::rayleigh_fortnightDropsCloseNeighbours() {
    // 15 days: 1/T = 0.00278 cph; N2 is 0.00152 cph from M2, so only one of them, and S2 (0.00282
    // cph from M2) is still in.
    const QStringList names = namesOf(rayleighSelection(15 * 24.0));
    QVERIFY(names.contains(QStringLiteral("M2")) && names.contains(QStringLiteral("S2")) &&
            names.contains(QStringLiteral("K1")) && names.contains(QStringLiteral("O1")));
    QVERIFY(!names.contains(QStringLiteral("N2")) && !names.contains(QStringLiteral("Q1")));
    QVERIFY(namesOf(rayleighSelection(0.0)).isEmpty());
}

QTEST_APPLESS_MAIN(TestTideAstronomy)
#include "test_tide_astronomy.moc"
