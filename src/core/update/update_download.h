#pragma once

#include "update_addresses.h"
#include "update_info.h"

#include <QDir>
#include <QList>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace pelago {
class LanguageTable;
}

namespace pelago::update {

// Fetches the program files an info file names into the application folder, all or nothing:
// each file and its detached signature arrive under a temporary name (the name + "bak"), every
// file must verify against the signer, and only then are they moved into place. Entry 00, the new
// main program, goes to "updtrun", which the hand-over starts. Any failure removes the temporaries
// and leaves the installed files as they were; a refused signature is said in the current language.
class UpdateDownload : public QObject {
    Q_OBJECT
  public:
    static constexpr auto kHandOverName = "updtrun";
    static constexpr auto kTemporarySuffix = "bak";

    UpdateDownload(QNetworkAccessManager& network, UpdateAddresses addresses, QString signerKey,
                   const LanguageTable& language, QDir folder, QObject* parent = nullptr);

    void start(const QList<NewFile>& files);
    // The installed name of an entry.
    static QString destinationOf(const NewFile& file);

  signals:
    void fileArrived(int number); // received and verified
    void finished(bool ok, const QString& failure);

  private:
    void fetchNext();
    void fileFetched(bool ok, const QByteArray& body);
    void signatureFetched(bool ok, const QByteArray& body);
    void fail(const QString& failure);
    bool install(QString* failure);
    void removeTemporaries();
    QString temporaryOf(const NewFile& file) const;

    QNetworkAccessManager& network_;
    UpdateAddresses addresses_;
    QString signerKey_;
    QString text(const char* key) const;

    const LanguageTable& language_;
    QDir folder_;
    QList<NewFile> files_;
    qsizetype next_ = 0;
};

} // namespace pelago::update
