#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

class LanguageTable;

// The box shown when the program's pictures are missing.
struct MissingPicturesNotice {
    QString caption;
    QString text;
};

// The language's caption and text (their built-in texts when blank), then the folder and every
// missing file, one a line: the user must learn what to put back where.
MissingPicturesNotice missingPicturesNotice(const LanguageTable& language, const QString& folder,
                                            const QStringList& missing);

} // namespace pelago
