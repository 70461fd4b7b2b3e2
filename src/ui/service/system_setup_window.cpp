#include "system_setup_window.h"

#include "caption_binder.h"

#include "service/setup_values.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pelago {

namespace {

// Both precision boxes take their limits from SetupValues; QSpinBox pulls a value set outside them
// back to the nearest limit.
QSpinBox* decimalsBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(SetupValues::kMinDecimals, SetupValues::kMaxDecimals);
    return box;
}

// Read-only stops typing but not setText, which is how the current readings get into their fields.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter pressed in a field could then
    // click one of them, for example the one that starts the format.
    b->setAutoDefault(false);
    return b;
}

} // namespace

SystemSetupWindow::SystemSetupWindow(QDialog* window) : QObject(window), window_(window) {
    window_->setModal(true);
    temperatureCaption_ = new QLabel(QStringLiteral("温度显示到小数点后："), window_);
    temperatureDecimals_ = decimalsBox(window_, "temperatureDecimals");
    temperatureUnit_ = new QLabel(QStringLiteral("位"), window_);
    pressureCaption_ = new QLabel(QStringLiteral("压力显示到小数点后："), window_);
    pressureDecimals_ = decimalsBox(window_, "pressureDecimals");
    pressureUnit_ = new QLabel(QStringLiteral("位"), window_);
    rowsCaption_ = new QLabel(QStringLiteral("表格行数："), window_);
    rows_ = edit(window_, "tableRows");
    identifierCaption_ = new QLabel(QStringLiteral("仪器 ID 编号："), window_);
    identifier_ = edit(window_, "identifier");
    waveInterval_ = new QComboBox(window_);
    waveInterval_->setObjectName(QStringLiteral("waveInterval"));
    waveInterval_->addItems(SetupValues::waveIntervalMinutes());

    auto* values = new QGridLayout;
    values->addWidget(temperatureCaption_, 0, 0);
    values->addWidget(temperatureDecimals_, 0, 1);
    values->addWidget(temperatureUnit_, 0, 2);
    values->addWidget(pressureCaption_, 1, 0);
    values->addWidget(pressureDecimals_, 1, 1);
    values->addWidget(pressureUnit_, 1, 2);
    values->addWidget(rowsCaption_, 2, 0);
    values->addWidget(rows_, 2, 1, 1, 2);
    values->addWidget(identifierCaption_, 3, 0);
    values->addWidget(identifier_, 3, 1, 1, 2);
    waveIntervalCaption_ = new QLabel(QStringLiteral("计算波浪时间间隔(分钟)： "), window_);
    values->addWidget(waveIntervalCaption_, 4, 0);
    values->addWidget(waveInterval_, 4, 1, 1, 2);

    offsetGroup_ = new QGroupBox(QStringLiteral("修改压力偏移校准常数(KPa)："), window_);
    currentCaption_ = new QLabel(QStringLiteral("当前显示值："), offsetGroup_);
    currentPressure_ = edit(offsetGroup_, "currentPressure", true);
    currentTemperature_ = edit(offsetGroup_, "currentTemperature", true);
    newCaption_ = new QLabel(QStringLiteral("修改为显示值："), offsetGroup_);
    newPressure_ = edit(offsetGroup_, "newPressure");
    newTemperature_ = edit(offsetGroup_, "newTemperature");
    change_ = button(offsetGroup_, QStringLiteral("更改"), "offsetChange");
    change_->setToolTip(QStringLiteral("请先恢复出厂设置，再更改"));
    reset_ = button(offsetGroup_, QStringLiteral("复原"), "offsetReset");
    auto* offsets = new QGridLayout(offsetGroup_);
    offsets->addWidget(currentCaption_, 0, 0);
    offsets->addWidget(new QLabel(QStringLiteral("Pres:"), offsetGroup_), 0, 1);
    offsets->addWidget(currentPressure_, 0, 2);
    offsets->addWidget(new QLabel(QStringLiteral("Temp:"), offsetGroup_), 0, 3);
    offsets->addWidget(currentTemperature_, 0, 4);
    offsets->addWidget(newCaption_, 1, 0);
    offsets->addWidget(new QLabel(QStringLiteral("Pres:"), offsetGroup_), 1, 1);
    offsets->addWidget(newPressure_, 1, 2);
    offsets->addWidget(new QLabel(QStringLiteral("Temp:"), offsetGroup_), 1, 3);
    offsets->addWidget(newTemperature_, 1, 4);
    offsets->addWidget(change_, 2, 2);
    offsets->addWidget(reset_, 2, 4);

    formatGroup_ = new QGroupBox(QStringLiteral("格式化存储器"), window_);
    format_ = button(formatGroup_, QStringLiteral("格式化"), "formatMemory");
    auto* formatRow = new QHBoxLayout(formatGroup_);
    formatRow->addWidget(format_);
    formatRow->addStretch(1);

    advanced_ = button(window_, QStringLiteral("高级"), "advancedSetup");
    ok_ = button(window_, QStringLiteral("确定"), "setupOk");
    cancel_ = button(window_, QStringLiteral("取消"), "setupCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(advanced_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(window_);
    layout->addLayout(values);
    layout->addWidget(offsetGroup_);
    layout->addWidget(formatGroup_);
    layout->addLayout(buttons);
}

void SystemSetupWindow::bindCaptions(CaptionBinder& binder) {
    const QString section = QStringLiteral("SYSTEMSET");
    const auto bind = [&](const char* key, std::function<void(const QString&)> setter) {
        binder.bind(section, QString::fromLatin1(key), std::move(setter), CaptionBinder::List::Second);
    };
    const auto label = [](QLabel* l) { return [l](const QString& t) { l->setText(t); }; };
    const auto push = [](QPushButton* b) { return [b](const QString& t) { b->setText(t); }; };
    bind("change_offset", [this](const QString& t) { offsetGroup_->setTitle(t); });
    bind("display_now", label(currentCaption_));
    bind("change_this", label(newCaption_));
    bind("btn_reset", push(reset_));
    bind("btn_change", push(change_));
    bind("btn_ok", push(ok_));
    bind("btn_cancle", push(cancel_));
    bind("cpt_temp_dis_point", label(temperatureCaption_));
    bind("cpt_pres_dis_point", label(pressureCaption_));
    bind("cpt_bit", [this](const QString& t) {
        temperatureUnit_->setText(t);
        pressureUnit_->setText(t);
    });
    bind("cpt_mac_id", label(identifierCaption_));
    bind("cpt_grid_row", label(rowsCaption_));
    bind("cpt_wave_interval", label(waveIntervalCaption_));
    bind("cpt_del_all", [this](const QString& t) { formatGroup_->setTitle(t); });
    bind("btn_del_all", push(format_));
    bind("btn_high_set", push(advanced_));
}

} // namespace pelago
