#pragma once

#include "data/Clock.h"
#include "data/DataModule.h"
#include "data/Dialogs.h"
#include "data/UiHooks.h"

#include <QTextStream>

#include <memory>

namespace vrnctl {

// Messages go to standard error; every question is answered with No, so nothing waits for a
// person.
class StderrDialogs final : public vrn::Dialogs {
public:
    explicit StderrDialogs(QTextStream& err) : m_err(err) {}
    vrn::Button message(vrn::MessageKind, const QString& text, vrn::Buttons buttons,
                        const QString&) override {
        m_err << text << '\n';
        m_err.flush();
        if (buttons & vrn::No)
            return vrn::No;
        if (buttons & vrn::Cancel)
            return vrn::Cancel;
        return vrn::Ok;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
    int showModal(QObject*) override { return 0; }
    bool printDialog(QPrinter*, bool) override { return false; }

private:
    QTextStream& m_err;
};

// The data module of a program directory, opened without a window.
struct Session {
    explicit Session(const QString& dir, QTextStream& err);
    bool ok() const { return dm && !dm->ConnectFailed; }

    StderrDialogs dialogs;
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::SystemClock clock;
    std::unique_ptr<vrn::TDM> dm;
};

// "DIR" given on the command line as a program directory path ending in '/'.
QString programDirArg(const QString& arg);

} // namespace vrnctl
