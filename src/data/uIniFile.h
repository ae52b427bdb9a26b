#pragma once
// A small INI reader/writer for files shared with other programs: sections and keys are matched
// without regard to case, and writing a key keeps every other line of the file as it was
// (comments, order, unknown keys, the file's own spelling of names).
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(QString path);

    const QString& FileName() const { return FPath; }
    bool Exists() const;

    // Reads the current file content; a missing or unreadable file reads as empty.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Writes at once. An existing key is replaced in place (its own spelling kept only for the
    // section; the key is written as given); a new key goes to the end of its section; a new
    // section goes to the end of the file. Throws std::runtime_error when the file can't be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    QStringList readLines() const;
    bool procurar(const QString& section, const QString& key, QString* value) const;
    QString FPath;
    // How the file was last read, so that a rewrite keeps its encoding and line ends.
    mutable bool FAnsi = false;
    mutable bool FCrLf = true;
};
