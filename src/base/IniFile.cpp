/*
 * Keeps an INI file in memory as sections with their entries, in file order, and rewrites the
 * whole file to save a change. Loading runs from Windows-1250 bytes through parse and decodeValue;
 * saving runs through serialize and encodeValue back to bytes. Reads search only the memory copy.
 * Writes and deletions that alter it end in changed, which saves at once or, while a batch is
 * open, leaves the dirty flag for the end of the outermost batch.
 */
#include "base/IniFile.h"

#include "base/CzechText.h"
#include "base/SafeFile.h"

#include <QFile>

namespace vrn {

namespace {

bool sameName(const QString& a, const QString& b) {
    // The folded copies are built only when the direct comparison finds a difference.
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

IniFile::IniFile(QString path) : IniFile(std::move(path), Options()) {}

IniFile::IniFile(QString path, Options options)
    : m_path(std::move(path)), m_options(std::move(options)) {
    // The result cannot be returned from here; a failed read leaves no sections and its reason in
    // m_error.
    reload();
}

// Only the first call counts the batch down; later calls repeat its result. With two nested
// batches the depth goes from 2 to 1 without saving, then from 1 to 0 with a single save for both.
bool IniFile::Batch::finish() {
    if (m_done)
        return m_ok;
    m_done = true;
    if (--m_ini.m_batchDepth == 0 && m_ini.m_dirty)
        m_ok = m_ini.flush();
    return m_ok;
}

// Empties the memory copy first, so changes not yet saved are lost. A file that does not exist
// counts as an empty one, not as a failure.
bool IniFile::reload() {
    m_sections.clear();
    m_error.clear();
    QFile f(m_path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    parse(fromWindows1250(f.readAll()));
    return true;
}

void IniFile::parse(const QString& text) {
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and comments are not stored, so they are absent from the file after the next
        // save.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            // A section name that appears again continues the earlier section, which keeps names
            // unique in m_sections.
            current = findSection(name);
            if (!current) {
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        // The untrimmed line is split at its first '=', so the value keeps its blanks: "a = b=c"
        // gives the key "a" and the value " b=c". Lines without '=' or before the first section
        // are ignored.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = decodeValue(line.mid(eq + 1), m_options.encodeLineBreaks);
        bool found = false;
        for (Entry& e : current->entries) {
            if (sameName(e.key, key)) {
                // For a repeated key the last value wins, but it stays in the place of the first.
                e.value = value;
                found = true;
                break;
            }
        }
        if (!found)
            current->entries.push_back(Entry{key, value});
    }
}

QString IniFile::serialize() const {
    QString out;
    bool first = true;
    for (const Section& s : m_sections) {
        if (!first)
            out += QStringLiteral("\r\n");
        first = false;
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + encodeValue(e.value, m_options.encodeLineBreaks) +
                   QStringLiteral("\r\n");
    }
    return out;
}

// An entry must fit on one line. With encoding, line breaks become \n and \r, and backslashes are
// doubled so that a typed \n stays distinct from a line break. Without it, breaks become blanks
// and cannot be restored.
QString IniFile::encodeValue(const QString& value, bool encodeLineBreaks) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (encodeLineBreaks) {
            if (c == QLatin1Char('\\'))
                out += QStringLiteral("\\\\");
            else if (c == QLatin1Char('\n'))
                out += QStringLiteral("\\n");
            else if (c == QLatin1Char('\r'))
                out += QStringLiteral("\\r");
            else
                out += c;
        } else if (c == QLatin1Char('\r')) {
            // The CR of a CRLF pair is dropped and its LF gives the blank, so the pair becomes one
            // blank, not two.
            if (i + 1 >= value.size() || value.at(i + 1) != QLatin1Char('\n'))
                out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString IniFile::decodeValue(const QString& text, bool encodeLineBreaks) {
    if (!encodeLineBreaks)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Pairs are consumed from the left, so \\n reads as a backslash and the letter n, not as a
        // line break. An unknown pair such as \t, or a backslash at the end, stays unchanged.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('r')) {
                out += QLatin1Char('\r');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString IniFile::sectionName(const QString& section) const {
    // An empty section name stands for the default section of the options, in reads and writes
    // alike.
    return section.isEmpty() ? m_options.defaultSection : section;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    for (Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(sectionName(section)) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    const Section* s = findSection(sectionName(section));
    if (!s)
        return false;
    for (const Entry& e : s->entries)
        if (sameName(e.key, key))
            return true;
    return false;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Section& s : m_sections)
        out.append(s.name);
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(sectionName(section)))
        for (const Entry& e : s->entries)
            out.append(e.key);
    return out;
}

// The default is returned only when the section or key is missing; a key with an empty value
// returns the empty text.
QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Section* s = findSection(sectionName(section));
    if (!s)
        return def;
    for (const Entry& e : s->entries)
        if (sameName(e.key, key))
            return e.value;
    return def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int v = readString(section, key, QString()).trimmed().toInt(&ok);
    // Empty text, text that is no whole number and numbers outside the range of int all give the
    // default.
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const QString v = readString(section, key, QString()).trimmed().toUpper();
    // Case does not matter, so "ano" is true. Other texts, "1" and "0" included, give the default.
    if (v == QStringLiteral("PRAVDA") || v == QStringLiteral("ANO") || v == QStringLiteral("A"))
        return true;
    if (v == QStringLiteral("NEPRAVDA") || v == QStringLiteral("NE") || v == QStringLiteral("N"))
        return false;
    return def;
}

bool IniFile::changed() {
    m_dirty = true;
    // Inside a batch true means only that the change is noted; whether it was saved is known from
    // finish.
    if (m_batchDepth > 0)
        return true;
    return flush();
}

// A missing section or key is added at the end. The memory copy keeps the new value even when
// false reports that saving failed.
bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString name = sectionName(section);
    Section* s = findSection(name);
    if (!s) {
        m_sections.push_back(Section{name, {}});
        s = &m_sections.back();
    }
    for (Entry& e : s->entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            return changed();
        }
    }
    s->entries.push_back(Entry{key, value});
    return changed();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("PRAVDA") : QStringLiteral("NEPRAVDA"));
}

bool IniFile::eraseSection(const QString& section) {
    const QString name = sectionName(section);
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (sameName(it->name, name)) {
            // Erasing invalidates the iterator, so the loop must end here; names are unique, so no
            // second match remains.
            m_sections.erase(it);
            return changed();
        }
    }
    return true;
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    Section* s = findSection(sectionName(section));
    if (!s)
        return true;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        if (sameName(it->key, key)) {
            s->entries.erase(it);
            return changed();
        }
    }
    // Deleting what is not there succeeds without touching the file.
    return true;
}

bool IniFile::flush() {
    if (!saveFileContents(m_path, toWindows1250(serialize()), &m_error))
        return false;
    m_error.clear();
    // Cleared only after a successful save, so after a failure the end of a later batch tries
    // again.
    m_dirty = false;
    return true;
}

} // namespace vrn
