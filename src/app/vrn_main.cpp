#include "app/ui/MainWindow.h"
#include "data/ProgramDir.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnelka průmyslového zboží"));
    const QString dir = vrn::resolveProgramDir(QCoreApplication::applicationDirPath());
    vrn::MainWindow window(dir);
    window.show();
    return QApplication::exec();
}
