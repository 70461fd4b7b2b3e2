#pragma once

#include "wave/wave_job.h"

#include <QObject>

#include <functional>

class QAction;
class QWidget;

namespace pelago {

class AppShell;
class LanguageTable;
class ViewPage;
class WaveProgressDialog;
class WaveResultsWindow;

// The wave menu of the data table: "计算/显示波参数" checks the request, shows existing results or
// starts the calculator behind the progress window and then shows its results; "清除上次波浪参数"
// sets the chosen file's results aside.
class WaveController : public QObject {
    Q_OBJECT
  public:
    WaveController(AppShell& shell, const LanguageTable& language, ViewPage& page,
                   WaveProgressDialog& progress, WaveResultsWindow& results, QWidget* dialogParent);
    WaveController(AppShell& shell, const LanguageTable& language, ViewPage& page,
                   WaveProgressDialog& progress, WaveResultsWindow& results, WaveJob::Calculator calculator,
                   QWidget* dialogParent);

    // The two commands of the wave menu.
    void connectMenu(QAction* computeOrShow, QAction* setAside);
    // The instrument serial number shown on the download page (PelagoA: "094" loggers).
    void setSerialSource(std::function<QString()> serial) { serial_ = std::move(serial); }
    // Message boxes (tests replace them).
    void setMessageSink(std::function<void(const QString&)> show) { showMessage_ = std::move(show); }

    void computeOrShow();
    void setAsideResults();

    // A calculation runs: opening another local file is refused meanwhile.
    bool calculating() const { return job_.calculating(); }
    WaveJob& job() { return job_; }

  private:
    QString chosenItem() const;
    WaveHandOver::Parameters parameters() const;
    void report(const QString& message);

    AppShell& shell_;
    ViewPage& page_;
    WaveProgressDialog& progress_;
    WaveResultsWindow& results_;
    WaveJob job_;
    std::function<QString()> serial_;
    std::function<void(const QString&)> showMessage_;
};

} // namespace pelago
