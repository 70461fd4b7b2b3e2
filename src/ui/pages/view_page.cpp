/*
 * Builds the page for viewing downloaded data: the file list and the water parameters on the left,
 * the table with its buttons on the right. The constructor makes the widgets and the table model
 * and puts page buttons and probe distance in their hidden starting state. bindCaptions then
 * registers the texts, including the column titles, which go to the model and not to the view, and
 * setSkin sets the images. Loading a file, turning pages and reacting to clicks are not handled
 * here; showNavigation and showProbeDistance let a caller adjust what is visible.
 */
#include "view_page.h"

#include "caption_binder.h"
#include "skin.h"
#include "view/table_page_model.h"
#include "widgets/hover_caption.h"
#include "widgets/image_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace pelago {

ViewPage::ViewPage(QWidget* parent) : QWidget(parent) {
    banner_ = new QLabel(this);
    banner_->setFixedSize(548, 109);
    banner_->setScaledContents(true);

    filesGroup_ = new QGroupBox(this);
    auto* filesLayout = new QVBoxLayout(filesGroup_);
    // The file name carries these parts; the captions stand above the list as column titles.
    auto* captions = new QHBoxLayout;
    // The loop variable is a reference to the pointer, so the new label is stored in the array; a
    // plain copy would leave listCaptions_ unset for bindCaptions. Equal stretch gives the
    // captions equal widths.
    for (QLabel*& caption : listCaptions_) {
        caption = new QLabel(filesGroup_);
        captions->addWidget(caption, 1);
    }
    filesLayout->addLayout(captions);
    files_ = new QListWidget(filesGroup_);
    files_->setObjectName(QStringLiteral("localFileList"));
    files_->setMinimumWidth(440); // the whole file name: start time, ID, download time, task name
    filesLayout->addWidget(files_);

    waterGroup_ = new QGroupBox(this);
    auto* water = new QGridLayout(waterGroup_);
    // Creates a caption and an edit in grid row r and stores both through the references. The row
    // number fixes the place, so row 5 may be made after the hand-built row 4.
    auto row = [&](int r, QLabel*& caption, QLineEdit*& edit, const char* name) {
        caption = new QLabel(waterGroup_);
        edit = new QLineEdit(waterGroup_);
        edit->setObjectName(QString::fromLatin1(name));
        water->addWidget(caption, r, 0);
        water->addWidget(edit, r, 1);
    };
    row(0, densityCaption_, density_, "densityField");
    row(1, gravityCaption_, gravity_, "gravityField");
    row(2, correctionCaption_, correction_, "correctionField");
    row(3, probeCaption_, probe_, "probeDistanceField");
    baroCaption_ = new QLabel(waterGroup_);
    baro_ = new QLineEdit(waterGroup_);
    baro_->setObjectName(QStringLiteral("barometricField"));
    // The user cannot type here, so the text changes by code alone. While it is empty, the field
    // shows the placeholder that bindCaptions sets.
    baro_->setReadOnly(true);
    baroChoose_ = new QToolButton(waterGroup_);
    baroChoose_->setObjectName(QStringLiteral("barometricChooseButton"));
    baroChoose_->setText(QStringLiteral("…"));
    baroClear_ = new QToolButton(waterGroup_);
    baroClear_->setObjectName(QStringLiteral("barometricClearButton"));
    baroClear_->setText(QStringLiteral("×"));
    // Edit and two tool buttons share one grid cell, which keeps the buttons out of the column
    // width of the other edits.
    auto* baroRow = new QHBoxLayout;
    baroRow->addWidget(baro_, 1);
    baroRow->addWidget(baroChoose_);
    baroRow->addWidget(baroClear_);
    water->addWidget(baroCaption_, 4, 0);
    water->addLayout(baroRow, 4, 1);
    // The field holds this value even while it is hidden, so its text can be read whether or not
    // the row is shown.
    probe_->setText(QStringLiteral("0.85"));
    // Needs both widgets of the row, so it must follow row(3, ...).
    showProbeDistance(false);
    // The logger keeps local time without a zone: NetCDF times and ISO 8601 times need the offset.
    row(5, utcOffsetCaption_, utcOffset_, "utcOffsetField");
    // A placeholder is a hint and not a value: text() stays empty until something is entered. The
    // field starts disabled, and nothing here enables it.
    utcOffset_->setPlaceholderText(QStringLiteral("+08:00"));
    utcOffset_->setEnabled(false);

    // The model is a child of the page because setModel does not take ownership of it.
    model_ = new TablePageModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("dataTable"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The clicked row is highlighted by the model (olive), not by the view's selection.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // With this policy the table opens no menu itself but emits customContextMenuRequested, to
    // which a listener must respond.
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    // The hidden vertical header still determines the row height: a font 15 pixels high gives rows
    // of 21.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultSectionSize(96);
    // Column widths apply to sections the header already has, so the model must be set before this
    // point.
    table_->setColumnWidth(0, 70);
    table_->setColumnWidth(1, 150);
    lines_ = new QLabel(this);
    lines_->setObjectName(QStringLiteral("linesLabel"));

    previous_ = new ImageButton(this);
    next_ = new ImageButton(this);
    export_ = new ImageButton(this);
    overview_ = new ImageButton(this);
    overview_->setObjectName(QStringLiteral("overviewButton"));
    overview_->setCaption(QStringLiteral("总览"));
    tides_ = new ImageButton(this);
    tides_->setObjectName(QStringLiteral("tidesButton"));
    tides_->setCaption(QStringLiteral("潮汐"));
    auto* buttons = new QHBoxLayout;
    for (ImageButton* b : {previous_, next_, export_, overview_, tides_}) {
        b->setFixedSize(b == export_ ? 170 : 110, 38);
        b->setCaptionPlacement(-1, 2);
        addHoverColouring(b);
        // Hidden page buttons keep their place, so the export button does not move.
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
        b->setSizePolicy(policy);
        buttons->addWidget(b);
    }
    exportNote_ = new QLabel(this);
    exportNote_->setObjectName(QStringLiteral("exportNote"));
    exportNote_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the path can be copied
    // An ignored width hint keeps a long path from widening the window; the label takes what the
    // stretch factor below gives it and cuts off the rest.
    exportNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    buttons->addWidget(exportNote_, 1);
    buttons->addWidget(lines_);
    // Both page buttons start hidden, until a caller knows which pages exist.
    showNavigation(false, false);

    auto* left = new QVBoxLayout;
    left->addWidget(filesGroup_, 1);
    left->addWidget(waterGroup_);
    auto* right = new QVBoxLayout;
    right->addWidget(banner_);
    right->addWidget(table_, 1);
    right->addLayout(buttons);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(left, 1);
    page->addLayout(right, 3);
}

// The callbacks copy the widget pointer, or this, and may run again whenever texts change, so the
// page must outlive their use. The captions set in the constructor for overview_ and tides_ stand
// until their callbacks run.
void ViewPage::bindCaptions(CaptionBinder& binder) {
    const QString main = QStringLiteral("MAIN");
    auto label = [&](QLabel* l, const char* key) {
        binder.bind(main, QString::fromLatin1(key), [l](const QString& t) { l->setText(t); });
    };
    auto button = [&](ImageButton* b, const char* key) {
        binder.bind(main, QString::fromLatin1(key), [b](const QString& t) { b->setCaption(t); });
    };
    binder.bind(main, QStringLiteral("cpt_sec_hard_list"),
                [this](const QString& t) { filesGroup_->setTitle(t); });
    label(listCaptions_[0], "cpt_sec_serial");
    label(listCaptions_[1], "cpt_sec_starttime");
    label(listCaptions_[2], "cpt_sec_sn");
    label(listCaptions_[3], "cpt_sec_downtime");
    label(densityCaption_, "cpt_sec_water");
    label(gravityCaption_, "cpt_sec_g");
    label(correctionCaption_, "cpt_sec_offset");
    label(probeCaption_, "sensor_depth");
    button(previous_, "btn_sec_last_page");
    button(next_, "btn_sec_next_page");
    button(export_, "btn_sec_save_as");
    const QString water = QStringLiteral("WATER");
    binder.bind(water, QStringLiteral("baro"), [this](const QString& t) { baroCaption_->setText(t); });
    // This text appears in the empty barometric field, so it tells what applies when nothing is
    // chosen; it never becomes the field's text.
    binder.bind(water, QStringLiteral("baro_constant"),
                [this](const QString& t) { baro_->setPlaceholderText(t); });
    binder.bind(water, QStringLiteral("baro_choose"),
                [this](const QString& t) { baroChoose_->setToolTip(t); });
    binder.bind(water, QStringLiteral("baro_clear"), [this](const QString& t) { baroClear_->setToolTip(t); });
    binder.bind(water, QStringLiteral("utc_offset"),
                [this](const QString& t) { utcOffsetCaption_->setText(t); });
    binder.bind(water, QStringLiteral("utc_offset_tip"),
                [this](const QString& t) { utcOffset_->setToolTip(t); });
    binder.bind(QStringLiteral("OVERVIEW"), QStringLiteral("caption"),
                [this](const QString& t) { overview_->setCaption(t); });
    binder.bind(QStringLiteral("TIDES"), QStringLiteral("caption"),
                [this](const QString& t) { tides_->setCaption(t); });
    for (int c = 0; c < kLanguageColumns; ++c) {
        // Keys count from 1 and columns from 0: column 0 takes its title from gridst1. The column
        // is captured by value, because c has moved on by the time a later call arrives.
        binder.bind(QStringLiteral("GRID"), QStringLiteral("gridst%1").arg(c + 1),
                    [this, c](const QString& t) { model_->setHeaderTitle(c, t); });
    }
}

// Gives the five buttons the same three looks; the hidden page buttons are included, so they are
// right when shown later.
void ViewPage::setSkin(const Skin& skin) {
    banner_->setPixmap(skin.pageBanner);
    for (ImageButton* b : {previous_, next_, export_, overview_, tides_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonHighlight);
}

// The two flags are independent: (false, true) suits a first page with more to follow, (true,
// true) one in the middle. A hidden button keeps its space through the size policy set in the
// constructor.
void ViewPage::showNavigation(bool previousShown, bool nextShown) {
    previous_->setVisible(previousShown);
    next_->setVisible(nextShown);
}

// Switches caption and edit together so that neither stands alone. Unlike the page buttons, they
// give up their space when hidden, and the text in the field is kept.
void ViewPage::showProbeDistance(bool shown) {
    probeCaption_->setVisible(shown);
    probe_->setVisible(shown);
}

} // namespace pelago
