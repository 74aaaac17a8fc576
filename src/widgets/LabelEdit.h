#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace vrn {

// A caption label joined to a one-line text field. The label sits left of the field, labelWidth
// wide, separated by gap pixels.
class TKVBLabelEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(int labelWidth READ labelWidth WRITE setLabelWidth)
    Q_PROPERTY(int labelHeight READ labelHeight WRITE setLabelHeight)
    Q_PROPERTY(int gap READ gap WRITE setGap)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QChar passwordChar READ passwordChar WRITE setPasswordChar)
public:
    explicit TKVBLabelEdit(const QString& caption = {}, QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);
    QString text() const;
    void setText(const QString& text);
    int labelWidth() const { return m_labelWidth; }
    void setLabelWidth(int width);
    Qt::Alignment labelAlignment() const;
    void setLabelAlignment(Qt::Alignment alignment);
    QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor& color);
    int labelHeight() const { return m_labelHeight; }
    void setLabelHeight(int height);
    int gap() const { return m_gap; }
    void setGap(int gap);
    // Characters are counted as typed; 0 means no limit.
    int maxLength() const;
    void setMaxLength(int length);
    // A null character shows the text as typed; any other hides every character behind it.
    QChar passwordChar() const { return m_passwordChar; }
    void setPasswordChar(QChar c);
    void setReadOnly(bool readOnly);

    QLabel* label() const { return m_label; }
    QLineEdit* edit() const { return m_edit; }

    QSize sizeHint() const override;

signals:
    // Every change of the text, typed or set.
    void changed(const QString& text);
    // A key typed into the field, before the field handles it.
    void keyPressed(int key, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    int m_labelWidth = 120;
    int m_labelHeight = 0;
    int m_gap = 4;
    QColor m_labelColor;
    QChar m_passwordChar;
};

// A field restricted to a fixed count of digits ("999" shapes), such as the three-digit level.
QLineEdit* makeDigitsField(int digits, QWidget* parent);

} // namespace vrn
