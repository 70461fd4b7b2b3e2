#pragma once

#include <QString>
#include <QUrl>

namespace pelago::update {

// Where the update server keeps a build's files: base + "/media/KV520/" + program name + "/".
class UpdateAddresses {
  public:
    UpdateAddresses(QString base, QString programName);

    bool configured() const { return !base_.isEmpty(); }
    QUrl infoFile() const;
    // A program file is published under its base name (up to the first ".") + ".zip".
    QUrl programFile(const QString& fileName) const;
    // The detached signature beside a file on the server.
    static QUrl signatureOf(const QUrl& file);

  private:
    QString folder() const;

    QString base_;
    QString programName_;
};

// The name up to the first ".".
QString baseNameOf(const QString& fileName);

} // namespace pelago::update
