#pragma once

#include "link/connection_state.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "link/logger_reply_processor.h"
#include "link/polling_cursor.h"
#include "link/recording_task.h"
#include "link/reply_receiver.h"

#include "lang/language_table.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <QDateTime>

// The receiving side of the link wired together as the program wires it, without a port: a test
// sends a command (to set the last command) and feeds chunks.
struct LinkRig {
    explicit LinkRig(const pelago::BuildProfile& buildProfile = pelago::BuildProfile::pelagoB())
        : profile(buildProfile), processor(profile, language, instrument, task, polling, journal),
          receiver(profile, language, link, processor, connection, polling, instrument, task, journal) {
        processor.setClock([this] { return now; });
        processor.setFileScanProbe([this] { return scanReadsHeaders; }, [this] { return scanWaitsForPointer; });
        // A connection in progress: the polling sequence runs, the search is over.
        connection.scanCounter = pelago::ConnectionState::kFound;
        connection.heldPort = QStringLiteral("ttyUSB0");
        polling.step = 2;
    }

    void send(const QByteArray& frame) { link.sendFrame(frame); }
    void receive(const QByteArray& chunk) { receiver.onReceive(chunk); }
    QString sub(const char* key) const { return language.text(QStringLiteral("SUB"), QString::fromLatin1(key)); }

    const pelago::BuildProfile& profile;
    pelago::LanguageTable language;
    pelago::InstrumentState instrument;
    pelago::RecordingTask task;
    pelago::PollingCursor polling;
    pelago::Journal journal;
    pelago::ConnectionState connection;
    pelago::LoggerLink link;
    pelago::LoggerReplyProcessor processor;
    pelago::ReplyReceiver receiver;
    QDateTime now{QDate(2024, 6, 1), QTime(12, 0, 0)};
    bool scanReadsHeaders = false;
    bool scanWaitsForPointer = false;
};
