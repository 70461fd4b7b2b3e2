#pragma once

// NetCDF files read back in tests with the ncdump of netcdf-bin.

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pelago::test {

// The standard output of a program, or "<failed: …>" with its error output.
inline QString runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The values ncdump prints for each variable of `names` ("_" for a fill value).
inline QHash<QString, QStringList> ncdumpValues(const QString& path, const QStringList& names) {
    const QString text = runProgram(QStringLiteral("ncdump"), {QStringLiteral("-p"), QStringLiteral("17,17"),
                                                               QStringLiteral("-v"), names.join(','), path});
    const QString data = text.mid(text.indexOf(QStringLiteral("\ndata:")) + 6);
    QHash<QString, QStringList> values;
    for (const QString& statement : data.split(';')) {
        const qsizetype equals = statement.indexOf('=');
        if (equals < 0) continue;
        const QString name = statement.left(equals).trimmed();
        QStringList list;
        for (const QString& v : statement.mid(equals + 1).split(','))
            list << v.trimmed();
        values.insert(name, list);
    }
    return values;
}

// The header ncdump prints: dimensions, variables and attributes.
inline QString ncdumpHeader(const QString& path) {
    return runProgram(QStringLiteral("ncdump"), {QStringLiteral("-h"), path});
}

} // namespace pelago::test
