/*
 * Lists, restores or purges the entries of an installation's trash, one action per run. The
 * arguments are parsed into two optional numbers, and whichever is set selects the action; with
 * neither, the entries are listed. The catalogue database is opened for all three actions, while
 * the ERP connection is opened only when a restore needs it. Each action has its own handler, so
 * the message says which operation failed, and handled failures return 1.
 */
#include "uCmdTrash.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uLixeira.h"
#include "uSaida.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Text from the database on one line, control characters shown as spaces.
QString UmaLinha(QString s)
{
    // Tabs and line breaks are control characters too, so a description holding them cannot add a
    // column or a row to the tab-separated listing.
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return s;
}

// Prints the headline with the message, then the database detail on a second line when there is
// one, and returns the exit code.
int Falhou(const QString& titulo, const std::exception& e)
{
    const auto* banco = dynamic_cast<const TErroBanco*>(&e);
    const QString texto = banco ? banco->Titulo() : QString::fromUtf8(e.what());
    // A message that already begins with the headline ("Nada foi restaurado: ...") is not told twice.
    QString cabeca = titulo;
    // The colon is dropped before comparing, so the headline "Nada foi restaurado:" also matches a
    // message starting "Nada foi restaurado. ". In that case the message is printed alone.
    while (cabeca.endsWith(u':'))
        cabeca.chop(1);
    Escrever(stderr, UmaLinha(texto.startsWith(cabeca) ? texto : titulo + u' ' + texto));
    if (banco && !banco->Detalhe().isEmpty())
        Escrever(stderr, u"  Detalhes: "_s + UmaLinha(banco->Detalhe()));
    return 1;
}

// A whole number of at least Minimo, or nullopt.
std::optional<int> Numero(const QString& s, int Minimo)
{
    // toInt clears ok for empty text, for text such as "12x" and for numbers beyond the range of
    // int, so all of these give nullopt.
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok && n >= Minimo ? std::optional<int>(n) : std::nullopt;
}
}  // namespace

int ComandoTrash(const QStringList& Args)
{
    const QString uso = u"Uso: galvora-admin trash DIR [--restore ID] [--purge DIAS]"_s;
    QStringList posicionais;
    std::optional<int> restaurar, expurgar;
    for (int i = 0; i < Args.size(); ++i) {
        const QString& a = Args[i];
        if (a == u"--restore"_s || a == u"--purge"_s) {
            // Zero days is a valid purge, but an entry ID starts at 1. A missing value and a bad
            // one both end as nullopt and get the same message.
            const std::optional<int> n =
                i + 1 < Args.size() ? Numero(Args[i + 1], a == u"--purge"_s ? 0 : 1) : std::nullopt;
            if (!n) {
                Escrever(stderr, a == u"--purge"_s ? u"--purge pede um número de dias (0 ou mais)."_s
                                                   : u"--restore pede o ID de uma entrada da lixeira."_s);
                return 1;
            }
            (a == u"--purge"_s ? expurgar : restaurar) = n;
            // Skips the number just read, which would otherwise be taken as a folder.
            ++i;
        } else if (a.startsWith(u"--"_s)) {
            Escrever(stderr, u"Opção desconhecida: %1"_s.arg(UmaLinha(a)));
            return 1;
        } else {
            posicionais << a;
        }
    }
    // Restoring and purging together is refused, so the order of the two never matters below.
    if (posicionais.size() != 1 || (restaurar && expurgar)) {
        Escrever(stderr, uso);
        return 1;
    }
    const QString dir = QDir(posicionais[0]).absolutePath();
    if (!QFile::exists(QDir(dir).filePath(u"Parametros.ini"_s))) {
        Escrever(stderr,
                 u"Parametros.ini não encontrado em %1"_s.arg(UmaLinha(QDir::toNativeSeparators(dir))));
        return 1;
    }
    TdmGlobal global(dir);
    // Built here but not opened; only a restore that touches the ERP opens it.
    TdmExterno externo(&global);
    try {
        global.sqlConn->Open();
    } catch (const std::exception& e) {
        return Falhou(u"Não foi possível abrir o banco do catálogo:"_s, e);
    }
    if (expurgar) {
        try {
            const int n = Lixeira::Expurgar(*global.sqlConn, *expurgar);
            Escrever(stdout,
                     u"%1 entrada(s) com mais de %2 dia(s) excluída(s) da lixeira."_s.arg(n).arg(*expurgar));
            return 0;
        } catch (const std::exception& e) {
            return Falhou(u"A lixeira não foi esvaziada:"_s, e);
        }
    }
    if (restaurar) {
        try {
            QString descricao;
            // The description is read before Restaurar runs, so the final message does not depend
            // on the entry still being in the trash.
            for (const Lixeira::TEntrada& en : Lixeira::Entradas(global))
                if (en.Codigo == *restaurar)
                    descricao = en.Descricao;
            if (descricao.isEmpty()) {
                Escrever(stderr, u"A lixeira não tem a entrada %1."_s.arg(*restaurar));
                return 1;
            }
            // Boxes go back into the ERP: its connection opens only for them.
            const QList<Lixeira::TLinha> linhas = Lixeira::LinhasDaEntrada(global, *restaurar);
            const bool erp = std::any_of(linhas.cbegin(), linhas.cend(),
                                         [](const Lixeira::TLinha& l) { return l.Banco == u'E'; });
            if (erp)
                externo.sqlConn->Open();
            // A null pointer goes in when no line of the entry is marked 'E', as the ERP
            // connection was not opened.
            Lixeira::Restaurar(global, erp ? &externo : nullptr, *restaurar);
            Escrever(stdout, u"Restaurado: %1"_s.arg(UmaLinha(descricao)));
            return 0;
        } catch (const Lixeira::TFaltaPai& f) {
            // Handlers are tried in order, so this one stands before the general one to keep its
            // own message and the hint about which entry to restore first.
            Escrever(stderr, UmaLinha(u"Nada foi restaurado. "_s + f.Mensagem()));
            if (!f.Entradas.isEmpty())
                Escrever(stderr, u"Restaure antes a entrada %1."_s.arg(f.Entradas.first()));
            return 1;
        } catch (const std::exception& e) {
            return Falhou(u"Nada foi restaurado:"_s, e);
        }
    }
    try {
        const QList<Lixeira::TEntrada> entradas = Lixeira::Entradas(global);
        if (entradas.isEmpty())
            Escrever(stdout, u"A lixeira está vazia."_s);
        // The last three texts go into a single arg call, which replaces their markers in one
        // pass, so a "%3" inside a user name is printed as it is.
        for (const Lixeira::TEntrada& en : entradas)
            Escrever(stdout,
                     u"%1\t%2\t%3\t%4"_s.arg(en.Codigo).arg(en.Quando.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                                            UmaLinha(en.Usuario), UmaLinha(en.Descricao)));
        return 0;
    } catch (const std::exception& e) {
        return Falhou(u"Não foi possível ler a lixeira:"_s, e);
    }
}
