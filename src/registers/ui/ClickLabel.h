#pragma once

#include <QLabel>

namespace vrn {

// A label that acts on a click, and on Space or Enter when it has the focus, so that keyboard
// and screen-reader users reach it too.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text = {}, QWidget* parent = nullptr);
    // Text and background as one, for the marked / not marked states.
    void setColors(const QColor& background, const QColor& text);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vrn
