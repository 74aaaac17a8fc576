#pragma once

#include "data/Table.h"
#include "widgets/RecordTools.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace vrn {

// Record tools answering from a script, in order: a call nobody expected, or a different one,
// is a problem; so is an answer left unused. An answer may run a step first (moving a table
// as the user would in the real window).
class ScriptedRecordTools final : public RecordTools {
public:
    struct Step {
        QString call; // "filter", "search", "date", "code", "field"
        std::optional<QString> answer;
        std::function<void()> action;
    };

    ScriptedRecordTools& expect(const QString& call, std::optional<QString> answer = {},
                                std::function<void()> action = {}) {
        m_script.push_back({call, std::move(answer), std::move(action)});
        return *this;
    }

    void filterTable(Table&) override { take(QStringLiteral("filter"), {}); }
    void searchTable(Table&) override { take(QStringLiteral("search"), {}); }
    std::optional<QDate> pickDate(const QDate& current) override {
        const auto a = take(QStringLiteral("date"), current.toString(QStringLiteral("dd.MM.yyyy")));
        if (!a)
            return std::nullopt;
        return QDate::fromString(*a, QStringLiteral("dd.MM.yyyy"));
    }
    std::optional<QString> chooseCode(const QString& current) override {
        return take(QStringLiteral("code"), current);
    }
    std::optional<QString> chooseField(const QString& current) override {
        return take(QStringLiteral("field"), current);
    }

    // What each call was given, in order.
    const QStringList& given() const { return m_given; }
    QStringList problems() const {
        QStringList out = m_problems;
        for (const Step& s : m_script)
            out << QStringLiteral("unused: ") + s.call;
        return out;
    }

private:
    std::optional<QString> take(const QString& call, const QString& given) {
        m_given << call + QLatin1Char(' ') + given;
        if (m_script.empty() || m_script.front().call != call) {
            m_problems << QStringLiteral("unexpected: ") + call;
            return std::nullopt;
        }
        Step s = m_script.front();
        m_script.pop_front();
        if (s.action)
            s.action();
        return s.answer;
    }

    std::deque<Step> m_script;
    QStringList m_given;
    QStringList m_problems;
};

} // namespace vrn
