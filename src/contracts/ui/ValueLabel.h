#pragma once

#include <QLabel>
#include <QPushButton>

namespace vrn {

// A shown value with a caption: the caption is its accessible name, the value its text and
// accessible description, so screen readers announce both. A value wider than its place ends
// in "…" and shows whole on hover, so a cut birth number is never read as a whole one.
class ValueLabel : public QLabel {
    Q_OBJECT
public:
    ValueLabel(const QString& caption, QWidget* parent = nullptr);
    const QString& value() const { return m_value; }
    void setValue(const QString& value);
    // The widest value the place is meant for: the window's default size makes room for it
    // whatever the current record holds.
    void setReserve(const QString& widest);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showValue();
    QString m_value;
    QString m_reserve;
};

// A shown value that opens its editor or chooser when pressed: a flat button, so the keyboard
// and accessibility tools can press it like any other. Cut like ValueLabel when too wide.
class ValueButton : public QPushButton {
    Q_OBJECT
public:
    ValueButton(const QString& caption, QWidget* parent = nullptr);
    const QString& value() const { return m_value; }
    void setValue(const QString& value);
    // The widest value the place is meant for: the window's default size makes room for it
    // whatever the current record holds.
    void setReserve(const QString& widest);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The value changed, whoever set it.
    void valueChanged(const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showValue();
    QString m_value;
    QString m_reserve;
};

} // namespace vrn
