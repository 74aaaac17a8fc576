#pragma once

#include "base/UiHooks.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class QFrame;

namespace vrn {

// The information window: a borderless panel with a message and a progress bar, shown by
// long operations.
class TFormInfo : public QWidget, public InfoWindow {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    QLabel* IL = nullptr;
    QProgressBar* UK = nullptr;

    bool isVisible() const override { return QWidget::isVisible(); }
    void showMessage(const QString& text) override;
    void setMessage(const QString& text) override;
    void setProgress(int minimum, int maximum, int position) override;
    void resetProgress() override;
    void closeWindow() override { close(); }

protected:
    void showEvent(QShowEvent* event) override;
};

// Puts a top-level window in the middle of the screen it is on.
void centerOnScreen(QWidget* window);

// Fills a borderless window with one raised panel and returns the panel for its contents.
QFrame* makeRaisedPanel(QWidget* window);

} // namespace vrn
