#pragma once

#include "shell/app_folder.h"

#include <QString>
#include <QWidget>

namespace pelago {

class ImageButton;

// The model launcher's window: two large image buttons, one per logger model, and an exit button.
// Releasing over a model button starts that model's build of the main program (when it exists) and
// closes the launcher; releasing the exit button closes it wherever the release happens.
class LauncherWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 465;
    static constexpr int kClientHeight = 320;
    static constexpr int kPressedCaptionShift = 8;

    // `appFolder` holds the settings file, the skin pictures and the two main programs (installed:
    // the pictures also in the shared data folder, the programs in the bin folder).
    explicit LauncherWindow(const AppFolder& appFolder, QWidget* parent = nullptr);
    explicit LauncherWindow(const QString& appFolder, QWidget* parent = nullptr)
        : LauncherWindow(AppFolder(appFolder), parent) {}

    // PELAGO_HOME when set; installed, the user's data folder; otherwise the executable's folder.
    static AppFolder defaultAppFolder();

    // model 1 (PelagoA) or 2 (PelagoB).
    ImageButton* modelButton(int model) const;
    ImageButton* exitButton() const { return exit_; }
    // The program a model button starts: "Pelago" in the folder, "PelagoB/Pelago2" below it
    // (installed: pelago and pelago2 in the bin folder).
    QString targetPath(int model) const;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void startModel(int model);

    AppFolder appFolder_;
    ImageButton* first_;
    ImageButton* second_;
    ImageButton* exit_;
};

} // namespace pelago
