#pragma once

#include <QString>

#include <stdexcept>

namespace vrn {

// An expected failure: a Czech message for the user and the technical detail for Error.log.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}

    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

} // namespace vrn
