/*
 * Loads and saves the settings of one installation as an INI file in a given folder. Ler starts
 * from built-in defaults and replaces each with what TIniFile finds there, so an absent or partial
 * file still gives a complete object. Gravar builds the whole text anew from the fields, checks
 * that it can be encoded, and replaces the file in one step. LerLista and EscreverLista turn the
 * position lists into text and back for both directions, and the built-in lists go through the
 * same parser.
 */
#include "uInstalacao.h"

#include "uCp1252.h"

#include "uIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>
#include <algorithm>

namespace {
// The parser's result is not looked at, so the text passed here must hold exactly 30 valid
// entries; otherwise every entry keeps the default of its type, position 1 of the password.
TListaPosicoes fromText(const char* text)
{
    TListaPosicoes l;
    TInstalacao::LerLista(QString::fromLatin1(text), &l);
    return l;
}
}  // namespace

TListaPosicoes TInstalacao::ListaPadraoA()
{
    return fromText("P1,U1,P2,U2,P3,U3,P4,U4,P5,U5,P6,U6,P7,U7,P8,U8,P9,U9,P10,U10,"
                    "U1,P1,U2,P2,U3,P3,U4,P4,U5,P5");
}

TListaPosicoes TInstalacao::ListaPadraoB()
{
    return fromText("P10,U9,P8,U7,P6,U5,P4,U3,P2,U1,P9,U10,P7,U8,P5,U6,P3,U4,P1,U2,"
                    "U5,P3,U1,P4,U2,P5,U3,P1,U4,P2");
}

// Takes exactly 30 entries, in either case and with blanks around them; empty parts between commas
// are not counted. "u10" becomes the user's position 10, while "P11" or "P0" refuses the whole
// list. The caller's list is assigned only after all 30 have passed, so on failure it keeps what
// it had.
bool TInstalacao::LerLista(const QString& texto, TListaPosicoes* lista)
{
    const QStringList parts = texto.split(u',', Qt::SkipEmptyParts);
    if (parts.size() != 30)
        return false;
    TListaPosicoes l;
    for (int i = 0; i < 30; ++i) {
        const QString p = parts[i].trimmed().toUpper();
        if (p.size() < 2 || (p[0] != u'P' && p[0] != u'U'))
            return false;
        bool ok = false;
        const int pos = p.mid(1).toInt(&ok);
        if (!ok || pos < 1 || pos > 10)
            return false;
        l[i] = {p[0] == u'U', pos};
    }
    *lista = l;
    return true;
}

QString TInstalacao::EscreverLista(const TListaPosicoes& lista)
{
    QStringList parts;
    for (const auto& p : lista)
        parts << QStringLiteral("%1%2").arg(QChar(p.DoUsuario ? u'U' : u'P')).arg(p.Posicao);
    return parts.join(u',');
}

QString TInstalacao::SenhaPorChave(int chave) const
{
    // Entries count from 1 and the array from 0, so a chave of 1 gives Senhas[0].
    if (chave >= 1 && chave <= 4)
        return Senhas[chave - 1];
    return QString();
}

TInstalacao TInstalacao::Ler(const QString& dir)
{
    TInstalacao r;
    // Set before the file is looked at, so that an absent file, or a list in it that doesn't
    // parse, leaves these in force.
    r.ListaA = ListaPadraoA();
    r.ListaB = ListaPadraoB();
    const TIniFile ini(QDir(dir).filePath(QString::fromLatin1(NomeArquivo)));
    if (!ini.Exists())
        return r;
    for (int i = 0; i < 4; ++i)
        r.Senhas[i] =
            ini.ReadString(QStringLiteral("Banco"), QStringLiteral("Senha%1").arg(i + 1), QString());
    r.StartKey = ini.ReadInteger(QStringLiteral("Localizacao"), QStringLiteral("StartKey"), 0);
    r.MultKey = ini.ReadInteger(QStringLiteral("Localizacao"), QStringLiteral("MultKey"), 0);
    r.AddKey = ini.ReadInteger(QStringLiteral("Localizacao"), QStringLiteral("AddKey"), 0);
    TListaPosicoes l;
    if (LerLista(ini.ReadString(QStringLiteral("Login"), QStringLiteral("ListaA"), QString()), &l))
        r.ListaA = l;
    if (LerLista(ini.ReadString(QStringLiteral("Login"), QStringLiteral("ListaB"), QString()), &l))
        r.ListaB = l;
    r.ServidorAtualizacao =
        ini.ReadString(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QString());
    // Each request waits for a silent server; a value from the file never makes that wait endless.
    const int tempo = ini.ReadInteger(QStringLiteral("Atualizacao"), QStringLiteral("TempoLimiteMs"), 0);
    // Zero and below mean the default, not the minimum: 0 gives 4000, 500 gives 1000 and 60000
    // gives 30000.
    r.TempoLimiteMs =
        tempo <= 0 ? TempoLimitePadraoMs : std::clamp(tempo, TempoLimiteMinimoMs, TempoLimiteMaximoMs);
    r.Sha256Atualizacao = ini.ReadString(QStringLiteral("Atualizacao"), QStringLiteral("Sha256"), QString());
    return r;
}

void TInstalacao::Gravar(const QString& dir) const
{
    QStringList linhas;
    linhas << QStringLiteral("[Banco]");
    // The password is put in by the last arg(), so a "%1" within it is not taken for a place to
    // fill.
    for (int i = 0; i < 4; ++i)
        linhas << QStringLiteral("Senha%1=%2").arg(i + 1).arg(Senhas[i]);
    linhas << QString() << QStringLiteral("[Localizacao]") << QStringLiteral("StartKey=%1").arg(StartKey)
           << QStringLiteral("MultKey=%1").arg(MultKey) << QStringLiteral("AddKey=%1").arg(AddKey);
    linhas << QString() << QStringLiteral("[Login]") << QStringLiteral("ListaA=") + EscreverLista(ListaA)
           << QStringLiteral("ListaB=") + EscreverLista(ListaB);
    linhas << QString() << QStringLiteral("[Atualizacao]")
           << QStringLiteral("Servidor=") + ServidorAtualizacao
           << QStringLiteral("TempoLimiteMs=%1").arg(TempoLimiteMs)
           << QStringLiteral("Sha256=") + Sha256Atualizacao;
    // A Windows file of the installation, in Windows-1252 as TIniFile reads it.
    const QString texto = linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray conteudo = Cp1252::encode(texto);

    // It holds database passwords: readable by its owner only from before its first byte. The
    // file is made (or narrowed) to owner-only first; the saved copy takes over its permissions
    // and replaces it in one step.
    const QString caminho = QDir(dir).filePath(QString::fromLatin1(NomeArquivo));
    // Builds the exception and leaves the throw to the caller, which can clean up first.
    const auto falha = [&caminho](const QString& motivo) {
        return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(caminho), motivo)
                                      .toStdString());
    };
    const QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Runs before anything on disk is touched, so a refused character leaves an existing file and
    // its permissions as they were.
    for (const QChar c : texto)
        if (!Cp1252::representavel(c))
            throw falha(QStringLiteral("o caractere \"%1\" não pode ser gravado em Windows-1252.").arg(c));
    bool criado = false;
    // Removes the link itself and not the file it points to; the code below then creates an
    // ordinary file at this path.
    if (QFileInfo(caminho).isSymLink())
        QFile::remove(caminho);
    if (QFileInfo::exists(caminho)) {
        if (!QFile::setPermissions(caminho, soDono))
            throw falha(QStringLiteral("as permissões não puderam ser restringidas."));
    } else {
        // NewOnly makes the open fail if a file has appeared here since the test above. The empty
        // file is closed at the end of this block and serves to hand its permissions to the saved
        // copy.
        QFile novo(caminho);
        if (!novo.open(QIODevice::WriteOnly | QIODevice::NewOnly, soDono))
            throw falha(novo.errorString());
        criado = true;
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: the buffered path
    // can drop the rest of the data and still commit.
    QSaveFile arquivo(caminho);
    // The reason is collected as text so that the clean-up below runs before the exception leaves.
    QString erro;
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        erro = arquivo.errorString();
    else if (arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        erro = arquivo.error() == QFileDevice::NoError ? QStringLiteral("o disco está cheio.")
                                                       : arquivo.errorString();
    if (!erro.isEmpty()) {
        // Only a file made by this call is removed, since it would otherwise stay behind empty.
        // One that was there before keeps its old contents, because the save was not committed.
        if (criado)
            QFile::remove(caminho);
        throw falha(erro);
    }
}
