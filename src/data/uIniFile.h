#pragma once
// A small INI reader/writer for files shared with other programs: sections and keys are matched
// without regard to case, and writing a key keeps every other line of the file byte for byte
// (comments, order, unknown keys, the file's own spelling of names, its line ends).
// The file keeps the encoding it has: UTF-8 when it starts with a byte-order mark (kept), and
// otherwise Windows-1252, the ANSI code page of the Windows programs that share it; a new file is
// Windows-1252 with CR LF line ends.
#include <QByteArray>
#include <QList>
#include <QString>

class TIniFile {
public:
    // Reads and parses the file once; a missing or unreadable file reads as empty.
    explicit TIniFile(QString path);

    const QString& FileName() const { return FPath; }
    bool Exists() const;

    // Answer from the file as it was read (and as this object has written it since).
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Throws std::runtime_error with a message for the user when the text can't be written as a
    // value: a line break (it would start a line of its own, a key or a section) or a character
    // the file's encoding can't hold. Nothing is written.
    void VerificarValor(const QString& value) const;

    // Writes at once. An existing key is replaced in place (its own spelling kept only for the
    // section; the key is written as given); a new key goes to the end of its section; a new
    // section goes to the end of the file. Throws std::runtime_error, writing nothing, when the
    // value is refused (VerificarValor) or the file can't be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    struct TLinha {
        QString Texto;
        QByteArray Bruto;  // the line's bytes as read, written back unchanged
        QByteArray Fim;    // "\r\n", "\n" or nothing (a last line without an end)
    };
    void ler();
    bool procurar(const QString& section, const QString& key, QString* value) const;
    QByteArray codificar(const QString& texto) const;
    void gravar(const QList<TLinha>& linhas) const;

    QString FPath;
    QList<TLinha> FLinhas;
    bool FUtf8 = false;  // UTF-8 with a byte-order mark; otherwise Windows-1252
    QByteArray FFimPadrao = "\r\n";
};
