#include "reports/ui/FormOdesliReport.h"

#include "base/Dialogs.h"
#include "base/MailHandover.h"
#include "base/SafeFile.h"
#include "reports/ui/FormNahledSestavy.h"
#include "widgets/FitToTexts.h"
#include "widgets/WindowPlacementUi.h"
#include "widgets/ZobrazeniReportu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kPlacement = QStringLiteral("Odeslat report");
} // namespace

TformOdesliReport::TformOdesliReport(Dialogs& dialogs, IniFile* setup, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_setup(setup),
      m_handover([](const QString& to, const QString& subject, const QString& body,
                    const QStringList& attachments) {
          return handOverMail(to, subject, body, attachments);
      }) {
    setObjectName(QStringLiteral("formOdesliReport"));
    setWindowTitle(QStringLiteral("Odeslání reportu e-mailem..."));
    setAccessibleName(windowTitle());
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label2 = label("Label2", QStringLiteral("Odeslání reportu e-mailem:"));
    Label2->setAlignment(Qt::AlignCenter);
    Label5 = label("Label5", QStringLiteral("E-mail příjemce:"));
    edPrijemcelEmailu_Email = new QLineEdit(this);
    edPrijemcelEmailu_Email->setObjectName(QStringLiteral("edPrijemcelEmailu_Email"));
    Label6 = label("Label6", QStringLiteral("Předmět (nadpis zprávy):"));
    edPredmetEmailu = new QLineEdit(this);
    edPredmetEmailu->setObjectName(QStringLiteral("edPredmetEmailu"));
    Label3 = label("Label3", QStringLiteral("Text zprávy:"));
    edTextZpravy = new QPlainTextEdit(this);
    edTextZpravy->setObjectName(QStringLiteral("edTextZpravy"));
    Label4 =
        label("Label4", QStringLiteral("Údaje je možno zadat později v poštovním programu...."));
    const std::pair<QLabel*, QWidget*> buddies[] = {
        {Label5, edPrijemcelEmailu_Email}, {Label6, edPredmetEmailu}, {Label3, edTextZpravy}};
    for (const auto& [l, w] : buddies) {
        l->setBuddy(w);
        w->setAccessibleName(l->text());
    }
    edPrijemcelEmailu_Email->installEventFilter(this);
    edPredmetEmailu->installEventFilter(this);

    SBPosliZpravu = new QPushButton(QStringLiteral("&Odeslat"), this);
    SBPosliZpravu->setObjectName(QStringLiteral("SBPosliZpravu"));
    SBPosliZpravu->setToolTip(QStringLiteral("Odeslat report..."));
    SBPosliZpravu->setAccessibleName(QStringLiteral("Odeslat"));
    SBZrusSendMail = new QPushButton(QStringLiteral("&Zrušit"), this);
    SBZrusSendMail->setObjectName(QStringLiteral("SBZrusSendMail"));
    SBZrusSendMail->setToolTip(QStringLiteral("Zrušit odeslání reportu e-mailem..."));
    SBZrusSendMail->setAccessibleName(QStringLiteral("Zrušit"));
    connect(SBPosliZpravu, &QPushButton::clicked, this, &TformOdesliReport::SBPosliZpravuClick);
    connect(SBZrusSendMail, &QPushButton::clicked, this, &TformOdesliReport::SBZrusSendMailClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    for (const auto& [l, w] : buddies) {
        layout->addWidget(l);
        layout->addWidget(w);
    }
    layout->addWidget(Label4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SBPosliZpravu);
    buttons->addWidget(SBZrusSendMail);
    layout->addLayout(buttons);
    resizeToContents(this, QSize(420, 320));
}

TformOdesliReport::~TformOdesliReport() = default;

void TformOdesliReport::prepare(TFormNahledSestavy* preview, const QString& subject) {
    m_preview = preview;
    edPredmetEmailu->setText(subject);
    edPrijemcelEmailu_Email->clear();
    edTextZpravy->clear();
}

void TformOdesliReport::SBPosliZpravuClick() {
    QStringList attachments;
    if (m_preview) {
        const QString picture = m_preview->programDir() + QStringLiteral("temp.png");
        // A failed export is reported by the export; the mail then goes with what exists.
        m_preview->RV->ExportImages(picture, true);
        attachments << picture;
        // An invoice goes with its document for the accountant's program.
        if (!m_preview->mailDocumentName().isEmpty()) {
            const QString document = m_preview->programDir() + m_preview->mailDocumentName();
            QString error;
            if (saveFileContents(document, m_preview->mailDocument(), &error))
                attachments << document;
            else
                m_dialogs.error(error);
        }
    }
    const int result = m_handover
                           ? m_handover(edPrijemcelEmailu_Email->text(), edPredmetEmailu->text(),
                                        edTextZpravy->toPlainText(), attachments)
                           : -1;
    if (result == -1) {
        // Closing silently would let the user believe the report went out.
        m_dialogs.error(QStringLiteral("Report nelze odeslat: v systému není poštovní program, "
                                       "kterému by bylo možné zprávu předat."));
    }
    finish(1);
}

void TformOdesliReport::SBZrusSendMailClick() {
    finish(0);
}

void TformOdesliReport::finish(int result) {
    setProperty("modalResult", result);
    hide();
}

void TformOdesliReport::showEvent(QShowEvent* event) {
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kPlacement);
    QWidget::showEvent(event);
}

void TformOdesliReport::hideEvent(QHideEvent* event) {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kPlacement);
    QWidget::hideEvent(event);
}

bool TformOdesliReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edPrijemcelEmailu_Email) {
                edPredmetEmailu->setFocus();
                return true;
            }
            if (watched == edPredmetEmailu) {
                edTextZpravy->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn
