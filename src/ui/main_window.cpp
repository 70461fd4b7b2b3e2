/*
 * Assembles the program's main window and keeps its pages, live readings, link session and
 * settings working together. The constructor first makes and wires the objects, then starts the
 * shell and applies the stored settings; a short start-up timer finishes the job once the event
 * loop runs. Captions go through one binder, applied in two lists: the first with the language,
 * the second by the start-up timer. A language change closes the port and runs that same timer
 * again. Closing shuts the session down, puts the frame and the language into the settings and
 * stops the timers.
 */
#include "main_window.h"

#include "clock_confirm_dialog.h"
#include "connection_group.h"
#include "diagnostic_console.h"
#include "download/download_controller.h"
#include "download/download_view.h"
#include "font_scale.h"
#include "header_bar.h"
#include "link/port_list.h"
#include "link/serial_transport.h"
#include "link_view.h"
#include "live/data_display_window.h"
#include "live/live_format.h"
#include "live/live_readings.h"
#include "live/monitor_window.h"
#include "pages/download_page.h"
#include "pages/task_page.h"
#include "pages/view_page.h"
#include "qt_translation.h"
#include "secondary_windows.h"
#include "service/firmware_controller.h"
#include "service/service_controller.h"
#include "service/service_menu.h"
#include "service/update_controller.h"
#include "session/session.h"
#include "shell/missing_pictures_notice.h"
#include "shell/persisted_state.h"
#include "shell/settings_file.h"
#include "shell/skin_files.h"
#include "status_line.h"
#include "task/task_page_binding.h"
#include "task/task_validation.h"
#include "task/task_write_view.h"
#include "view/barometric_chooser.h"
#include "view/view_page_controller.h"
#include "view/wait_dialog.h"
#include "view/water_constant_fields.h"
#include "wave/wave_controller.h"
#include "wave/wave_results_window.h"
#include "widgets/image_button.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QVBoxLayout>

namespace pelago {

namespace {
// All in pixels. The pages start 6 below the header: 86 + 6 = 92. layoutWindow() takes a fixed 204
// off the window height for what lies above and below the pages, so a height changed here must be
// carried over there by hand.
constexpr int kHeaderHeight = 86;
constexpr int kPagesTop = 92;
constexpr int kMargin = 10;
constexpr int kLanguageGroupWidth = 169;
constexpr int kConnectionGroupHeight = 62;
constexpr int kStatusGroupHeight = 40;
constexpr QSize kDesignedSize(1240, 820);
} // namespace

// Only the intervals are set here: create() starts startup and oneSecond, resizeEvent() starts
// layout. The last two repeat until they are stopped.
WindowTimers::WindowTimers() {
    const std::array<std::pair<QTimer*, int>, 3> intervals{
        {{&startup, 10}, {&oneSecond, 1000}, {&layout, 30}}};
    for (auto [timer, ms] : intervals)
        timer->setInterval(ms);
    startup.setSingleShot(true);
}

// closeEvent() stops the timers through this list, so a timer added to the struct belongs here
// too.
std::array<QTimer*, 3> WindowTimers::all() {
    return {&startup, &oneSecond, &layout};
}

// build() hands parts of shell_ to the objects it makes, so the shell is constructed first.
// create() comes last because it applies the loaded settings to the widgets and controllers from
// build().
MainWindow::MainWindow(const BuildProfile& profile, AppFolder folder, const QString& executableName,
                       Transport* transport)
    : shell_(profile, std::move(folder)) {
    build(transport);
    create(executableName);
}

// The views and controllers among the children watch the pages' widgets (some as event filters) and
// hold the session and the shell, which are members and go before the children: so they go first,
// newest first, while everything they refer to still exists.
MainWindow::~MainWindow() {
    // Deleting a child changes children(), so the loop that deletes works on a copy. The QPointers
    // cover a helper that goes down with another one: its entry turns null, and deleting null does
    // nothing. Prepending gives the newest-first order.
    QList<QPointer<QObject>> helpers;
    for (QObject* child : children())
        if (!child->isWidgetType()) helpers.prepend(child);
    for (const QPointer<QObject>& helper : helpers)
        delete helper.data();
}

// The order matters: the session needs the transport, the views need the session, and the
// controllers further down need the views and secondary windows made before them. Settings are not
// loaded yet at this point, so anything that depends on their values is done in create().
void MainWindow::build(Transport* transport) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(shell_.profile().versionText);
    // Kept before any language changes the font; applyLanguage() starts from it each time, so one
    // language's font family does not carry over to the next.
    designedFont_ = font();
    header_ = new HeaderBar(this);
    download_ = new DownloadPage(this);
    view_ = new ViewPage(this);
    task_ = new TaskPage(this);
    // The position is the page number less one, as showPage() counts them. The download page stays
    // visible, which matches the initial currentPage_ of 1.
    pages_ = {download_, view_, task_};
    view_->hide();
    task_->hide();
    connection_ = new ConnectionGroup(this);
    // No title: the list of language names speaks for itself, and the group is only as high as the
    // connection group beside it.
    languageGroup_ = new QGroupBox(this);
    languages_ = new QComboBox(languageGroup_);
    languages_->setObjectName(QStringLiteral("languageList"));
    auto* languageLayout = new QVBoxLayout(languageGroup_);
    languageLayout->setContentsMargins(8, 4, 8, 4);
    languageLayout->addWidget(languages_);
    status_ = new StatusLine(this);
    windows_ = std::make_unique<SecondaryWindows>(this, shell_.profile(), shell_.settings().liveHistory);
    // A transport passed in stays the caller's and must outlive the window. One made here is owned
    // by ownTransport_, which is declared before session_ and therefore destroyed after it.
    if (!transport) {
        ownTransport_ = std::make_unique<SerialTransport>();
        transport = ownTransport_.get();
    }
    session_ = std::make_unique<Session>(shell_.profile(), shell_.settings(), language_, shell_.journal(),
                                         *transport);
    const QString settingsPath = shell_.folder().settingsPath();
    session_->portScan().setPortSource([settingsPath] { return listPorts(settingsPath); });
    linkView_ = new LinkView(*session_, language_, download_, connection_, status_, windows_->clockConfirm,
                             skin_, settingsPath, this);
    new DiagnosticConsole(download_->log(), *session_, shell_.journal(), shell_.settings(), this);
    auto* downloads = new DownloadView(
        *session_, shell_.folder(), shell_.profile(), shell_.settings(), language_, shell_.journal(),
        download_, windows_->downloadProgress, [this](const QString& text) { setStatusMessage(text); }, this);
    connect(downloads, &DownloadView::downloadPageRequested, this, [this] { showPage(1); });
    live_ = new LiveReadings(*session_, shell_.settings(), shell_.settings().liveHistory, this);
    // The readings run while the download page is shown and the file list is not being read.
    live_->setCycleGate([this, downloads] {
        return currentPage_ == 1 && downloads->controller().scan().phase() < FileListScan::kScanning;
    });
    // Every download switches the live display off.
    connect(&downloads->controller(), &DownloadController::liveButtonsInactive, live_,
            [this] { live_->setDisplayOn(false); });
    linkView_->followLive(*live_);
    followLiveInMonitors();
    connect(linkView_, &LinkView::statusMessage, this, &MainWindow::setStatusMessage);
    auto showStatus = [this](const QString& text) { setStatusMessage(text); };
    taskBinding_ = new TaskPageBinding(*task_, *session_, shell_.profile(), language_, showStatus, this);
    taskWrite_ = new TaskWriteView(*task_, *taskBinding_, *session_, language_, shell_.journal(), this, this);
    taskWrite_->setStatus(showStatus);
    taskWrite_->setTaskFileFolder(shell_.folder().rawFolder());
    // Collected anew at each call, so a check sees the connection, file list and clock as they are
    // at that moment and not as they were when the window was built.
    taskWrite_->setCheckContext([this, downloads] {
        TaskCheckContext c;
        c.connected = session_->connection().isConnected();
        c.shareTotal = downloads->controller().list().shareTotal();
        c.lastPage = session_->instrument().lastPage();
        c.softType = shell_.settings().softType;
        c.now = QDateTime::currentDateTime();
        return c;
    });
    // The service functions; their menu button sits on the task page's configuration group.
    auto* service = new ServiceController(*session_, shell_, language_, *windows_, this);
    service->bindCaptions(binder_);
    service->menu()->placeButton(task_->configurationGroup());
    // toInt() gives 0 for an empty field or one that is not a whole number.
    service->setSamplingIntervalSource([this] { return task_->samplingIntervalField()->text().toInt(); });
    connect(service, &ServiceController::getAllRequested, &downloads->controller(),
            &DownloadController::getAll);
    connect(service, &ServiceController::statusMessage, this, &MainWindow::setStatusMessage);
    // A format erases the listed files: the list is read again, and the question names what would be lost.
    service->setNotDownloadedSource(
        [downloads] { return downloads->controller().list().notDownloadedTexts(); });
    connect(&service->memoryFormat(), &MemoryFormat::finished, &downloads->controller(),
            &DownloadController::refresh);
    connect(&service->memoryFormat(), &MemoryFormat::finished, this, &MainWindow::setStatusMessage);
    updates_ = new UpdateController(shell_, language_, QCoreApplication::applicationFilePath(), this);
    // The hooks are matched by position, not by name: ask the user, tell whether the download page
    // is shown, show it, shut the session down, start a program, close the window. The program is
    // started detached, so it goes on after this one ends, with its own folder as working
    // directory.
    updates_->setHooks(
        {[this](const QString& question) {
             return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
         },
         [this] { return currentPage_ == 1; }, [this] { showPage(1); }, [this] { session_->shutDown(); },
         [](const QString& path) { return QProcess::startDetached(path, {}, QFileInfo(path).path()); },
         [this] { close(); }});
    connect(service->menu()->updateAction(), &QAction::triggered, updates_,
            [this, service] { updates_->requestCheck(service->menu()->updateAction()->text()); });
    auto* firmware =
        new FirmwareController(service->menu()->firmwareAction(), *session_, shell_, language_, this);
    connect(firmware, &FirmwareController::downloadPageRequested, this, [this] { showPage(1); });
    // The boot loader owns the line: live readings stop, their buttons go back to black.
    connect(firmware, &FirmwareController::started, live_, [this] { live_->setDisplayOn(false); });
    // The age is reset with the text; otherwise onOneSecond() would go on counting for a message
    // that is already gone.
    connect(linkView_, &LinkView::transientMessageCleared, this, [this] {
        status_->messageField()->clear();
        messageAgeS_ = -1;
    });

    // Binding comes before the first applyLanguage() in create(), which fills the captions of the
    // first list. The functions keep plain pointers to the widgets, so the binder must not be
    // applied once those are gone.
    binder_.bind(QStringLiteral("MAIN"), QStringLiteral("btn_down"),
                 [this](const QString& t) { header_->setPageCaption(1, t); });
    binder_.bind(QStringLiteral("MAIN"), QStringLiteral("btn_data"),
                 [this](const QString& t) { header_->setPageCaption(2, t); });
    binder_.bind(QStringLiteral("MAIN"), QStringLiteral("btn_set"),
                 [this](const QString& t) { header_->setPageCaption(3, t); });
    binder_.bind(QStringLiteral("MAIN"), QStringLiteral("cpt_state"),
                 [this](const QString& t) { status_->caption()->setText(t); });
    connection_->bindCaptions(binder_);
    view_->bindCaptions(binder_);
    task_->bindCaptions(binder_);
    windows_->bindCaptions(binder_);
    windows_->clockConfirm->bindCaptions(binder_);
    viewController_ = new ViewPageController(*view_, *windows_->exportWait, *windows_->dataChart, shell_,
                                             language_, shell_.profile(), this);
    viewController_->bindCaptions(binder_);
    // Comes after the view controller, whose two wave actions it is connected to. The calculation
    // check given to that controller reads waves_ only when it is called.
    waves_ =
        new WaveController(shell_, language_, *view_, *windows_->waveProgress, *windows_->waveResults, this);
    waves_->connectMenu(viewController_->waveRunAction(), viewController_->waveEraseAction());
    waves_->setSerialSource([this] { return session_->instrument().serialText(); });
    viewController_->setCalculationRunning([this] { return waves_->calculating(); });
    // The local list draws the files of the latest download in blue.
    viewController_->setLastDownloadTimeSource(
        [downloads] { return downloads->controller().store().lastDownloadTime(); });

    connect(header_, &HeaderBar::pageRequested, this, &MainWindow::showPage);
    // activated is sent only for a choice made by the user. applyLanguage() can therefore set the
    // current entry without getting back into chooseLanguage().
    connect(languages_, &QComboBox::activated, this,
            [this](int index) { chooseLanguage(languages_->itemText(index)); });
    connect(&timers_.startup, &QTimer::timeout, this, &MainWindow::onStartupTimer);
    connect(&timers_.oneSecond, &QTimer::timeout, this, &MainWindow::onOneSecond);
    // resizeEvent() sets the count back to 0, so the layout runs only after ten undisturbed ticks:
    // 10 x 30 ms = 300 ms.
    connect(&timers_.layout, &QTimer::timeout, this, [this] {
        if (++layoutTicks_ < kLayoutTicks) return;
        timers_.layout.stop();
        layoutWindow();
    });
    connect(&shell_.journal(), &Journal::lineAppended, download_->log(), &QPlainTextEdit::appendPlainText);
    connect(&shell_.journal(), &Journal::cleared, download_->log(), &QPlainTextEdit::clear);
}

// Window creation, in its fixed order. Without the pictures nothing after the check runs and the
// start-up timer ends the program.
void MainWindow::create(const QString& executableName) {
    resize(0, 0);
    if (shell_.startUp(executableName)) {
        // A reference to the shell's own settings, not a copy: what is changed through it
        // elsewhere in the window is seen here as well.
        AppSettings& s = shell_.settings();
        header_->markPage(currentPage_);
        languageLockS_ = kStartLanguageLockS;
        // The designed size and a first layout come before applyWindowRectangle(), so a stored
        // rectangle has the last word. The layout is called directly because the one started by a
        // resize comes only after the 300 ms wait.
        resize(kDesignedSize);
        layoutWindow();
        status_->clearFields();
        applyWindowRectangle();

        skin_ = Skin::load(shell_.folder());
        header_->setSkin(skin_);
        download_->setSkin(skin_);
        view_->setSkin(skin_);
        task_->setSkin(skin_);
        connection_->setSkin(skin_);
        windows_->clockConfirm->setSkin(skin_);
        windows_->waveResults->setSkin(skin_);
        session_->setDiagnosticMode(s.diagnosticMode());
        session_->portScan().setBluetooth(s.bluetooth == 1);

        (new WaterConstantFields(*view_, s, this))->showSettings();
        new BarometricChooser(*view_, s, this);

        // With the automatic search on, port and baud rate are not the user's to choose, so both
        // lists are locked. onStartupTimer() sets them again from the state of the box.
        connection_->automaticBox()->setChecked(s.autoStart == 1);
        connection_->portList()->setEnabled(s.autoStart != 1);
        connection_->baudList()->setEnabled(s.autoStart != 1);
        live_->setDisplayOn(s.autoDisplay == 1);
        view_->showProbeDistance(s.showsProbeDistance());
        // Bound here and not in build() with the others, because disThird decides which caption
        // the third live value gets and is known only after the settings are loaded. It still has
        // to precede applyLanguage(), which fills the captions.
        download_->bindCaptions(binder_, s.disThird, shell_.profile().readsHighSpeedCaptions);
        windows_->liveText->setHeader(liveTextHeader(thirdValueFor(s.disThird)));
        windows_->liveMonitor->nameThirdValue(thirdValueNames(thirdValueFor(s.disThird)));

        // The names must be in the list before applyLanguage() looks up the stored one.
        // scaleFonts() follows because it copies the fonts the widgets have by then, family
        // included, and changes only the size.
        languages_->addItems(shell_.folder().languageNames());
        applyLanguage();
        scaleFonts();
        loadHeaderPicture();
        timers_.oneSecond.start();
    }
    // Started on failure too: onStartupTimer() then shows the notice and closes the window, which
    // needs a running event loop.
    timers_.startup.start();
}

// Centres the designed size first and lets a stored rectangle replace it only if it was loaded and
// still fits the screen. On 1920 x 1080 the centre gives left (1920 - 1240) / 2 = 340 and top 130;
// on a screen 768 high the top would be -26 and is held at 0, so the title bar stays reachable.
void MainWindow::applyWindowRectangle() {
    const AppSettings& s = shell_.settings();
    const QSize screen = this->screen() ? this->screen()->size() : QSize(1920, 1080);
    move((screen.width() - kDesignedSize.width()) / 2,
         qMax(0, (screen.height() - kDesignedSize.height()) / 2));
    if (!s.windowRectLoaded || !storedRectangleFits(s.windowLeft, s.windowTop, screen)) return;
    move(s.windowLeft, s.windowTop); // a window's position is its frame's
    // Without a usable stored size the window keeps the designed one, and only the stored position
    // counts.
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        // The size is the frame's too; the frame's own width is known once the window is shown.
        restoredFrameSize_ = QSize(s.windowWidth, s.windowHeight);
        resize(restoredFrameSize_);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitToRestoredFrame();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitToRestoredFrame();
}

// A window manager adds its frame some time after the window is shown (the window then moves into
// it); until then the frame is as large as the client. The client shrinks by the frame once it is
// known, so that the frame is what was stored. Without a window manager there is never a frame and
// the client keeps the stored size.
void MainWindow::fitToRestoredFrame() {
    // An empty size means there is nothing to restore, or that it has been done. Show, move and
    // resize events all lead here, as any of them can be the first to come with the frame known.
    if (restoredFrameSize_.isEmpty() || !isVisible()) return;
    const QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra.isNull()) return;
    // For example, a stored frame of 1256 x 859 with 16 x 39 taken by the frame leaves a client of
    // 1240 x 820.
    const QSize target = restoredFrameSize_ - frameExtra;
    // Cleared before the resize, because that resize brings resizeEvent() back into this method
    // and the frame would be taken off again.
    restoredFrameSize_ = QSize();
    resize(target);
}

// The last picture that loads wins: mainico.png goes before mainico.jpg, and both before the
// background file from the settings. The separate candidate keeps a file that cannot be read from
// wiping out a picture already found. With none, the header is left as it is.
void MainWindow::loadHeaderPicture() {
    const AppSettings& s = shell_.settings();
    QPixmap picture;
    if (!s.background.isEmpty() && QFileInfo::exists(s.background)) picture.load(s.background);
    for (const char* name : {"mainico.jpg", "mainico.png"}) {
        const QString path = shell_.folder().resource(QString::fromLatin1(name));
        QPixmap candidate;
        if (QFileInfo::exists(path) && candidate.load(path)) picture = candidate;
    }
    if (!picture.isNull()) header_->setPicture(picture);
}

void MainWindow::scaleFonts() {
    // 96 dpi is 100 percent, so dividing by 0.96 gives the scale: 120 dpi makes 125, 144 dpi makes
    // 150.
    const double scalePercent = logicalDpiX() / 0.96;
    const int size = fontSizeForScale(scalePercent);
    header_->setCaptionFontSizes(size);
    for (QWidget* w :
         std::initializer_list<QWidget*>{status_, connection_, languageGroup_, download_->livePanel()}) {
        QFont f = w->font();
        f.setPointSize(size);
        w->setFont(f);
    }
    // The new font size changes how much room the texts take, so both rows are placed again.
    connection_->arrange();
    status_->arrange(width());
}

// Runs once after create() and again after each change of language, so each step has to be right
// for both. The language list is locked here and opened again by the countdown in onOneSecond().
void MainWindow::onStartupTimer() {
    timers_.startup.stop();
    languages_->setEnabled(false);
    if (!shell_.startedUp() || !firstMissingSkinFile(shell_.folder()).isEmpty()) {
        showFailureAndClose();
        return;
    }
    // The second half of the captions; applyLanguage() has filled the first list by now.
    binder_.apply(language_, CaptionBinder::List::Second);
    session_->startPortScan();
    // chooseLanguage() unticked the box to stop the search; the tick is put back once and the
    // reminder cleared, so a later run does not tick it again.
    if (resumeAutomatic_) connection_->automaticBox()->setChecked(true);
    resumeAutomatic_ = false;
    const bool automatic = connection_->automaticBox()->isChecked();
    // The session is switched only if it does not already agree with the box.
    if (automatic != session_->isAutomatic()) session_->setAutomatic(automatic);
    connection_->portList()->setEnabled(!automatic);
    connection_->baudList()->setEnabled(!automatic);
    // The list is filled here for a manual choice of port only.
    if (!automatic) linkView_->fillPortList();
    connection_->baudList()->setCurrentIndex(0);
    emit startUpCompleted();
}

// exec() holds this method until the user has answered, so the window closes only after the notice
// was seen. close() still goes through closeEvent(), which shuts down the session and the shell.
void MainWindow::showFailureAndClose() {
    const MissingPicturesNotice notice =
        missingPicturesNotice(language_, shell_.folder().root(), missingSkinFiles(shell_.folder()));
    QMessageBox box(QMessageBox::Critical, notice.caption, notice.text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("missingPicturesBox"));
    box.exec();
    close();
    QCoreApplication::quit();
}

void MainWindow::onOneSecond() {
    session_->secondElapsed();
    live_->secondElapsed();
    updates_->secondElapsed();
    // Counts down to 0 and stays there, so the list is opened once per lock: a lock of 5 opens it
    // on the fifth tick. At 0 the first test fails and nothing is counted.
    if (languageLockS_ > 0 && --languageLockS_ == 0) languages_->setEnabled(true);
    // The transient status text stays three to four seconds.
    if (messageAgeS_ >= 0 && ++messageAgeS_ >= 4) {
        status_->messageField()->clear();
        messageAgeS_ = -1;
    }
}

// A new text replaces the old one and starts its time afresh, so it is not cut short by the age of
// the message before it.
void MainWindow::setStatusMessage(const QString& text) {
    status_->messageField()->setText(text);
    messageAgeS_ = 0;
}

// Numbers outside 1 to 3 are ignored and the current page stays. Asking for the page already shown
// is not filtered out: its lists or estimate are brought up to date again.
void MainWindow::showPage(int page) {
    if (page < 1 || page > 3) return;
    currentPage_ = page;
    for (int i = 0; i < 3; ++i)
        pages_[i]->setVisible(i + 1 == page);
    // Back on the download page the polling goes on from the step it was at.
    if (page == 1 && session_->connection().isConnected()) session_->resumeExchanges();
    download_->showHighSpeedButton(false);
    if (page == 2) fillLocalFileList();
    if (page == 3) taskBinding_->showEstimate();
    header_->markPage(page);
}

void MainWindow::fillLocalFileList() {
    viewController_->fillLocalFileList();
}

// The list is locked before the names are compared, so even choosing the current language locks it
// for the six ticks.
void MainWindow::chooseLanguage(const QString& name) {
    languageLockS_ = kChangeLanguageLockS;
    languages_->setEnabled(false);
    if (name == shell_.settings().languageName) return;
    session_->closePort();
    // The search stops while the language changes; the start-up timer resumes it.
    resumeAutomatic_ = connection_->automaticBox()->isChecked();
    connection_->automaticBox()->setChecked(false);
    download_->showHighSpeedButton(false);
    shell_.settings().languageName = name;
    applyLanguage();
    // In the new language: the link is closed and the logger's state is no longer known.
    const QString notConnected = language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not"));
    session_->status().setLinkStateText(notConnected);
    session_->status().setConnectionText(
        language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_mac_notlink")));
    session_->instrument().markDisconnected(notConnected);
    taskBinding_->requestEstimate(); // its unit words
    // The rest of the change happens in onStartupTimer(): second caption list, port scan and, if
    // it was on, the automatic search.
    timers_.startup.start();
}

void MainWindow::applyLanguage() {
    AppSettings& s = shell_.settings();
    const AppFolder& folder = shell_.folder();
    // A language without a file falls back to the default. This comes first, because the list
    // entry, the font, the texts and the Qt translation below all go by the name; the corrected
    // name is also what remains in the settings.
    if (folder.languageFile(s.languageName).isEmpty())
        s.languageName = QString::fromLatin1(LanguageTable::kDefaultLanguage);
    const int index = languages_->findText(s.languageName);
    languages_->setCurrentIndex(index >= 0 ? index : 0);
    QFont f = designedFont_;
    if (s.languageName != QLatin1String(LanguageTable::kDefaultLanguage))
        f.setFamily(QStringLiteral("calibri"));
    setFont(f);
    language_.load(folder.languageFile(s.languageName));
    followLanguageInQtTexts(s.languageName);
    if (!language_.loadWarning().isEmpty()) shell_.journal().append(language_.loadWarning());
    setWindowTitle(language_.text(QStringLiteral("MAIN"), QStringLiteral("main_name")) +
                   QStringLiteral("  ") + shell_.profile().versionText);
    binder_.apply(language_, CaptionBinder::List::First);
    // The captions have new lengths now, so the rows that hold them are placed again.
    connection_->arrange();
    status_->arrange(width());
}

// Every resize sets the count to 0 and restarts the timer, so dragging the window's edge brings
// one layout pass at the end and not one per step.
void MainWindow::resizeEvent(QResizeEvent*) {
    fitToRestoredFrame();
    layoutTicks_ = 0;
    timers_.layout.start();
}

// At 1240 x 820 the pages get 1220 x 616 from (10, 92). The row below starts at 92 + 616 + 6 =
// 714, with the connection group 1220 - 169 - 6 = 1045 wide and the language group at 10 + 1045 +
// 6 = 1061. qMax keeps sizes from going negative in a very small window.
void MainWindow::layoutWindow() {
    ++layoutPasses_;
    const int w = width();
    const int h = height();
    header_->setGeometry(0, 0, w, kHeaderHeight);
    const QRect pagesRect(kMargin, kPagesTop, qMax(0, w - 2 * kMargin), qMax(0, h - 204));
    // Hidden pages are sized too, so showPage() only has to switch their visibility.
    for (QWidget* page : pages_)
        page->setGeometry(pagesRect);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 6.
    const int connectionTop = pagesRect.bottom() + 1 + 6;
    const int connectionWidth = qMax(0, pagesRect.width() - kLanguageGroupWidth - 6);
    connection_->setGeometry(kMargin, connectionTop, connectionWidth, kConnectionGroupHeight);
    connection_->arrange();
    languageGroup_->setGeometry(kMargin + connectionWidth + 6, connectionTop, kLanguageGroupWidth,
                                kConnectionGroupHeight);
    status_->setGeometry(kMargin, h - 6 - kStatusGroupHeight, pagesRect.width(), kStatusGroupHeight);
    status_->arrange(w);
}

// The settings are filled in before shell_.shutDown() is called, and the timers are stopped so
// that no further tick reaches the session that was shut down.
void MainWindow::closeEvent(QCloseEvent* event) {
    session_->shutDown();
    AppSettings& s = shell_.settings();
    // The frame, title bar included: the start moves the frame back to where it was.
    const QRect frame = frameGeometry();
    s.windowLeft = frame.left();
    s.windowTop = frame.top();
    s.windowHeight = frame.height();
    s.windowWidth = frame.width();
    // The list is empty when start-up failed; the stored language name is then kept.
    if (!languages_->currentText().isEmpty()) s.languageName = languages_->currentText();
    const QString interval = task_->samplingIntervalField()->text();
    shell_.shutDown(interval.isEmpty() ? 0 : interval.toInt());
    for (QTimer* t : timers_.all())
        t->stop();
    event->accept();
}

// The monitor windows open modally from the live menu and follow every reading.
void MainWindow::followLiveInMonitors() {
    // live_ and windows_ must exist already, so build() calls this after making both.
    DataDisplayWindow* text = windows_->liveText;
    MonitorWindow* curve = windows_->liveMonitor;
    connect(live_, &LiveReadings::textLineComposed, text, &DataDisplayWindow::setNewestLine);
    // The signal serves only as a notice; the four values are read from the live readings' own
    // labels.
    connect(live_, &LiveReadings::fieldsChanged, curve, [this, curve] {
        const MonitorLabels& m = live_->monitorLabels();
        curve->setValues(m.temperature, m.pressure, m.conductivity, m.internalTemperature);
    });
    connect(download_, &DownloadPage::scrollingDisplayRequested, text, [text] {
        // Modality takes effect when a window is shown, so it is set before show().
        text->setModal(true);
        text->show();
    });
    connect(download_, &DownloadPage::curveDisplayRequested, curve, [this, curve] {
        // The series is named at each opening, because the name depends on the instrument's
        // combined reading as well as on the setting, and the instrument may have changed since
        // the last time.
        curve->nameThirdSeries(thirdValueNames(thirdSeriesValue(session_->instrument().combinedReading(),
                                                                thirdValueFor(shell_.settings().disThird))));
        curve->openFor(this);
        curve->setModal(true);
        curve->show();
    });
}

} // namespace pelago
