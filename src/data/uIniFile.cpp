/*
 * Holds an INI file as a list of lines, each with decoded text for searching and raw bytes for
 * writing back. The constructor parses the file once through ler(), the read methods search those
 * lines through procurar(), and WriteString edits a copy of the list, has gravar() replace the
 * file and only then adopts the copy. FUtf8 and FFimPadrao, settled while parsing, decide how new
 * text is encoded and how new lines end. Searches look at Texto while saving writes Bruto, so an
 * edit of a line must change both.
 */
#include "uIniFile.h"

#include "uCp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {
const QByteArray Bom("\xEF\xBB\xBF");

bool sectionHeader(const QString& line, QString* name)
{
    // Blanks around the name don't count: "[ Banco ]" gives Banco. Anything after the closing
    // bracket, even a comment, makes the line no header.
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool keyLine(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return false;
    // The first equals sign splits the line, so "Servidor=a=b" gives the value "a=b". At position
    // 0 the name would be empty, and the line is no key.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

[[noreturn]] void recusar(const QString& msg) { throw std::runtime_error(msg.toStdString()); }
}  // namespace

TIniFile::TIniFile(QString path) : FPath(std::move(path)) { ler(); }

bool TIniFile::Exists() const { return QFile::exists(FPath); }

void TIniFile::ler()
{
    FLinhas.clear();
    QFile f(FPath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray raw = f.readAll();
    FUtf8 = raw.startsWith(Bom);
    if (FUtf8)
        raw.remove(0, Bom.size());
    bool fimVisto = false;
    qsizetype inicio = 0;
    // A line feed ends a line, and one carriage return just before it belongs to Fim. So "a\r\nb"
    // gives "a" with end CR LF, then "b" with an empty end; a file that ends in a line feed gets
    // no extra empty line.
    while (inicio < raw.size()) {
        qsizetype nl = raw.indexOf('\n', inicio);
        TLinha l;
        if (nl < 0) {
            l.Bruto = raw.mid(inicio);
            inicio = raw.size();
        } else {
            qsizetype fimTexto = nl;
            if (fimTexto > inicio && raw.at(fimTexto - 1) == '\r')
                --fimTexto;
            l.Bruto = raw.mid(inicio, fimTexto - inicio);
            l.Fim = raw.mid(fimTexto, nl + 1 - fimTexto);
            // The first line end found becomes the one for added lines, so a file with plain line
            // feeds keeps that style.
            if (!fimVisto) {
                FFimPadrao = l.Fim;
                fimVisto = true;
            }
            inicio = nl + 1;
        }
        l.Texto = FUtf8 ? QString::fromUtf8(l.Bruto) : Cp1252::decode(l.Bruto);
        FLinhas.append(std::move(l));
    }
}

// Sections of the same name are read as one and the first matching key wins. Lines before the
// first header belong to no section and never match.
bool TIniFile::procurar(const QString& section, const QString& key, QString* value) const
{
    QString name, k, v;
    bool in = false;
    for (const TLinha& line : FLinhas) {
        if (sectionHeader(line.Texto, &name)) {
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (in && keyLine(line.Texto, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            if (value)
                *value = v;
            return true;
        }
    }
    return false;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return procurar(section, key, nullptr);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    QString v;
    return procurar(section, key, &v) ? v : def;
}

// An absent or empty value fails the conversion and gives def. Hexadecimal must fit an int: "$1F"
// gives 31, but "$FFFFFFFF" gives def.
int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const QString s = ReadString(section, key, QString());
    const int v = s.toInt(&ok);
    if (ok)
        return v;
    // Hexadecimal in the Windows style ("$1F") is accepted too.
    if (s.startsWith(u'$')) {
        const int h = s.mid(1).toInt(&ok, 16);
        if (ok)
            return h;
    }
    return def;
}

// Goes through ReadInteger, so any number but 0 is true and a word such as "true" gives def.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::VerificarValor(const QString& value) const
{
    const QString arquivo = QFileInfo(FPath).fileName();
    if (value.contains(u'\r') || value.contains(u'\n'))
        recusar(QStringLiteral("O valor informado contém uma quebra de linha e não pode ser gravado em %1.")
                    .arg(arquivo));
    if (FUtf8)
        return;
    for (QChar ch : value) {
        if (!Cp1252::representavel(ch))
            recusar(QStringLiteral("O caractere \"%1\" não pode ser gravado em %2, que usa a codificação "
                                   "Windows-1252. Corrija o valor e tente novamente.")
                        .arg(ch, arquivo));
    }
}

QByteArray TIniFile::codificar(const QString& texto) const
{
    return FUtf8 ? texto.toUtf8() : Cp1252::encode(texto);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // The section and key end up as text of a line too, so they are held to the same limits as the
    // value.
    VerificarValor(section);
    VerificarValor(key);
    VerificarValor(value);

    // The work is done on a copy, so a failed save leaves this object answering with what is still
    // on disk.
    QList<TLinha> lines = FLinhas;
    auto nova = [this](const QString& texto) { return TLinha{texto, codificar(texto), FFimPadrao}; };
    // A line added after the file's last one: that one needs its line end first.
    auto terminarUltima = [&] {
        if (!lines.isEmpty() && lines.last().Fim.isEmpty())
            lines.last().Fim = FFimPadrao;
    };
    // Finds the first section of that name; sectionEnd is the index of the next header, one past
    // the section's last line.
    QString name, k;
    int sectionStart = -1, sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (sectionHeader(lines[i].Texto, &name)) {
            if (sectionStart >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (sectionStart < 0 && name.compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
        }
    }
    const QString entry = key + u'=' + value;
    if (sectionStart < 0) {
        terminarUltima();
        // One empty line sets the new section apart, unless the file is empty or already ends in a
        // blank line.
        if (!lines.isEmpty() && !lines.last().Texto.trimmed().isEmpty())
            lines.append(nova(QString()));
        lines.append(nova(u'[' + section + u']'));
        lines.append(nova(entry));
    } else {
        if (sectionEnd < 0)
            sectionEnd = int(lines.size());
        // Blank lines before the next header stay below a new key. With the header at 0, a key at
        // 1, a blank at 2 and the next header at 3, lastContent is 1 and the new line goes in at
        // 2.
        int found = -1, lastContent = sectionStart;
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            if (!lines[i].Texto.trimmed().isEmpty())
                lastContent = i;
            if (found < 0 && keyLine(lines[i].Texto, &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
                found = i;
        }
        // Fim is left alone, so a replaced last line without an end still has none.
        if (found >= 0) {
            lines[found].Texto = entry;
            lines[found].Bruto = codificar(entry);
        } else {
            if (lastContent + 1 == lines.size())
                terminarUltima();
            lines.insert(lastContent + 1, nova(entry));
        }
    }
    gravar(lines);
    FLinhas = std::move(lines);
}

void TIniFile::gravar(const QList<TLinha>& linhas) const
{
    QByteArray out;
    if (FUtf8)
        out += Bom;
    for (const TLinha& l : linhas) {
        out += l.Bruto;
        out += l.Fim;
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: the buffered path
    // can drop the rest of the data and still commit.
    QSaveFile f(FPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        recusar(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FPath, f.errorString()));
    // Leaving without a successful commit() discards the temporary file, and the old file stays as
    // it was. A short write may set no error of its own, hence the text given for NoError.
    if (f.write(out) != out.size() || !f.commit())
        recusar(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                    .arg(FPath, f.error() == QFileDevice::NoError ? QStringLiteral("o disco está cheio.")
                                                                  : f.errorString()));
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}
