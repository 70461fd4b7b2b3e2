#pragma once

#include "service/conductivity_setup.h"
#include "service/memory_format.h"
#include "service/setup_readings.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace pelago {

class AppShell;
class CaptionBinder;
class ConductivityWindow;
class FormatProgressWindow;
class LanguageTable;
class SecondaryWindows;
class ServiceMenu;
class Session;
class SystemSetupWindow;

// The service functions on the main window: the service menu and its entries, the service prompt,
// the system setup window with its offset calibration and format, the conductivity window and the
// format progress window.
class ServiceController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSetupSecondMs = 1000;

    // The boxes the controller shows; tests put their own answers in.
    struct Dialogs {
        // The service prompt: the text typed, or nothing when cancelled.
        std::function<std::optional<QString>(const QString& prompt)> askCode;
        // A Yes/No question; true for Yes.
        std::function<bool(const QString& text)> ask;
        // A message with an OK button.
        std::function<void(const QString& text)> tell;
        // A task file to load; empty when none is chosen.
        std::function<QString(const QString& folder)> chooseTaskFile;
    };

    // The message boxes shown on `owner` when no test puts its own answers in.
    static Dialogs boxesOn(QWidget* owner);

    ServiceController(Session& session, AppShell& shell, const LanguageTable& language,
                      SecondaryWindows& windows, QWidget* owner);
    ~ServiceController() override;

    void bindCaptions(CaptionBinder& binder);
    void setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The task page's sampling interval, saved with the persisted state.
    void setSamplingIntervalSource(std::function<qint32()> source) { samplingInterval_ = std::move(source); }
    // The logger's listed files that were never downloaded, named by the format question.
    void setNotDownloadedSource(std::function<QStringList()> source) { notDownloaded_ = std::move(source); }

    ServiceMenu* menu() const { return menu_; }
    SystemSetupWindow* setupWindow() const { return setup_; }
    ConductivityWindow* conductivityWindow() const { return conductivity_; }
    FormatProgressWindow* formatWindow() const { return formatWindow_; }
    SetupReadings& readings() { return readings_; }
    MemoryFormat& memoryFormat() { return format_; }
    ConductivitySetup& conductivitySetup() { return conductivitySetup_; }
    QTimer& setupSecond() { return second_; }

    // The menu's entries.
    void openSetup();
    void showAbout();
    void loadTask();
    // The setup window's one-second duty.
    void setupSecondElapsed();

  signals:
    void getAllRequested();
    void statusMessage(const QString& text);

  private:
    void showSetup();
    void acceptSetup();
    void changeOffsets();
    void resetOffsets();
    void startFormat();
    void openAdvanced();
    bool promptAccepted();
    QString text(const char* section, const char* key) const;

    Session& session_;
    AppShell& shell_;
    const LanguageTable& language_;
    QWidget* owner_;
    Dialogs dialogs_;
    std::function<QStringList()> notDownloaded_;
    std::function<qint32()> samplingInterval_ = [] { return 0; };
    ServiceMenu* menu_;
    SystemSetupWindow* setup_;
    ConductivityWindow* conductivity_;
    FormatProgressWindow* formatWindow_;
    SetupReadings readings_;
    MemoryFormat format_;
    ConductivitySetup conductivitySetup_;
    QTimer second_;
};

} // namespace pelago
