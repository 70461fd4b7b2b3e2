/*
 * Adds service functions to a log text view by filtering its events, so the view needs no
 * subclass. A double-click with Ctrl opens a time converter, and key chords switch the session's
 * diagnostic mode or send lamp commands. Results and notices go to the journal, which the context
 * menu can clear.
 */
#include "diagnostic_console.h"

#include "common/logger_time.h"
#include "link/command_set.h"
#include "session/session.h"
#include "shell/app_settings.h"
#include "shell/journal.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

namespace pelago {

namespace {
constexpr int kLampRepeatMs = 200;
}

DiagnosticConsole::DiagnosticConsole(QPlainTextEdit* log, Session& session, Journal& journal,
                                     const AppSettings& settings, QObject* parent)
    : QObject(parent), log_(log), session_(session), journal_(journal), settings_(settings) {
    // Both filters are needed: key events reach the text edit itself, mouse events its viewport.
    log_->installEventFilter(this);
    log_->viewport()->installEventFilter(this);
    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(log_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction(QStringLiteral("清空"), &journal_, &Journal::clear);
        menu.exec(log_->mapToGlobal(at));
    });
}

// The length without spaces decides the direction. "2024-05-01 12:30:00" shrinks to 18 characters,
// split again after the first 10; 8 characters are read as hexadecimal seconds, so "0000003C" is
// 60. Other lengths and unreadable values give an empty string, which the caller does not journal.
QString DiagnosticConsole::convertTime(QString answer) {
    answer.remove(u' ');
    if (answer.size() == 18) {
        const QDateTime t = QDateTime::fromString(answer.left(10) + u' ' + answer.right(8),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid()) return {};
        return QStringLiteral("TtH: ") + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("  --  ") +
               QStringLiteral("%1").arg(quint32(secondsSince2000(t)), 8, 16, QLatin1Char('0')).toUpper();
    }
    if (answer.size() == 8) {
        bool ok = false;
        const quint32 seconds = answer.toUInt(&ok, 16);
        if (!ok) return {};
        return QStringLiteral("HtT: ") + answer + QStringLiteral(" -- ") + timeText(qint32(seconds));
    }
    return {};
}

// Hands over both copies in one call, the second timed 200 ms later.
void DiagnosticConsole::sendTwice(const QByteArray& frame) {
    session_.sendFrames({{0, frame}, {kLampRepeatMs, frame}});
}

bool DiagnosticConsole::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        const QString answer =
            QInputDialog::getText(log_, QStringLiteral("Input"), QStringLiteral("Please Input Time:   "));
        const QString line = convertTime(answer);
        if (!line.isEmpty()) journal_.append(line);
        // Consumed even after a cancelled input, so the view does not also select the word under
        // the pointer.
        return true;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool chord = (key->modifiers() & Qt::ControlModifier) && (key->modifiers() & Qt::AltModifier) &&
                       (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (!chord) return false;
    // The weekday runs from 1 for Monday to 7 for Sunday, so the accepted digit can differ from
    // day to day. A digit of 5 matches Key_5, as Qt numbers the digit keys consecutively.
    const QChar digit = settings_.diagnosticDigit(QDate::currentDate().dayOfWeek());
    if (key->key() == Qt::Key_0 + digit.digitValue()) {
        session_.setDiagnosticMode(!session_.diagnosticMode());
        // Reads the mode back from the session, so the line shows the state after the switch.
        journal_.append(session_.diagnosticMode() ? QStringLiteral("switch = 1")
                                                  : QStringLiteral("switch = 0"));
    } else if (key->key() == Qt::Key_C) {
        // Written before the frames are handed over, so it records the request, not an answer from
        // the logger.
        journal_.append(QStringLiteral("Turn on LED Lamp."));
        sendTwice(command::lampOn());
    } else if (key->key() == Qt::Key_V) {
        journal_.append(QStringLiteral("Turn off LED Lamp."));
        sendTwice(command::lampOff());
    }
    // Chord keys are not consumed; the view still gets their release.
    return false;
}

} // namespace pelago
