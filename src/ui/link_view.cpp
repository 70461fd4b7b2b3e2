/*
 * Connects the session's signals to the widgets of the main window, and the widgets' actions back
 * to the session. The constructor makes the permanent connections, while followLive() adds those
 * for the live readings and starts the timer that greys stale values. showInstrument(),
 * showBattery() and showPorts() take no data from the signal that calls them: they read the
 * current state from the session and rewrite their whole group, so it does not matter which change
 * came first. The constructor paints nothing, so the fields keep their first texts until a signal
 * arrives. Session, skin and language table are held by reference and must outlive the view.
 */
#include "link_view.h"

#include "clock_confirm_dialog.h"
#include "common/byte_size_text.h"
#include "connection_group.h"
#include "lang/language_table.h"
#include "link/port_list.h"
#include "live/live_readings.h"
#include "pages/download_page.h"
#include "session/session.h"
#include "skin.h"
#include "status_line.h"
#include "widgets/image_button.h"

#include <QEvent>
#include <QMessageBox>
#include <QPalette>

namespace pelago {

LinkView::LinkView(Session& session, const LanguageTable& language, DownloadPage* page,
                   ConnectionGroup* connection, StatusLine* status, ClockConfirmDialog* clockConfirm,
                   const Skin& skin, const QString& settingsPath, QObject* parent)
    : QObject(parent), session_(session), language_(language), page_(page), connection_(connection),
      status_(status), clockConfirm_(clockConfirm), skin_(skin), settingsPath_(settingsPath) {
    InstrumentState& instrument = session.instrument();
    // One slot serves all six signals because showInstrument() rewrites every field it owns. The
    // list compiles only while the signals share one signature; a signal with other parameters
    // needs its own connect().
    for (auto signal : {&InstrumentState::identityChanged, &InstrumentState::memoryChanged,
                        &InstrumentState::workStateChanged, &InstrumentState::clockChanged,
                        &InstrumentState::maxPressureChanged, &InstrumentState::workCountChanged})
        connect(&instrument, signal, this, &LinkView::showInstrument);
    connect(&instrument, &InstrumentState::batteryChanged, this, &LinkView::showBattery);

    LinkStatus& linkStatus = session.status();
    connect(&linkStatus, &LinkStatus::connectionTextChanged, status_, &StatusLine::setConnectionText);
    connect(&linkStatus, &LinkStatus::linkStateTextChanged, status_, &StatusLine::setLinkStateText);

    // These two connections run from the scan to the list only. A choice the user makes in the
    // list is read later, when the connect button is used or the list is refilled.
    connect(&session.portScan(), &PortScan::portsChanged, this, &LinkView::showPorts);
    connect(&session.portScan(), &PortScan::selectionChanged, connection_->portList(),
            &QComboBox::setCurrentIndex);
    connection_->portList()->installEventFilter(this); // refilled when dropped down

    connect(connection_->automaticBox(), &QCheckBox::toggled, this, [this](bool on) {
        connection_->portList()->setEnabled(!on);
        connection_->baudList()->setEnabled(!on);
        // When the session changes the mode itself, automaticChanged sets the box and this handler
        // runs again; the comparison keeps it from handing the same mode back to the session.
        if (on != session_.isAutomatic()) session_.setAutomatic(on);
    });
    connect(&session, &Session::automaticChanged, connection_->automaticBox(), &QCheckBox::setChecked);
    connect(connection_->connectButton(), &ImageButton::activated, this, [this] {
        session_.connectManual(connection_->portList()->currentText(),
                               connection_->baudList()->currentText());
    });
    connect(connection_->disconnectButton(), &ImageButton::activated, &session, &Session::disconnectLogger);

    connect(&session, &Session::highSpeedButtonHidden, this, [this] { page_->showHighSpeedButton(false); });
    // Empties the file list and its count together, so that the count never speaks of files no
    // longer listed. The instrument fields are left to their own signals.
    connect(&session, &Session::instrumentViewCleared, this, [this] {
        page_->fileList()->clear();
        page_->fileCount()->setText(QStringLiteral("0"));
    });
    connect(&session, &Session::transientMessageCleared, this, &LinkView::transientMessageCleared);

    connect(&session.clockCheck(), &ClockCheck::confirmationRequested, this,
            [this](const QString& line1, const QString& line2) {
                clockConfirm_->setLines(line1, line2);
                // exec() runs a nested event loop, so other signals are still delivered while the
                // question is open. Any result but Accepted is answered as false.
                session_.clockCheck().answer(clockConfirm_->exec() == QDialog::Accepted);
            });
    connect(&session, &Session::lowBatteryWarning, this, [this](const QString& text) {
        QMessageBox::information(page_->window(), QString(), text, QMessageBox::Yes);
    });
    // Double-clicking the clock field sets the logger's clock to the PC's without asking.
    page_->field(DownloadPage::Clock)->installEventFilter(this);
}

// Call this once: a second call would double the connections. The handlers capture the readings by
// reference and the timer keeps using them, so they must live as long as this view.
void LinkView::followLive(LiveReadings& live) {
    // displayChanged reports later changes only, so the present state is copied first.
    page_->showLiveDisplayOn(live.isDisplayOn());
    connect(&live, &LiveReadings::displayChanged, page_, &DownloadPage::showLiveDisplayOn);
    connect(&live, &LiveReadings::fieldsChanged, this, [this, &live] { showLiveFields(live); });
    // Values that stopped coming (a download, a lost logger) fade, so that they are not taken as live.
    staleCheck_.setInterval(kStaleCheckMs);
    // A timer does the check because staleness is the absence of fieldsChanged; no signal would
    // come to trigger it.
    connect(&staleCheck_, &QTimer::timeout, this, [this, &live] { showLiveAge(live); });
    staleCheck_.start();
    connect(page_, &DownloadPage::liveDisplayRequested, this, [this, &live] {
        if (!live.show())
            emit statusMessage(language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_mac_notlink")));
    });
    connect(page_, &DownloadPage::liveStopRequested, &live, &LiveReadings::stop);
    // While the line is lent (the firmware boot loader) nothing may start the live cycle.
    connect(&session_, &Session::lineLentChanged, this, [this, &live](bool lent) {
        // When the line comes back, only the controls are enabled again. The display that was
        // switched off for the loan stays off until someone asks for it.
        page_->setLiveEnabled(!lent);
        if (!lent) return;
        live.setDisplayOn(false);
        emit statusMessage(
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_line_lent")));
    });
    // Both monitor windows show the readings as they come.
    for (auto request : {&DownloadPage::scrollingDisplayRequested, &DownloadPage::curveDisplayRequested})
        connect(page_, request, &live, [&live] { live.setDisplayOn(true); });
}

void LinkView::showLiveFields(const LiveReadings& live) {
    const LiveFields& f = live.fields();
    page_->liveValue(DownloadPage::LiveTemperature)->setText(f.temperature);
    page_->liveValue(DownloadPage::LivePressure)->setText(f.pressure);
    page_->liveValue(DownloadPage::LiveThird)->setText(f.third);
    page_->liveValue(DownloadPage::LiveTurbidity)->setText(f.turbidity);
}

// Each call starts from the panel's own palette, so fresh values regain their normal colour
// without a separate reset. With a check every 500 ms, the change can show up to half a second
// late.
void LinkView::showLiveAge(const LiveReadings& live) {
    // The palette, not a style sheet: a label with a style sheet no longer takes the font the window
    // scales on the live panel.
    QPalette palette = page_->livePanel()->palette();
    if (live.isStale()) palette.setColor(QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
    for (DownloadPage::LiveField v : {DownloadPage::LiveTemperature, DownloadPage::LivePressure,
                                      DownloadPage::LiveThird, DownloadPage::LiveTurbidity})
        page_->liveValue(v)->setPalette(palette);
}

// Only the scan is given the ports here, with the first one selected; the visible list follows
// through portsChanged and showPorts().
void LinkView::fillPortList() {
    session_.portScan().setPorts(listPorts(settingsPath_), 0);
}

void LinkView::showPorts() {
    QComboBox* list = connection_->portList();
    // clear() and addItems() move the current index through passing values. The blocker hides
    // these from listeners and lasts until the function returns, so the final index is set
    // silently too.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(session_.portScan().ports());
    list->setCurrentIndex(session_.portScan().selectedIndex());
    connection_->arrange(); // the list is as wide as its longest port allows
}

void LinkView::showInstrument() {
    const InstrumentState& s = session_.instrument();
    page_->field(DownloadPage::SerialNumber)->setText(s.serialText());
    page_->field(DownloadPage::Model)->setText(s.modelText());
    page_->field(DownloadPage::Hardware)->setText(s.hardwareVersion());
    page_->field(DownloadPage::Firmware)->setText(s.firmwareVersion());
    page_->field(DownloadPage::Memory)->setText(byteSizeText(s.memoryText()));
    // The empty style sheet is needed as well: it takes the red away once the fault is gone.
    page_->field(DownloadPage::Memory)
        ->setStyleSheet(s.memoryFault() ? QStringLiteral("color: red;") : QString());
    page_->field(DownloadPage::Circular)->setText(s.circularText());
    page_->field(DownloadPage::MaxPressure)->setText(s.maxPressureText());
    page_->field(DownloadPage::WorkCount)->setText(s.workCountText());
    page_->field(DownloadPage::Clock)->setText(s.clockText());
    status_->showWorkState(s.workStateText(), workStateColour(s.workState()));
}

// Unknown gives an invalid QColor, which can be told from a real colour with isValid(). Without a
// default label the compiler can warn when a new state is not handled.
QColor LinkView::workStateColour(InstrumentState::WorkState state) {
    switch (state) {
    case InstrumentState::WorkState::Recording:
        return QColor(Qt::green);
    case InstrumentState::WorkState::Waiting:
        return QColor(Qt::yellow);
    case InstrumentState::WorkState::Stopped:
        return QColor(Qt::red);
    case InstrumentState::WorkState::Unknown:
        break;
    }
    return {};
}

void LinkView::showBattery() {
    const InstrumentState& s = session_.instrument();
    // A negative percentage means there is no reading, and both widgets are cleared so that an old
    // charge does not linger. Zero is a real reading and shows as "0%".
    if (s.batteryPercent() < 0) {
        page_->batteryLabel()->clear();
        page_->batteryIcon()->clear();
        return;
    }
    page_->batteryLabel()->setText(QString::number(s.batteryPercent()) + u'%');
    // The picture follows the level kept by the instrument state; no percentage limits are applied
    // here. An unknown level clears the picture but leaves the percentage text.
    switch (s.batteryLevel()) {
    case InstrumentState::BatteryLevel::Full:
        page_->batteryIcon()->setPixmap(skin_.batteryFull);
        break;
    case InstrumentState::BatteryLevel::Half:
        page_->batteryIcon()->setPixmap(skin_.batteryHalf);
        break;
    case InstrumentState::BatteryLevel::Low:
        page_->batteryIcon()->setPixmap(skin_.batteryLow);
        break;
    case InstrumentState::BatteryLevel::Unknown:
        page_->batteryIcon()->clear();
        break;
    }
}

bool LinkView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == connection_->portList() && event->type() == QEvent::MouseButtonPress) {
        // Refill from the system, keeping the selected entry.
        const int selected = connection_->portList()->currentIndex();
        // The index was read beforehand because setting the ports leads to the list being cleared
        // and filled again. The filter runs before the combo box sees the press, so the refill
        // comes ahead of the drop-down.
        session_.portScan().setPorts(listPorts(settingsPath_), selected);
    } else if (watched == page_->field(DownloadPage::Clock) && event->type() == QEvent::MouseButtonDblClick) {
        session_.setLoggerClockNow();
    }
    // False lets the event go on to the widget; returning true for the press would keep the list
    // from dropping down.
    return false;
}

} // namespace pelago
