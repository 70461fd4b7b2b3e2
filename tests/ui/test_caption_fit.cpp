// Every caption of the main window shows whole, in both languages, at the designed size and at the
// smallest size the window is meant for: each visible label, button, check box, group title and list
// is at least as large as its text asks.
#include "app_fixture.h"
#include "main_window.h"
#include "pages/task_page.h"
#include "session/session.h"
#include "shell/build_profile.h"
#include "task/duration_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pelago;

namespace {

// Finds captions that are cut off: the size each visible text widget asks for is compared with the
// size it has, and its place with its parent's rectangle. The test fills the main window with long
// texts, gives it one of two sizes and walks through its pages, then through the work modes.
// Hidden widgets are skipped, so a page or mode has to be shown and its events processed before
// its captions are collected. Misfits are gathered as lines of text and reported together at the
// end, so one failure lists them all.
QString describe(const QWidget* w, const QString& text, QSize need) {
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
             text)
        .arg(need.width())
        .arg(need.height())
        .arg(w->width())
        .arg(w->height());
}

// The size a combo box needs to show its current entry whole.
QSize comboNeed(const QComboBox* combo) {
    // A combo box's own size hint allows for its widest entry, which would report boxes whose
    // current entry fits well. So the style is given the size of the current text alone and adds
    // the frame and the arrow. initFrom() fills only what all widgets share, hence editable is set
    // by hand.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QFontMetrics metrics = combo->fontMetrics();
    const QSize text(metrics.horizontalAdvance(combo->currentText()), metrics.height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo);
}

// The shown captions of `window` that do not fit their widgets.
QStringList clippedCaptions(const QWidget* window) {
    // A widget is reported at most once. Too small comes first: a button that asks for 80x24 and
    // has 70x24 is listed for its width alone. One that is large enough may still stick out of its
    // parent; geometry() is in the parent's coordinates, so it can be held against the parent's
    // rect() directly. Only the immediate parent is looked at.
    QStringList clipped;
    auto check = [&](const QWidget* w, const QString& text, QSize need) {
        if (need.width() > w->width() || need.height() > w->height())
            clipped << describe(w, text, need);
        else if (!w->parentWidget()->rect().contains(w->geometry()))
            clipped << describe(w, text, need) + QStringLiteral(", cut by its parent");
    };
    // The search goes down through all levels. A widget on a hidden page counts as not visible
    // even if it was never hidden itself, so each call sees only the page now shown.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            // A label that shows a picture has no caption to measure.
            if (!label->text().isEmpty() && label->pixmap().isNull())
                check(label, label->text(), label->sizeHint());
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (!button->text().isEmpty()) check(button, button->text(), button->sizeHint());
        } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
            // A group box's size hint includes the preferred size of its contents, and a box
            // squeezed below that can still show its title whole. The minimum hint asks for the
            // title and the least the contents need.
            if (!group->title().isEmpty()) check(group, group->title(), group->minimumSizeHint());
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            if (!combo->currentText().isEmpty()) check(combo, combo->currentText(), comboNeed(combo));
        }
    }
    return clipped;
}

} // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> dir_;

  private slots:
    // Runs before each row. emplace() destroys the previous folder object, which deletes that
    // folder, and makes a new one, so files left by one row's window cannot affect the next.
    void init() {
        dir_.emplace();
        QVERIFY(test::copyAppAssets(dir_->path()));
    }

    void everyCaptionShowsWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("chinese, designed size") << "chinese" << QSize(1240, 820);
        QTest::newRow("english, designed size") << "english" << QSize(1240, 820);
        QTest::newRow("chinese, 1024x700") << "chinese" << QSize(1024, 700);
        QTest::newRow("english, 1024x700") << "english" << QSize(1024, 700);
    }
    void everyCaptionShowsWhole() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        const BuildProfile& profile = BuildProfile::pelagoB();
        MainWindow w(profile, AppFolder(dir_->path()), profile.programName);
        // The language has to be chosen before the texts below are picked, since which text is
        // longest differs between languages.
        w.chooseLanguage(language);
        // The longest texts the status line shows, and a port list as the search fills it.
        const LanguageTable& texts = w.language();
        // Length is counted in characters, not pixels. The first of equally long texts is kept,
        // and keys without a text leave the result empty.
        auto longest = [&](const char* section, QStringList keys) {
            QString text;
            for (const QString& key : keys) {
                const QString candidate = texts.text(QString::fromLatin1(section), key);
                if (candidate.size() > text.size()) text = candidate;
            }
            return text;
        };
        Session& session = w.session();
        session.status().setLinkStateText(
            longest("COMLINK", {"com_link_ok", "com_link_not", "com_link_busy"}));
        session.status().setConnectionText(
            texts.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_find1")) +
            QStringLiteral(" /dev/serial/by-id/usb-logger-if00, ") + // a port named by its adapter
            texts.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_find2")) +
            QStringLiteral(" 115200 bps"));
        session.instrument().setWorkState(
            0x20, texts.text(QStringLiteral("SUB"), QStringLiteral("sub_now_workmode2")) + u' ' +
                      longest("SUB", {"sub_now_work_rec", "sub_now_work_wait", "sub_now_work_stop"}));
        session.portScan().setPorts({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/rfcomm0")}, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The count is taken before the resize and must rise after it; otherwise the captions
        // could be measured in the layout of the old size.
        const int passes = w.layoutPassCount();
        w.resize(size);
        QTRY_VERIFY(w.layoutPassCount() > passes);
        QStringList clipped;
        for (int page = 1; page <= 3; ++page) {
            w.showPage(page);
            QCoreApplication::processEvents(); // the page's layout
            clipped << clippedCaptions(&w);
        }
        // The task page in each work mode, with the longest duration texts and both estimates.
        session.instrument().setFirmwareVersion(QStringLiteral("1.8.0.4"));
        RecordingTask& task = session.task();
        // One second short of a day, 23 h 59 min 59 s, so that hours, minutes and seconds all take
        // part in the duration text.
        const QString longSeconds = QStringLiteral("86399");
        task.interval.recordInterval = task.average.recordInterval = longSeconds;
        task.event = {longSeconds,           longSeconds, QStringLiteral("250"), 1, QStringLiteral("-12.345"),
                      QStringLiteral("25.5")};
        task.threshold = {QStringLiteral("65535"), 0, QStringLiteral("1234.5"), QStringLiteral("250"),
                          longSeconds};
        task.burst = {3, QStringLiteral("65530"), QStringLiteral("86399")};
        task.stopAvailable = task.stopEnabled = true;
        TaskPage* taskPage = w.taskPage();
        taskPage->recordingEstimate()->setText(
            texts.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_can_use_time")) + u' ' +
            durationText(167116800, texts));
        taskPage->batteryEstimate()->setText(
            texts.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_bat_time")) +
            QStringLiteral(" 12500 ") + texts.text(QStringLiteral("BIT"), QStringLiteral("day")) +
            QStringLiteral(" 23 ") + texts.text(QStringLiteral("BIT"), QStringLiteral("hour")));
        // No page is chosen again, so these checks run on page 3, the last one shown. The mode is
        // set first, then both notices are given and the events processed, so that the widgets of
        // the new mode are laid out before they are measured. The report counts from one: workMode
        // 0 appears as "mode 1".
        for (int mode = 0; mode < RecordingTask::kModeCount; ++mode) {
            task.workMode = mode;
            task.notifyChanged();
            task.notifyWorkModeReadBack();
            QCoreApplication::processEvents();
            for (const QString& caption : clippedCaptions(&w))
                clipped << QStringLiteral("mode %1: ").arg(mode + 1) + caption;
        }
        // A widget that stays visible on several pages gives the same line each time, and one is
        // enough. Lines from the mode loop carry their mode number, so a misfit in two modes stays
        // listed twice.
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }
};

QTEST_MAIN(CaptionFitTest)
#include "test_caption_fit.moc"
