/*
 * Paints a frameless start-up plate and shows the current step's text on it. The constructor
 * builds the label, shows and centres the window and blocks for the first second; after that each
 * setStep call replaces the text and records it, so steps() gives the texts in order.
 */
#include "app/ui/SplashForm.h"

#include "base/Clock.h"
#include "base/UiHooks.h"
#include "widgets/FormInfo.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vrn {

TSplashForm::TSplashForm(Clock& clock, EventPump& pump, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(440, 260);
    InfoLabel = new QLabel(QStringLiteral("-"), this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setAlignment(Qt::AlignCenter);
    QFont f = InfoLabel->font();
    f.setBold(true);
    InfoLabel->setFont(f);
    // With the fixed size of 440 by 260 set above, the label starts at y 220 and ends 16 pixels
    // above the lower edge.
    InfoLabel->setGeometry(16, height() - 40, width() - 32, 24);
    show();
    centerOnScreen(this);
    // Pending events run before the sleep, or the window could stay unpainted for that second.
    pump.processEvents();
    clock.sleep(1000);
}

void TSplashForm::setStep(const QString& text) {
    m_steps.append(text);
    InfoLabel->setText(text);
    // repaint does not wait for the event loop as update would.
    InfoLabel->repaint();
}

void TSplashForm::paintEvent(QPaintEvent*) {
    // The picture: a rounded plate with the program's name; the corners stay transparent.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    // The inset of 1 leaves room for the outer half of the 2 pixel pen.
    plate.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(219, 224, 232));
    g.setColorAt(1, QColor(143, 158, 184));
    p.fillPath(plate, g);
    p.setPen(QPen(QColor(90, 104, 130), 2));
    p.drawPath(plate);
    QFont big(QStringLiteral("Arial"), 30, QFont::Bold);
    p.setFont(big);
    p.setPen(QColor(40, 52, 80));
    p.drawText(QRect(0, 40, width(), 60), Qt::AlignCenter, QStringLiteral("VRN"));
    QFont small(QStringLiteral("Arial"), 13);
    p.setFont(small);
    p.drawText(QRect(0, 105, width(), 40), Qt::AlignCenter,
               QStringLiteral("Varnelka průmyslového zboží"));
}

} // namespace vrn
