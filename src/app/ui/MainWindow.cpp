/*
 * Sets up a bare window that carries the program folder as a dynamic property.
 */
#include "app/ui/MainWindow.h"

namespace vrn {

MainWindow::MainWindow(const QString& programDir, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Varnelka zboží..."));
    setProperty("programDir", programDir);
    resize(800, 600);
}

} // namespace vrn
