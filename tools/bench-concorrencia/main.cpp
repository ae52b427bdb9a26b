// bench-concorrencia [EDITS]: a detail description typed on a shared catalog.
// 1. Without contention: an edit stored with the check that nobody else changed or removed the row
//    (Catalogo::GravarDescricaoDetalhe with the version read), against the bare UPDATE of the same
//    column in a transaction of its own, 300 edits each, medians and their ratio (target: at most
//    1.15, that is no time a typist could notice).
// 2. Another client holds the row: how long the edit waits before it is refused (target: the lock
//    wait limit, TKvConnection::EsperaBloqueio, plus at most 0.5 s).
// Embedded databases always; through a Firebird server too when GALVORA_TEST_SERVER and
// GALVORA_TEST_SERVER_PASSWORD are set.
#include "Mediana.h"
#include "uCatalogoDetalhes.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {
bool Medir(const char* modo, const QString& prefixo, const QString& senha, int edicoes)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("inst"));
    Esquema::CriarInstalacao(dir, {1, senha, prefixo});
    TdmGlobal global(dir);
    global.sqlConn->Open();
    global.sqlConn->ExecutarTexto(QStringLiteral("INSERT INTO PRODUTO (COD_PR) VALUES ('B1')"));
    global.sqlConn->ExecutarTexto(QStringLiteral(
        "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (1, 'B1', 'A')"));
    const int codigo =
        Catalogo::InserirDetalhe(global, QStringLiteral("B1"), QStringLiteral("A"),
                                 QStringLiteral("Detalhe 1"), QStringLiteral("I"), QStringLiteral("N"));
    QString versao = Catalogo::MidiaDetalhe(global, codigo).Versao;

    std::vector<double> comVerificacao, sem;
    TKvQuery simples(global.sqlConn, QStringLiteral("UPDATE DETALHE SET DESCRICAO_DT=:D WHERE COD_DT=:C"));
    QElapsedTimer t;
    for (int i = 0; i < edicoes; ++i) {
        const QString texto = QStringLiteral("Detalhe %1").arg(i);
        t.start();
        versao = Catalogo::GravarDescricaoDetalhe(global, codigo, texto, versao);
        comVerificacao.push_back(double(t.nsecsElapsed()) / 1e6);
        simples.SetParam(QStringLiteral("D"), texto);
        simples.SetParam(QStringLiteral("C"), codigo);
        t.start();
        simples.ExecSQL();
        sem.push_back(double(t.nsecsElapsed()) / 1e6);
        versao = Catalogo::MidiaDetalhe(global, codigo).Versao;  // the bare update moved the stamp on
    }
    const double mc = Mediana(comVerificacao), ms = Mediana(sem), razao = mc / ms;
    std::printf("%-9s edição com verificação %.2f ms, UPDATE simples %.2f ms: razão %.2f (meta <= 1.15)\n",
                modo, mc, ms, razao);

    // Another client holds the row.
    const QString nome = QStringLiteral("outro_cliente");
    double espera = 0;
    bool recusada = false;
    {
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        b.setDatabaseName(global.sqlConn->DatabaseName);
        b.setUserName(QStringLiteral("SYSDBA"));
        b.setPassword(global.sqlConn->Password);
        if (!b.open() || !b.transaction())
            throw std::runtime_error(b.lastError().text().toStdString());
        QSqlQuery q(b);
        if (!q.exec(QStringLiteral("UPDATE DETALHE SET DESCRICAO_DT='de B' WHERE COD_DT=%1").arg(codigo)))
            throw std::runtime_error(q.lastError().text().toStdString());
        t.start();
        try {
            Catalogo::GravarDescricaoDetalhe(global, codigo, QStringLiteral("de A"), versao);
        } catch (const TErroBanco& e) {
            recusada = e.Tipo() == TTipoErroBanco::Bloqueio;
        }
        espera = double(t.elapsed()) / 1000;
        b.rollback();
        b.close();
    }
    QSqlDatabase::removeDatabase(nome);
    const double limite = TKvConnection::EsperaBloqueio() / 1000.0;
    std::printf(
        "%-9s registro preso por outro cliente: recusado em %.2f s (limite %.1f s, meta <= %.1f s)%s\n", modo,
        espera, limite, limite + 0.5, recusada ? "" : " SEM O AVISO DE BLOQUEIO");
    return razao <= 1.15 && recusada && espera <= limite + 0.5;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int edicoes = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    bool ok = true;
    try {
        ok = Medir("embutido", QString(), QString(), edicoes) && ok;
        if (!qEnvironmentVariableIsEmpty("GALVORA_TEST_SERVER"))
            ok = Medir("servidor", qEnvironmentVariable("GALVORA_TEST_SERVER") + u':',
                       qEnvironmentVariable("GALVORA_TEST_SERVER_PASSWORD"), edicoes) &&
                 ok;
        else
            std::printf("servidor  não medido (defina GALVORA_TEST_SERVER e GALVORA_TEST_SERVER_PASSWORD)\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-concorrencia: %s\n", e.what());
        return 2;
    }
    return ok ? 0 : 1;
}
