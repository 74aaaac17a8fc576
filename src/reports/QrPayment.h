#pragma once

#include <QByteArray>
#include <QDate>
#include <QPicture>
#include <QString>

namespace vrn {

// The IBAN of a Czech account written "prefix-number/bank" (the prefix and its dash optional),
// or an empty iban and a Czech reason when the text is not a valid Czech account number.
struct IbanResult {
    QString iban;
    QString error;
    bool ok() const { return !iban.isEmpty(); }
};
IbanResult czechAccountIban(const QString& account);

// What a transfer invoice asks its payer for.
struct QrPaymentData {
    QString iban;
    qint64 amountCents = 0;
    QDate due; // invalid: no due date
    QString invoiceNumber;
    // The invoice data for accounting programs (the SID text); empty: none.
    QString invoiceData;
};

// The variable symbol of an invoice: the digits of its number, the last ten of them (the
// serial at the end is what tells invoices apart); empty when the number holds no digit.
QString variableSymbol(const QString& invoiceNumber);

// A value as the payment format carries it: the separator '*' escaped, control characters
// dropped, at most maxLength characters of the text.
QString spaydValue(const QString& text, int maxLength);
// The payment text, format version 1.0.
QString spaydText(const QrPaymentData& payment);

// The modules of a QR code (error correction M, the bytes as given).
class QrMatrix {
public:
    // Empty when the bytes do not fit into a code.
    static QrMatrix encode(const QByteArray& bytes);
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool dark(int x, int y) const { return m_dark.at(y * m_size + x) != 0; }

private:
    int m_size = 0;
    QByteArray m_dark;
};

// The code as filled squares on white with the four-module quiet zone; one module is `unit`
// picture units, so the picture scales to any size without blurring.
QPicture qrPicture(const QrMatrix& matrix, int unit = 8);

} // namespace vrn
