#pragma once

#include <QMainWindow>

namespace vrn {

// Placeholder main window until the shell is built.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QString& programDir, QWidget* parent = nullptr);
};

} // namespace vrn
