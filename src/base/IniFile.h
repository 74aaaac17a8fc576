#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vrn {

// A small INI file store: [sections] of key=value lines, Windows-1250 bytes on disk.
// Names of sections and keys compare case-insensitively; values keep their leading and
// trailing blanks. Every write goes to disk at once (atomically) unless a Batch is open.
class IniFile {
public:
    struct Options {
        // Section used for values given without one.
        QString defaultSection = QStringLiteral("SETUP");
        // Line breaks inside values are written as \n, \r and backslashes as \\.
        // Off: a line break is written as a blank and backslashes stay as they are,
        // which keeps plain files (paths such as C:\ZALOHA\) readable by hand.
        bool encodeLineBreaks = false;
    };

    explicit IniFile(QString path);
    IniFile(QString path, Options options);

    const QString& path() const { return m_path; }

    // Reads the file again. A missing file is an empty store and not an error;
    // false only when an existing file cannot be read.
    bool reload();

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that does not read as a whole number yields def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // True texts "PRAVDA", "ANO", "A"; false texts "NEPRAVDA", "NE", "N"; anything else def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    // Each returns false when the file could not be written (see errorString()).
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool eraseSection(const QString& section);
    bool deleteKey(const QString& section, const QString& key);

    // Writes the whole store now.
    bool flush();
    QString errorString() const { return m_error; }

    // Holds writes back until it goes out of scope, then flushes once.
    class Batch {
    public:
        explicit Batch(IniFile& ini) : m_ini(ini) { ++m_ini.m_batchDepth; }
        ~Batch() { finish(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now; false when the file could not be written.
        bool finish();

    private:
        IniFile& m_ini;
        bool m_done = false;
        bool m_ok = true;
    };

    static QString encodeValue(const QString& value, bool encodeLineBreaks);
    static QString decodeValue(const QString& text, bool encodeLineBreaks);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    QString sectionName(const QString& section) const;
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    bool changed();
    void parse(const QString& text);
    QString serialize() const;

    QString m_path;
    Options m_options;
    std::vector<Section> m_sections;
    QString m_error;
    int m_batchDepth = 0;
    bool m_dirty = false;
};

} // namespace vrn
