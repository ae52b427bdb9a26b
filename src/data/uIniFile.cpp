#include "uIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <stdexcept>

namespace {
bool sectionHeader(const QString& line, QString* name)
{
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
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}
}  // namespace

TIniFile::TIniFile(QString path) : FPath(std::move(path)) {}

bool TIniFile::Exists() const { return QFile::exists(FPath); }

QStringList TIniFile::readLines() const
{
    QFile f(FPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = f.readAll();
    // Files written by other programs on Windows are usually ANSI; accept UTF-8 when it is valid.
    QString text = QString::fromUtf8(raw);
    FAnsi = text.contains(QChar::ReplacementCharacter);
    if (FAnsi)
        text = QString::fromLatin1(raw);
    FCrLf = raw.contains("\r\n") || raw.isEmpty();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool TIniFile::procurar(const QString& section, const QString& key, QString* value) const
{
    QString name, k, v;
    bool in = false;
    for (const QString& line : readLines()) {
        if (sectionHeader(line, &name)) {
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (in && keyLine(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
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

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines();
    QString name, k;
    int sectionStart = -1, sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (sectionHeader(lines[i], &name)) {
            if (sectionStart >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (sectionStart < 0 && name.compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
        }
    }
    const QString entry = key + u'=' + value;
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(entry);
    } else {
        if (sectionEnd < 0)
            sectionEnd = lines.size();
        int found = -1, lastContent = sectionStart;
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            if (!lines[i].trimmed().isEmpty())
                lastContent = i;
            if (found < 0 && keyLine(lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found >= 0)
            lines[found] = entry;
        else
            lines.insert(lastContent + 1, entry);
    }

    // Unbuffered, so that a short write (a full disk) shows in write()'s count: the buffered path
    // can drop the rest of the data and still commit.
    QSaveFile f(FPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(FPath, f.errorString())
                                     .toStdString());
    QByteArray out;
    for (const QString& l : lines) {
        out += FAnsi ? l.toLatin1() : l.toUtf8();
        out += FCrLf ? "\r\n" : "\n";
    }
    if (f.write(out) != out.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(FPath, f.error() == QFileDevice::NoError
                                                     ? QStringLiteral("o disco está cheio.")
                                                     : f.errorString())
                                     .toStdString());
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}
