/*
 * Turns the instrument state and the recording task into an ordered list of fields, then prints
 * that list as plain text or JSON. The constructor does the judging: it picks the captions,
 * decides which values count as read and stores a JSON value beside the text to show. The two
 * output methods merely walk the list, so the order of the add calls is the order of both outputs.
 */
#include "instrument_report.h"

#include "lang/language_table.h"
#include "link/instrument_state.h"
#include "link/recording_task.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace pelago {

namespace {

// Captions end in a colon (full-width in the Chinese file); the report adds its own.
QString caption(const LanguageTable& language, const char* section, const char* key, const char* fallback) {
    // Example: " Memory : " is trimmed to "Memory :", loses its colon, and the second trim removes
    // the space that stood before it. A caption that is missing, or made of colons alone, ends up
    // empty and gives way to the fallback.
    QString text = language.text(QString::fromLatin1(section), QString::fromLatin1(key)).trimmed();
    while (text.endsWith(u':') || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    text = text.trimmed();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

QByteArray jsonValueText(const QJsonValue& value) {
    // A one-element array is the simplest way to have Qt escape a lone value.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's two brackets: a text a"b is written as ["a\"b"] and leaves "a\"b", and
    // an unknown value leaves null.
    return array.mid(1, array.size() - 2);
}

} // namespace

InstrumentReport::InstrumentReport(const InstrumentState& s, const RecordingTask& task,
                                   const LanguageTable& l) {
    // An unknown count becomes JSON null, so that it cannot be mistaken for a real 0.
    const auto count = [](qint64 n, bool known) { return known ? QJsonValue(n) : QJsonValue(); };
    // The state's numbers do not say whether they were read, so the text that belongs to the same
    // group is used as the evidence: empty text makes the numbers count as unknown.
    const bool memoryRead = !s.memoryText().isEmpty();
    const bool workStateRead = !s.workStateText().isEmpty();
    // `shown` defaults to the value itself.
    const auto add = [this](const QString& key, const QString& label, const QJsonValue& value,
                            std::optional<QString> shown = std::nullopt) {
        // Numbers are shown as whole numbers. A null value gives an empty string here, so an
        // unknown field keeps its line with nothing after the colon.
        if (!shown) shown = value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
        fields_.append(Field{key, label, value, *shown});
    };
    // The work-state field reads "<caption> <state>": after the caption the plain line shows the state.
    const QString statePrefix = l.text(QStringLiteral("SUB"), QStringLiteral("sub_now_workmode2")) + u' ';
    // With the caption "State" the text "State idle" is shown as "idle". An empty caption leaves a
    // prefix of one space, which the size check keeps from being stripped.
    QString stateShown = s.workStateText();
    if (statePrefix.size() > 1 && stateShown.startsWith(statePrefix))
        stateShown = stateShown.mid(statePrefix.size());
    // A negative percentage stands for not read, so 0 is a real reading and prints as 0%.
    const bool batteryRead = s.batteryPercent() >= 0;

    add(QStringLiteral("serial"), caption(l, "MAIN", "cpt_machine_sn", "SN"), s.serialText());
    add(QStringLiteral("model"), caption(l, "MAIN", "cpt_machine_type", "Model"), s.modelText());
    add(QStringLiteral("hardwareVersion"), caption(l, "MAIN", "cpt_mac_pcb", "Hardware version"),
        s.hardwareVersion());
    add(QStringLiteral("firmwareVersion"), caption(l, "MAIN", "cpt_firmware", "Firmware version"),
        s.firmwareVersion());
    add(QStringLiteral("memory"), caption(l, "MAIN", "cpt_rom_size", "Memory"), s.memoryText());
    add(QStringLiteral("circular"), caption(l, "MAIN", "cpt_rom_type", "Circular use"), s.circularText());
    add(QStringLiteral("maxPressure"), caption(l, "MAIN", "cpt_mac_work", "Maximum pressure"),
        s.maxPressureText());
    // Tested by its text and not by its number, so a logger with a work count of 0 reports 0 and
    // not null.
    add(QStringLiteral("workCount"), caption(l, "MAIN", "cpt_work_times", "Work count"),
        count(s.workCount(), !s.workCountText().isEmpty()));
    add(QStringLiteral("clock"), caption(l, "MAIN", "cpt_mac_clock", "Clock"), s.clockText());
    // JSON keeps the state text whole, caption included; the shortened form goes to the plain
    // report alone.
    add(QStringLiteral("workState"), caption(l, "SUB", "sub_now_workmode2", "Work state"), s.workStateText(),
        stateShown);
    add(QStringLiteral("batteryPercent"), caption(l, "SUB", "sub_bat_left", "Battery"),
        count(s.batteryPercent(), batteryRead),
        batteryRead ? QString::number(s.batteryPercent()) + u'%' : QString());
    // Zero is treated as unknown for this field, unlike the counts around it, where a 0 that was
    // read is printed.
    add(QStringLiteral("sensorConfig"), QStringLiteral("SensorConfig"),
        count(s.sensorConfig(), s.sensorConfig() != 0));
    add(QStringLiteral("pageMask"), QStringLiteral("PageMask"), count(s.pageMask(), memoryRead));
    add(QStringLiteral("lastPage"), QStringLiteral("LastPage"), count(s.lastPage(), memoryRead));
    add(QStringLiteral("pagePointer"), caption(l, "SUB", "sub_page_point", "PagePointer"),
        count(s.pagePointer(), workStateRead));
    add(QStringLiteral("identifier"), caption(l, "SUB", "sub_mac_id", "Identifier"), s.identifierText());
    // This one comes from the recording task, not from the instrument state.
    add(QStringLiteral("note"), caption(l, "SUB", "sub_mac_note", "Note"), task.taskName);
}

QString InstrumentReport::text() const {
    QString out;
    for (const Field& f : fields_)
        out += f.label + QStringLiteral(": ") + f.shown + u'\n';
    return out;
}

// Written by hand because QJsonObject sorts its keys, which would lose the order of the fields.
// The values still go through Qt for their escaping.
QByteArray InstrumentReport::json() const {
    QByteArray out = "{\n";
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        out += "  " + jsonValueText(f.key) + ": " + jsonValueText(f.value);
        // A comma follows each field but the last, as JSON allows no trailing one.
        out += i + 1 < fields_.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

} // namespace pelago
