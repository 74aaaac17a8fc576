/*
 * Builds the About window and fills it from two sources at different moments. The constructor lays
 * out a version panel and a changes panel in one stack, keeps each value label under its caption,
 * and fills the labels once from currentVersionInfo. The list of changes is instead read anew on
 * each show event, from the path that changeListPath gives for the program directory and file. Two
 * buttons switch the stack's page and a third closes the window.
 */
#include "app/ui/FormAbout.h"

#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vrn {

TFormAbout::TFormAbout(const QString& programDir, const QString& programFilePath, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_programDir(programDir),
      m_programFile(programFilePath) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("O programu...."));
    auto* layout = new QVBoxLayout(this);
    panels = new QStackedWidget(this);
    panelVerze = new QWidget(panels);
    panelVerze->setObjectName(QStringLiteral("panelVerze"));
    panelZmeny = new QWidget(panels);
    panelZmeny->setObjectName(QStringLiteral("panelZmeny"));
    // The stack shows the first page added until a button switches it, so the window opens on the
    // version data. A later show does not reset the choice.
    panels->addWidget(panelVerze);
    panels->addWidget(panelZmeny);
    layout->addWidget(panels, 1);

    auto* form = new QFormLayout(panelVerze);
    const QStringList captions = {
        QStringLiteral("Popis programu:"), QStringLiteral("Název produktu:"),
        QStringLiteral("Verze produktu:"), QStringLiteral("Verze souboru:"),
        QStringLiteral("Interní název:"),  QStringLiteral("Původní název:"),
        QStringLiteral("Autorská práva:"), QStringLiteral("Ochrané známky:"),
        QStringLiteral("Verze systému:"),  QStringLiteral("Komentář:"),
        QStringLiteral("Signatura:"),      QStringLiteral("Stav projektu:"),
        QStringLiteral("Revize programu:")};
    for (const QString& c : captions) {
        auto* value = new QLabel(panelVerze);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        form->addRow(new QLabel(c, panelVerze), value);
        // The caption doubles as the key under which valueLabel finds the label later.
        m_values.append({c, value});
    }
    auto* changes = new QVBoxLayout(panelZmeny);
    lbZmeny = new QListWidget(panelZmeny);
    lbZmeny->setObjectName(QStringLiteral("lbZmeny"));
    changes->addWidget(lbZmeny);

    auto* buttons = new QHBoxLayout;
    tlProgram = new QPushButton(QStringLiteral("O programu..."), this);
    tlProgram->setObjectName(QStringLiteral("tlProgram"));
    tlZmeny = new QPushButton(QStringLiteral("Změny..."), this);
    tlZmeny->setObjectName(QStringLiteral("tlZmeny"));
    tlZavrit = new QPushButton(QStringLiteral("Zavřít"), this);
    tlZavrit->setObjectName(QStringLiteral("tlZavrit"));
    buttons->addWidget(tlProgram);
    buttons->addWidget(tlZmeny);
    buttons->addStretch(1);
    buttons->addWidget(tlZavrit);
    layout->addLayout(buttons);

    connect(tlProgram, &QPushButton::clicked, this,
            [this] { panels->setCurrentWidget(panelVerze); });
    connect(tlZmeny, &QPushButton::clicked, this, [this] { panels->setCurrentWidget(panelZmeny); });
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);

    // Needs m_values complete, as fillVersion looks up its labels there. The resize comes last,
    // when the labels already hold their texts.
    fillVersion(currentVersionInfo());
    resizeToContents(this, QSize(520, 420));
}

// Compares captions exactly, colon and accents included, and returns the first match, or nullptr
// for an unknown caption.
QLabel* TFormAbout::valueLabel(const QString& caption) const {
    for (const auto& v : m_values)
        if (v.first == caption)
            return v.second;
    return nullptr;
}

// Each caption here must match one in the constructor's list letter for letter, because the label
// found is used directly. Changing a caption means changing it in both places.
void TFormAbout::fillVersion(const VersionInfo& v) {
    valueLabel(QStringLiteral("Popis programu:"))->setText(v.fileDescription);
    valueLabel(QStringLiteral("Název produktu:"))->setText(v.productName);
    valueLabel(QStringLiteral("Verze produktu:"))->setText(v.productVersion);
    valueLabel(QStringLiteral("Verze souboru:"))->setText(v.fileVersion);
    valueLabel(QStringLiteral("Interní název:"))->setText(v.internalName);
    valueLabel(QStringLiteral("Původní název:"))->setText(v.originalFileName);
    valueLabel(QStringLiteral("Autorská práva:"))->setText(v.legalCopyright);
    valueLabel(QStringLiteral("Ochrané známky:"))->setText(v.legalTrademarks);
    // The one fixed text among the values; it does not come from v.
    valueLabel(QStringLiteral("Verze systému:"))
        ->setText(QStringLiteral("Windows 95, 98 , Mil, NT"));
    valueLabel(QStringLiteral("Komentář:"))->setText(v.comments);
    valueLabel(QStringLiteral("Signatura:"))->setText(QString::number(v.signature));
    valueLabel(QStringLiteral("Stav projektu:"))->setText(projectState(v));
    valueLabel(QStringLiteral("Revize programu:"))->setText(revisionText(v));
}

// Emptying the list first keeps a second showing from appending the same entries again, and
// rereading picks up a change list altered in between.
void TFormAbout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    lbZmeny->clear();
    lbZmeny->addItems(loadChangeList(changeListPath(m_programDir, m_programFile)));
    centerOnScreen(this);
}

} // namespace vrn
