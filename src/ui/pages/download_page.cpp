/*
 * Lays out the download page and turns what the user does on its live panel into signals. The
 * constructor creates the widgets without most of their texts; bindCaptions() registers functions
 * that fill these in whenever a language is applied, and setSkin() supplies the pictures. The two
 * display captions are plain labels that work as buttons through the event filter, which also
 * opens the live menu. The page does not talk to the logger itself: others connect to its signals
 * and widgets and set the colour, the enabled state and the high-speed button from outside.
 */
#include "download_page.h"

#include "caption_binder.h"
#include "skin.h"
#include "widgets/hover_caption.h"
#include "widgets/image_button.h"

#include "live/third_value.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pelago {

namespace {
// The width of 110 is repeated in showHighSpeedButton(), which has to restore it; change both
// together.
ImageButton* actionButton(QWidget* parent, const char* name) {
    auto* b = new ImageButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(110, 38);
    b->setCaptionPlacement(-1, 2);
    addHoverColouring(b);
    return b;
}
} // namespace

// The order inside follows from what the helpers touch: showLiveDisplayOn() needs both display
// captions and showHighSpeedButton() needs its button, so each is called only after these exist.
DownloadPage::DownloadPage(QWidget* parent) : QWidget(parent) {
    banner_ = new QLabel(this);
    banner_->setFixedSize(548, 109);
    banner_->setScaledContents(true);

    liveGroup_ = new QGroupBox(this);
    auto* live = new QGridLayout(liveGroup_);
    // One row per live value, with caption, value and unit side by side. The row number is the
    // index of the live field, which is also what the object names end in, such as liveValue0.
    for (int i = 0; i < LiveFieldCount; ++i) {
        liveCaptions_[i] = new QLabel(liveGroup_);
        liveValues_[i] = new QLabel(liveGroup_);
        liveValues_[i]->setObjectName(QStringLiteral("liveValue%1").arg(i));
        liveValues_[i]->setMinimumWidth(90);
        liveValues_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        liveUnits_[i] = new QLabel(liveGroup_);
        liveUnits_[i]->setObjectName(QStringLiteral("liveUnit%1").arg(i));
        live->addWidget(liveCaptions_[i], i, 0);
        live->addWidget(liveValues_[i], i, 1);
        live->addWidget(liveUnits_[i], i, 2);
    }
    // These units are the same in every language. The third value's unit is missing here because
    // it depends on a setting; bindCaptions() sets it.
    liveUnits_[LiveTemperature]->setText(QStringLiteral("C"));
    liveUnits_[LivePressure]->setText(QStringLiteral("kPa"));
    liveUnits_[LiveTurbidity]->setText(QStringLiteral("FTU"));
    display_ = new QLabel(liveGroup_);
    stopDisplay_ = new QLabel(liveGroup_);
    display_->setObjectName(QStringLiteral("displayCaption"));
    stopDisplay_->setObjectName(QStringLiteral("stopDisplayCaption"));
    // A QLabel has no signal for a click, so the page watches both labels through eventFilter().
    for (QLabel* l : {display_, stopDisplay_}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    live->addWidget(display_, LiveFieldCount, 0);
    live->addWidget(stopDisplay_, LiveFieldCount, 1);
    showLiveDisplayOn(false);
    // The actions have no text until the captions are applied. The page only passes the choice on
    // as a signal; the windows are opened by whoever is connected.
    liveMenu_ = new QMenu(liveGroup_);
    liveMenu_->setObjectName(QStringLiteral("liveMenu"));
    scrollingDisplay_ = liveMenu_->addAction(QString());
    curveDisplay_ = liveMenu_->addAction(QString());
    connect(scrollingDisplay_, &QAction::triggered, this, &DownloadPage::scrollingDisplayRequested);
    connect(curveDisplay_, &QAction::triggered, this, &DownloadPage::curveDisplayRequested);
    // Watching the whole group lets a right-click on its free area open the live menu as well.
    liveGroup_->installEventFilter(this);

    infoGroup_ = new QGroupBox(this);
    auto* info = new QGridLayout(infoGroup_);
    // Fields run down in columns of five, each taking two grid columns for caption and field.
    // Field 7, for example, goes to row 7 % 5 = 2, with its caption in column 2 and the field in
    // column 3.
    for (int f = 0; f < FieldCount; ++f) {
        fieldCaptions_[f] = new QLabel(infoGroup_);
        fields_[f] = new QLineEdit(infoGroup_);
        fields_[f]->setReadOnly(true);
        fields_[f]->setObjectName(QStringLiteral("instrumentField%1").arg(f));
        info->addWidget(fieldCaptions_[f], f % 5, (f / 5) * 2);
        info->addWidget(fields_[f], f % 5, (f / 5) * 2 + 1);
    }
    battery_ = new QLabel(infoGroup_);
    batteryIcon_ = new QLabel(infoGroup_);
    battery_->setObjectName(QStringLiteral("batteryLabel"));
    batteryIcon_->setFixedSize(48, 24);
    batteryIcon_->setScaledContents(true);
    auto* batteryRow = new QHBoxLayout;
    batteryRow->addWidget(batteryIcon_);
    batteryRow->addWidget(battery_, 1);
    // Row 4, columns 2 and 3: the place a field with index 9 would get, so a tenth field needs the
    // battery row moved.
    info->addLayout(batteryRow, 4, 2, 1, 2);

    filesGroup_ = new QGroupBox(this);
    auto* files = new QVBoxLayout(filesGroup_);
    fileList_ = new QListWidget(filesGroup_);
    fileList_->setObjectName(QStringLiteral("loggerFileList"));
    files->addWidget(fileList_, 1);
    auto* countRow = new QHBoxLayout;
    fileCountCaption_ = new QLabel(filesGroup_);
    fileCount_ = new QLabel(QStringLiteral("0"), filesGroup_);
    fileCount_->setObjectName(QStringLiteral("fileCount"));
    countRow->addWidget(fileCountCaption_);
    countRow->addWidget(fileCount_, 1);
    onlyNew_ = new QCheckBox(filesGroup_);
    onlyNew_->setObjectName(QStringLiteral("onlyNewFiles"));
    countRow->addWidget(onlyNew_);
    files->addLayout(countRow);
    auto* buttons = new QHBoxLayout;
    get_ = actionButton(filesGroup_, "getButton");
    highSpeed_ = actionButton(filesGroup_, "highSpeedButton");
    refresh_ = actionButton(filesGroup_, "refreshButton");
    stop_ = actionButton(filesGroup_, "stopButton");
    for (ImageButton* b : {get_, highSpeed_, refresh_, stop_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    files->addLayout(buttons);
    // Hidden until showHighSpeedButton() is called with true.
    showHighSpeedButton(false);

    logGroup_ = new QGroupBox(this);
    auto* logLayout = new QVBoxLayout(logGroup_);
    log_ = new QPlainTextEdit(logGroup_);
    log_->setObjectName(QStringLiteral("informationLog"));
    log_->setReadOnly(true);
    logLayout->addWidget(log_);

    // The top row keeps the height it needs, since only the other two have a stretch: the middle
    // row and the log share what is left 2 to 1. Across the middle, the instrument fields and the
    // file list share 3 to 2.
    auto* top = new QHBoxLayout;
    top->addWidget(banner_);
    top->addWidget(liveGroup_, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(infoGroup_, 3);
    middle->addWidget(filesGroup_, 2);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(top);
    page->addLayout(middle, 2);
    page->addWidget(logGroup_, 1);
}

// The registered functions keep pointers to this page's widgets, so the binder must not be applied
// after the page is deleted. disThird is looked at only now: a later change of that setting leaves
// the third caption and its unit as they are.
void DownloadPage::bindCaptions(CaptionBinder& binder, int disThird, bool readsHighSpeedCaption) {
    const QString main = QStringLiteral("MAIN");
    // The inner functions copy the widget pointer, because they are called long after this method
    // and its local names are gone.
    auto label = [&](QLabel* l, const char* key) {
        binder.bind(main, QString::fromLatin1(key), [l](const QString& t) { l->setText(t); });
    };
    auto group = [&](QGroupBox* g, const char* key) {
        binder.bind(main, QString::fromLatin1(key), [g](const QString& t) { g->setTitle(t); });
    };
    auto button = [&](ImageButton* b, const char* key) {
        binder.bind(main, QString::fromLatin1(key), [b](const QString& t) { b->setCaption(t); });
    };
    group(liveGroup_, "cpt_nowdata");
    label(liveCaptions_[LiveTemperature], "cpt_temperation");
    label(liveCaptions_[LivePressure], "cpt_pressation");
    // The third live value: conductivity, internal temperature or depth.
    const ThirdValue third = thirdValueFor(disThird);
    // The key is chosen once; whatever is neither conductivity nor internal temperature gets the
    // depth caption.
    label(liveCaptions_[LiveThird], third == ThirdValue::Conductivity          ? "cpt_duntucdivity"
                                    : third == ThirdValue::InternalTemperature ? "cpt_intertemp"
                                                                               : "cpt_depth");
    liveUnits_[LiveThird]->setText(QString::fromUtf8(thirdValueUnit(third)));
    // The turbidity has no caption of its own in the language files; the column name serves.
    binder.bind(QStringLiteral("SUB"), QStringLiteral("sub_dis_turbidity"),
                [l = liveCaptions_[LiveTurbidity]](const QString& t) { l->setText(t + u'\uFF1A'); });
    binder.bind(QStringLiteral("MENU"), QStringLiteral("menu_dis_up"),
                [a = scrollingDisplay_](const QString& t) { a->setText(t); });
    binder.bind(QStringLiteral("MENU"), QStringLiteral("menu_dis_right"),
                [a = curveDisplay_](const QString& t) { a->setText(t); });
    label(display_, "btn_display");
    label(stopDisplay_, "btn_stop_dis");
    group(infoGroup_, "cpt_machine_info");
    // Matched by position: the key at index f labels the field at index f, so the order must
    // follow the field enumerators.
    static constexpr std::array<const char*, FieldCount> kFieldKeys{
        "cpt_machine_sn", "cpt_machine_type", "cpt_mac_pcb",    "cpt_firmware", "cpt_rom_size",
        "cpt_rom_type",   "cpt_mac_work",     "cpt_work_times", "cpt_mac_clock"};
    for (int f = 0; f < FieldCount; ++f)
        label(fieldCaptions_[f], kFieldKeys[f]);
    group(filesGroup_, "info_file_list");
    label(fileCountCaption_, "info_file_num");
    binder.bind(main, QStringLiteral("cpt_only_new"), [b = onlyNew_](const QString& t) { b->setText(t); });
    button(get_, "btn_get_file");
    // Without a caption to read, the button gets a fixed text that stays the same in every
    // language.
    if (readsHighSpeedCaption)
        button(highSpeed_, "btn_highspeed_get");
    else
        highSpeed_->setCaption(QStringLiteral("高速获取"));
    button(refresh_, "btn_flush");
    button(stop_, "btn_stop_work");
    group(logGroup_, "cpt_data_infomation");
}

void DownloadPage::setSkin(const Skin& skin) {
    banner_->setPixmap(skin.pageBanner);
    for (ImageButton* b : {get_, highSpeed_, refresh_, stop_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonHighlight);
}

// Red marks a running live display and black a stopped one; both captions take the same colour.
void DownloadPage::showLiveDisplayOn(bool on) {
    const QString style = on ? QStringLiteral("color: red;") : QStringLiteral("color: black;");
    display_->setStyleSheet(style);
    stopDisplay_->setStyleSheet(style);
}

// The stop caption is left out, so a display that is already running can still be stopped while
// the others are disabled.
void DownloadPage::setLiveEnabled(bool enabled) {
    display_->setEnabled(enabled);
    scrollingDisplay_->setEnabled(enabled);
    curveDisplay_->setEnabled(enabled);
}

bool DownloadPage::eventFilter(QObject* watched, QEvent* event) {
    // The two captions act as buttons: on release over them.
    if ((watched == display_ || watched == stopDisplay_) && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QLabel*>(watched);
        // The filter sees events before the label does, even for a disabled label, so the state
        // has to be checked here.
        if (!label->isEnabled()) return false;
        // The label that took the press also gets the release, wherever the pointer is by then.
        // Checking the position lets the user cancel a click by moving off the caption first.
        if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
            return false;
        if (watched == display_)
            emit liveDisplayRequested();
        else
            emit liveStopRequested();
    } else if (watched == liveGroup_ && event->type() == QEvent::ContextMenu) {
        // popup() returns at once and does not wait for a choice; the actions report it later.
        // Returning true ends the handling of the event here.
        liveMenu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DownloadPage::showHighSpeedButton(bool shown) {
    // Hidden by giving it no width, so the row keeps its place.
    highSpeed_->setFixedWidth(shown ? 110 : 0);
    highSpeed_->setVisible(shown);
}

} // namespace pelago
