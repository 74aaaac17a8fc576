#pragma once

#include <QApplication>

namespace vrn {

class ExceptionHandler;

// The application object: errors that escape an event handler reach the exception dialog
// instead of ending the program.
class VrnApplication : public QApplication {
    Q_OBJECT
public:
    VrnApplication(int& argc, char** argv);

    void setExceptionHandler(ExceptionHandler* handler) { m_handler = handler; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionHandler* m_handler = nullptr;
};

} // namespace vrn
