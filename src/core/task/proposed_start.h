#pragma once

#include <QDateTime>

namespace pelago {

class RecordingTask;
struct BuildProfile;

struct ProposedMoments {
    QDateTime start;
    QDateTime stop; // one day after the start
};

// The start the start-time button proposes: the next whole ten minutes at least two minutes ahead,
// moved earlier by (count - 1) seconds for an averaging mode so the first average ends on the mark;
// a burst task starts one second later, and a wave-length burst a further 88 s (first burst at
// minute x1:29).
ProposedMoments proposeStart(const RecordingTask& task, const QDateTime& now, const BuildProfile& profile);

// Puts the proposed moments into the start and stop pickers (the stop ones whether or not a stop
// is enabled).
void applyProposedStart(RecordingTask& task, const ProposedMoments& moments);

} // namespace pelago
