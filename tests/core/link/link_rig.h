#pragma once

#include "link/connection_state.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "link/logger_reply_processor.h"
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
        : profile(buildProfile), processor(profile, language, instrument, task, journal),
          receiver(profile, language, link, processor, connection, instrument, task, journal) {
        processor.setClock([this] { return now; });
        processor.setReplyUse([this](pelago::ReplyKind) { return use; });
        QObject::connect(&processor, &pelago::LoggerReplyProcessor::replyMatched,
                         [this](pelago::ReplyKind kind, const QByteArray&) { matched << kind; });
        QObject::connect(&receiver, &pelago::ReplyReceiver::replyMatched,
                         [this](pelago::ReplyKind kind, const QByteArray&) { matched << kind; });
        // A connection in progress: the search is over.
        connection.scan = pelago::ScanState::Found;
        connection.heldPort = QStringLiteral("ttyUSB0");
    }

    // The kind of the last typed reply handed to the exchanges (Ignored when none).
    pelago::ReplyKind lastKind() const {
        return matched.isEmpty() ? pelago::ReplyKind::Ignored : matched.last();
    }

    void send(const QByteArray& frame) { link.recordSent(frame); }
    void receive(const QByteArray& chunk) { receiver.onReceive(chunk); }
    QString sub(const char* key) const {
        return language.text(QStringLiteral("SUB"), QString::fromLatin1(key));
    }

    const pelago::BuildProfile& profile;
    pelago::LanguageTable language;
    pelago::InstrumentState instrument;
    pelago::RecordingTask task;
    pelago::Journal journal;
    pelago::ConnectionState connection;
    pelago::LoggerLink link;
    pelago::LoggerReplyProcessor processor;
    pelago::ReplyReceiver receiver;
    QDateTime now{QDate(2024, 6, 1), QTime(12, 0, 0)};
    pelago::ReplyUse use = pelago::ReplyUse::Apply; // what the running exchange allows
    QList<pelago::ReplyKind> matched;
};
