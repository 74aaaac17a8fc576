/*
 * Translates a user's filter text into an SQL condition with ? placeholders and the list of values
 * to bind. compileFilter checks the length and handles blank text, then a Compiler reads the text
 * once by recursive descent, one token ahead: OR chains hold AND chains, which hold parentheses or
 * comparisons. Each comparison looks its field up in the table definition and converts its literal
 * with parseFieldText, so bound values have the storage form. Values are appended in reading order
 * and the SQL pieces keep that order, which is what pairs each ? with its value.
 */
#include "data/Filter.h"

#include "base/Error.h"
#include "data/Database.h"
#include "data/FieldValue.h"
#include "data/SqlDialect.h"

#include <algorithm>

namespace vrn {

namespace {

// Bounds the recursion of the parser by the parentheses written in the text, redundant ones
// included: 50 nested levels pass and the 51st is refused. kMaxSqlDepth instead limits the levels
// left in the generated SQL.
constexpr int kMaxDepth = 50;
// Parenthesis levels the SQL of a filter may have: the engine's parser has a fixed stack, and
// a level costs it a few entries. Chains of one operator add no level, whatever their length.
constexpr int kMaxSqlDepth = 24;

// A translated (sub)expression: a chain of terms joined by one operator.
struct Expr {
    enum Kind { Term, And, Or } kind = Term;
    QString sql;
    int depth = 0; // parenthesis levels inside sql
};

// Joins the parts with one operator without nesting a level per term: "a OR b OR c", never
// "((a OR b) OR c)"; a part is put in parentheses only when it is a chain of the other operator.
Expr chain(Expr::Kind kind, const QList<Expr>& parts) {
    // A single part passes through with its own kind, so a lone comparison stays a Term and an AND
    // chain seen by orExpr stays an And.
    if (parts.size() == 1)
        return parts.first();
    Expr out;
    out.kind = kind;
    QStringList sql;
    for (const Expr& p : parts) {
        // Source parentheses are gone by now and only come back where the operator changes. "(a OR
        // b) OR c" yields "a OR b OR c" with depth 0, while "(a OR b) AND c" yields "(a OR b) AND
        // c" with depth 1. Dropping the others is sound because AND and OR are associative.
        if (p.kind == Expr::Term || p.kind == kind) {
            sql << p.sql;
            out.depth = std::max(out.depth, p.depth);
        } else {
            sql << QLatin1Char('(') + p.sql + QLatin1Char(')');
            out.depth = std::max(out.depth, p.depth + 1);
        }
    }
    out.sql = sql.join(kind == Expr::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    return out;
}

struct Token {
    enum Kind { End, Ident, Text, Number, Op, LParen, RParen } kind = End;
    QString text;
    int pos = 0; // 1-based position in the filter text
};

// Works for a single run, since the read position and the binds are not reset. It keeps references
// to the text, table and dialect, so these must outlive it.
class Compiler {
public:
    Compiler(const QString& text, const TableDef& table, FilterOptions options,
             const SqlDialect& dialect)
        : m_text(text), m_table(table), m_options(options), m_dialect(dialect) {}

    CompiledFilter run() {
        // Loads the first token; the parsing methods expect m_tok to hold the next unread one and
        // leave it that way.
        advance();
        CompiledFilter out;
        const Expr e = orExpr(0);
        // orExpr stops at the first token it cannot use, so without this test "A = 1 B = 2" would
        // silently lose its second half.
        if (m_tok.kind != Token::End)
            fail(m_tok.pos, QStringLiteral("nečekané „%1“").arg(m_tok.text));
        // Depth 24 is already refused because the wrapping below may add one more level: 23 levels
        // inside plus the outer pair make the 24 allowed.
        if (e.depth >= kMaxSqlDepth)
            fail(1, QStringLiteral("příliš mnoho vnořených závorek střídajících AND a OR "
                                   "(nejvýše %1 úrovní)")
                        .arg(kMaxSqlDepth - 1));
        // In parentheses, as the table joins it to its range with AND.
        out.sql = e.kind == Expr::Term ? e.sql : QLatin1Char('(') + e.sql + QLatin1Char(')');
        out.binds = m_binds;
        return out;
    }

private:
    [[noreturn]] void fail(int pos, const QString& what) const {
        throw Error(QStringLiteral("Chyba ve filtru na pozici %1: %2.").arg(pos).arg(what),
                    m_text.left(200));
    }

    void advance() {
        const int n = static_cast<int>(m_text.size());
        while (m_i < n && m_text[m_i].isSpace())
            ++m_i;
        // The fresh token has kind End, which is what remains when only blanks were left; its
        // position is then one past the text.
        m_tok = Token();
        m_tok.pos = m_i + 1;
        if (m_i >= n)
            return;
        const QChar c = m_text[m_i];
        if (c == QLatin1Char('\'')) {
            QString s;
            ++m_i;
            for (;;) {
                if (m_i >= n)
                    fail(m_tok.pos, QStringLiteral("neuzavřený řetězec v uvozovkách"));
                if (m_text[m_i] == QLatin1Char('\'')) {
                    // Two apostrophes inside a literal stand for one, so 'a''b' gives a'b; a
                    // single one closes the literal.
                    if (m_i + 1 < n && m_text[m_i + 1] == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                s += m_text[m_i++];
            }
            m_tok.kind = Token::Text;
            m_tok.text = s;
            return;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.kind = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
            m_tok.text = c;
            ++m_i;
            return;
        }
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op = c;
            ++m_i;
            if (m_i < n && (m_text[m_i] == QLatin1Char('=') ||
                            (c == QLatin1Char('<') && m_text[m_i] == QLatin1Char('>')))) {
                // A second "=" after "=" is consumed but not added, so "==" means "=". The
                // operator is therefore one of =, <, >, <=, >= and <>, which lets translate put it
                // into the SQL as it is.
                if (c != QLatin1Char('='))
                    op += m_text[m_i++];
            }
            m_tok.kind = Token::Op;
            m_tok.text = op;
            return;
        }
        // A sign starts a number only when a digit follows directly. Digits, commas and points are
        // collected without checking their arrangement, so an unquoted 01.02.2024 is one token;
        // whether it makes sense is decided by the field's type in translate.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_i + 1 < n &&
                            m_text[m_i + 1].isDigit())) {
            QString s = c;
            ++m_i;
            while (m_i < n && (m_text[m_i].isDigit() || m_text[m_i] == QLatin1Char(',') ||
                               m_text[m_i] == QLatin1Char('.')))
                s += m_text[m_i++];
            m_tok.kind = Token::Number;
            m_tok.text = s;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            QString s;
            while (m_i < n && (m_text[m_i].isLetterOrNumber() || m_text[m_i] == QLatin1Char('_')))
                s += m_text[m_i++];
            m_tok.kind = Token::Ident;
            m_tok.text = s;
            return;
        }
        fail(m_tok.pos, QStringLiteral("nečekaný znak „%1“").arg(c));
    }

    // Keywords are recognised by comparing identifiers without regard to case, and a quoted 'OR'
    // is a Text token and never matches.
    bool isKeyword(const char* word) const {
        return m_tok.kind == Token::Ident &&
               m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    Expr orExpr(int depth) {
        QList<Expr> parts{andExpr(depth)};
        while (isKeyword("OR")) {
            advance();
            parts << andExpr(depth);
        }
        return chain(Expr::Or, parts);
    }

    // AND binds tighter than OR because orExpr collects whole AND chains. The depth is handed on
    // unchanged: only a parenthesis in primary raises it, so long chains cost no recursion.
    Expr andExpr(int depth) {
        QList<Expr> parts{primary(depth)};
        while (isKeyword("AND")) {
            advance();
            parts << primary(depth);
        }
        return chain(Expr::And, parts);
    }

    Expr primary(int depth) {
        if (depth > kMaxDepth)
            fail(m_tok.pos, QStringLiteral("příliš mnoho vnořených závorek"));
        if (m_tok.kind == Token::LParen) {
            const int open = m_tok.pos;
            advance();
            Expr inner = orExpr(depth + 1);
            // At the end of the text the error points to the parenthesis left open, otherwise to
            // the token standing where ")" was expected.
            if (m_tok.kind != Token::RParen)
                fail(m_tok.kind == Token::End ? open : m_tok.pos,
                     m_tok.kind == Token::End ? QStringLiteral("neuzavřená závorka")
                                              : QStringLiteral("očekávána „)“"));
            advance();
            // The inner expression is returned bare, with its kind, so chain can decide whether it
            // needs parentheses.
            return inner;
        }
        return comparison();
    }

    Expr comparison() {
        if (m_tok.kind == Token::End)
            fail(m_tok.pos, QStringLiteral("neúplný výraz, očekáváno jméno pole"));
        if (m_tok.kind != Token::Ident || isKeyword("AND") || isKeyword("OR"))
            fail(m_tok.pos, QStringLiteral("očekáváno jméno pole, nalezeno „%1“").arg(m_tok.text));
        const int fieldPos = m_tok.pos;
        const int index = m_table.fieldIndex(m_tok.text);
        if (index < 0)
            fail(fieldPos, QStringLiteral("neznámé pole „%1“").arg(m_tok.text));
        const FieldDef& f = m_table.fields[index];
        // Tested before the operator and value are read, so a secret field is refused whatever
        // follows it.
        if (f.isSecret())
            throw Error(QStringLiteral("Podle hesla nelze filtrovat."), m_text.left(200));
        if (f.calculated)
            fail(fieldPos,
                 QStringLiteral("podle počítaného pole „%1“ nelze filtrovat").arg(f.name));
        advance();
        if (m_tok.kind != Token::Op)
            fail(m_tok.pos, QStringLiteral("očekáván operátor (=, <>, <, >, <=, >=)"));
        const QString op = m_tok.text;
        advance();
        // A copy, because the advance below replaces m_tok while translate still needs the literal
        // and its position.
        const Token lit = m_tok;
        if (lit.kind != Token::Text && lit.kind != Token::Number &&
            !(lit.kind == Token::Ident && (isKeyword("True") || isKeyword("False"))))
            fail(lit.pos, QStringLiteral("očekávána hodnota (text v apostrofech, číslo, True "
                                         "nebo False)"));
        advance();
        Expr e;
        e.sql = translate(f, op, lit);
        // "(a = ? AND a = ? <exact collation>)" carries a level of its own.
        e.depth = e.sql.startsWith(QLatin1Char('(')) ? 1 : 0;
        return e;
    }

    QString translate(const FieldDef& f, const QString& op, const Token& lit) {
        // The column name comes from the table definition, not from the spelling in the filter
        // text.
        const QString col = Database::quoted(f.name);
        const bool ci = m_options & FilterCaseInsensitive;
        if (f.type == FieldType::Boolean) {
            bool value = false;
            if (lit.kind == Token::Ident) {
                value = lit.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            } else {
                try {
                    value = parseFieldText(f, lit.text).toBool();
                } catch (const Error& e) {
                    fail(lit.pos, lowerFirst(e.message()));
                }
            }
            m_binds << (value ? 1 : 0);
            // A NULL counts as False, so "X = False" also finds rows where the column was never
            // filled.
            return QStringLiteral("coalesce(%1, 0) %2 ?").arg(col, op);
        }
        if (lit.kind == Token::Ident)
            fail(lit.pos, QStringLiteral("pole „%1“ nelze porovnat s logickou hodnotou %2")
                              .arg(f.name, lit.text));
        if (f.type == FieldType::String) {
            // An empty literal must stay an empty text: a null one would be bound as NULL.
            QString value = lit.text.isNull() ? QStringLiteral("") : lit.text;
            // Collation texts are put directly behind the ?, so a separating blank has to come
            // from the dialect.
            const QString binary = m_dialect.exactCollation();
            if ((m_options & FilterPrefixWildcard) && value.endsWith(QLatin1Char('*')) &&
                (op == QLatin1String("=") || op == QLatin1String("<>"))) {
                // 'ab*' becomes a test of the first two characters: the binds are 2 and "ab", in
                // the order of their placeholders. A lone '*' compares an empty prefix. With <, >,
                // <= or >= the star stays an ordinary character.
                value.chop(1);
                if (value.isNull())
                    value = QStringLiteral("");
                m_binds << static_cast<int>(value.size()) << value;
                return QStringLiteral("substr(%1, 1, ?) %2 ?%3")
                    .arg(col, op, ci ? m_dialect.czechCollation() : binary);
            }
            if (op == QLatin1String("=") && !ci) {
                // The first test can use the column's index; the second makes it exact.
                m_binds << value << value;
                return QStringLiteral("(%1 = ? AND %1 = ?%2)").arg(col, binary);
            }
            m_binds << value;
            const bool ordering = op != QLatin1String("=") && op != QLatin1String("<>");
            // A collation is named here only for a case-sensitive <>. Ordering and
            // case-insensitive tests name none and leave the choice to the database.
            return QStringLiteral("%1 %2 ?%3").arg(col, op, ci || ordering ? QString() : binary);
        }
        QVariant value;
        try {
            value = parseFieldText(f, lit.text);
        } catch (const Error& e) {
            // The message from parseFieldText knows the field but not the place, so it is raised
            // again with the literal's position.
            fail(lit.pos, lowerFirst(e.message()));
        }
        // An empty literal such as '' parses to an empty value. Bound as NULL it would make the
        // comparison match no row, so it is reported instead.
        if (!value.isValid())
            fail(lit.pos, QStringLiteral("chybí hodnota pro pole „%1“").arg(f.name));
        // The bind is in storage form: for a Currency field the literal 12,50 is bound as 125000.
        m_binds << value;
        return QStringLiteral("%1 %2 ?").arg(col, op);
    }

    // A message of its own made the tail of a sentence: no full stop, and a lower-case start
    // unless the first word is an abbreviation ("DPH").
    static QString lowerFirst(QString s) {
        // fail adds its own full stop. "Hodnota 70000 je mimo rasah pole ..." thus continues the
        // sentence as "hodnota 70000 ...".
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s.size() > 1 && s[0].isUpper() && !s[1].isUpper())
            s[0] = s[0].toLower();
        return s;
    }

    const QString& m_text;
    const TableDef& m_table;
    FilterOptions m_options;
    const SqlDialect& m_dialect;
    // Index of the first character after the current token.
    int m_i = 0;
    Token m_tok;
    QVariantList m_binds;
};

} // namespace

CompiledFilter compileFilter(const QString& text, const TableDef& table, FilterOptions options,
                             const SqlDialect& dialect) {
    // Measured on the raw text, blanks included, before any parsing starts.
    if (text.size() > kMaxFilterLength)
        throw Error(QStringLiteral("Výraz filtru je příliš dlouhý (%1 znaků, nejvýše %2).")
                        .arg(text.size())
                        .arg(kMaxFilterLength));
    // A blank filter is no error; it gives a result with no condition and no binds.
    if (text.trimmed().isEmpty())
        return {};
    return Compiler(text, table, options, dialect).run();
}

} // namespace vrn
