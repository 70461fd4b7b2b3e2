#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QDialog;
class QListWidgetItem;

namespace pelago {

class AppFolder;
class DownloadController;
class DownloadPage;
class LanguageTable;
class ProgressDialog;
class Session;
struct AppSettings;
struct BuildProfile;
class Journal;

// Shows the download controller on the download page: the file check-list and its count, the get,
// high-speed, refresh and stop buttons, the progress window, and the Yes/No questions.
class DownloadView : public QObject {
    Q_OBJECT
  public:
    DownloadView(Session& session, const AppFolder& folder, const BuildProfile& profile,
                 const AppSettings& settings, const LanguageTable& language, Journal& journal,
                 DownloadPage* page, QDialog* progressWindow, std::function<void(const QString&)> showStatus,
                 QObject* parent = nullptr);
    ~DownloadView() override;

    DownloadController& controller() { return *controller_; }
    ProgressDialog* progress() const { return progress_; }

  signals:
    void downloadPageRequested();

  private:
    void addEntry(int index);
    void showChecks();
    // Files already downloaded are greyed, with a tooltip saying so.
    void showDownloaded();
    void onlyNewToggled(bool on);
    bool ask(const QString& text);

    std::unique_ptr<DownloadController> controller_;
    const LanguageTable& language_;
    DownloadPage* page_;
    ProgressDialog* progress_;
};

} // namespace pelago
