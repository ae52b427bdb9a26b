// Several clients on one database: a statement never waits long for a row another transaction
// holds, a stop request cancels a wait at once, a connection found gone is opened again, and the
// driver's errors are told in the user's words with the driver's text as the detail.
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <thread>

#include "Fixture.h"
#include "OutroCliente.h"
#include "uProxyTcp.h"

using namespace Qt::Literals::StringLiterals;
using Teste::Modo;

namespace {
class Concorrencia : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override
    {
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        local = Teste::Prefixo(GetParam()) + tmp.filePath(u"c.fdb"_s);
        Firebird::CriarBanco(local, u"SYSDBA"_s, Teste::Senha(GetParam()));
        a = Teste::Conectar(local, Teste::Senha(GetParam()));
        a->ExecutarTexto(u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20))"_s);
        a->ExecutarTexto(u"INSERT INTO T VALUES (1, 'um')"_s);
        TKvConnection::setEsperaBloqueio(700);
    }
    void TearDown() override { TKvConnection::setEsperaBloqueio(0); }

    void Atualizar(const QString& valor)
    {
        TKvQuery q(a.get(), u"UPDATE T SET V = :V WHERE ID = 1"_s);
        q.SetParam(u"V"_s, valor);
        q.ExecSQL();
    }
    QString Guardado() { return Teste::Valor(*a, u"SELECT V FROM T WHERE ID = 1"_s).toString(); }

    QTemporaryDir tmp;
    QString local;
    std::unique_ptr<TKvConnection> a;
};

TEST_P(Concorrencia, AWriteWaitsForAHeldRowOnlyUntilTheLimitAndSaysWhy)
{
    Teste::TOutroCliente b(local, Teste::Senha(GetParam()));
    b.Segurar(u"UPDATE T SET V = 'de B' WHERE ID = 1"_s);
    QElapsedTimer t;
    t.start();
    try {
        Atualizar(u"de A"_s);
        FAIL() << "a gravação não esperou pelo bloqueio";
    } catch (const TErroBanco& e) {
        EXPECT_EQ(e.Tipo(), TTipoErroBanco::Bloqueio) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Titulo().startsWith(u"O registro está sendo alterado por outro usuário"_s));
        EXPECT_FALSE(e.Detalhe().isEmpty());
        EXPECT_TRUE(e.Mensagem().contains(u"\n\nDetalhes: "_s));
    }
    EXPECT_LT(t.elapsed(), 5000);  // bounded, not a speed measure: without the limit it waits for B
    // A reads past the lock, and writes once B is done.
    EXPECT_EQ(Guardado(), u"um"_s);
    b.Soltar(false);
    Atualizar(u"de A"_s);
    EXPECT_EQ(Guardado(), u"de A"_s);
}

TEST_P(Concorrencia, ACancelRequestEndsAWaitAtOnceAndOnlyThatOne)
{
    TKvConnection::setEsperaBloqueio(60000);
    Teste::TOutroCliente b(local, Teste::Senha(GetParam()));
    b.Segurar(u"UPDATE T SET V = 'de B' WHERE ID = 1"_s);
    std::thread sinal([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Firebird::CancelarEmCurso();
    });
    QElapsedTimer t;
    t.start();
    try {
        Atualizar(u"de A"_s);
        ADD_FAILURE() << "a espera não foi cancelada";
    } catch (const TErroBanco& e) {
        EXPECT_EQ(e.Tipo(), TTipoErroBanco::Interrompido) << e.Mensagem().toStdString();
    }
    sinal.join();
    EXPECT_LT(t.elapsed(), 10000);
    b.Soltar(false);
    // The next statement is not cancelled: the window still stores its last edit as it closes.
    Atualizar(u"depois"_s);
    EXPECT_EQ(Guardado(), u"depois"_s);
}

INSTANTIATE_TEST_SUITE_P(Modos, Concorrencia, ::testing::Values(Modo::Embutido, Modo::Servidor),
                         [](const auto& i) { return Teste::NomeModo(i.param); });

TEST(Reconexao, AConnectionCutIsOpenedAgainByTheNextStatement)
{
    if (!Teste::ServidorDisponivel())
        GTEST_SKIP() << "sem servidor de teste";
    QTemporaryDir tmp;
    const QString caminho = tmp.filePath(u"r.fdb"_s);
    Firebird::CriarBanco(Teste::PrefixoServidor() + caminho, u"SYSDBA"_s, Teste::SenhaServidor());
    const uint16_t porta = uint16_t(Teste::PrefixoServidor().section(u'/', 1).section(u':', 0, 0).toUInt());
    TProxyTcp proxy(porta, 0);
    auto c = Teste::Conectar(proxy.Local(caminho), Teste::SenhaServidor());
    c->ExecutarTexto(u"CREATE TABLE T (ID INTEGER)"_s);

    // The server goes away: the statement fails in the user's words, the driver's text beneath.
    proxy.Cortar();
    try {
        c->ExecutarTexto(u"INSERT INTO T VALUES (1)"_s);
        FAIL() << "sem servidor a gravação não pode dar certo";
    } catch (const TErroBanco& e) {
        EXPECT_EQ(e.Tipo(), TTipoErroBanco::ConexaoPerdida) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Titulo().startsWith(u"A conexão com o servidor do banco de dados foi perdida"_s));
        EXPECT_FALSE(e.Detalhe().isEmpty());
    }
    // It comes back on the same port: the next statements work, without opening anything by hand.
    proxy.Restabelecer();
    c->ExecutarTexto(u"INSERT INTO T VALUES (2)"_s);
    EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM T"_s), 1);
    // A cut while idle is noticed when the next transaction starts, and that one works.
    proxy.Cortar();
    proxy.Restabelecer();
    c->ExecutarTexto(u"INSERT INTO T VALUES (3)"_s);
    EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM T"_s), 2);
}

TEST(ErrosDoBanco, DriverTextsAreClassifiedAndKeptAsTheDetail)
{
    const struct {
        const char16_t* texto;
        TTipoErroBanco tipo;
    } casos[] = {
        {u"Could not start transaction: Error reading/writing data to the connection.",
         TTipoErroBanco::ConexaoPerdida},
        {u"Error reading data from the connection.", TTipoErroBanco::ConexaoPerdida},
        {u"Unable to complete network request to host \"127.0.0.1\". Failed to establish a connection.",
         TTipoErroBanco::ConexaoPerdida},
        {u"connection shutdown", TTipoErroBanco::ConexaoPerdida},
        {u"database /srv/c.fdb shutdown", TTipoErroBanco::BancoDesligado},
        {u"deadlock update conflicts with concurrent update concurrent transaction number is 605",
         TTipoErroBanco::Conflito},
        {u"lock conflict on no wait transaction", TTipoErroBanco::Bloqueio},
        {u"violation of PRIMARY or UNIQUE KEY constraint \"PK_T\" on table \"T\"", TTipoErroBanco::Duplicado},
        {u"violation of FOREIGN KEY constraint \"FK_X\" on table \"T\"", TTipoErroBanco::ChaveEstrangeira},
        {u"Table unknown DETALHE", TTipoErroBanco::Outro},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        const TErroBanco e = TErroBanco::DoDriver(texto);
        EXPECT_EQ(e.Tipo(), c.tipo) << texto.toStdString();
        if (c.tipo == TTipoErroBanco::Outro) {
            EXPECT_EQ(e.Mensagem(), texto);  // the messages other code quotes stay as they are
        } else {
            EXPECT_EQ(e.Detalhe(), texto);
            EXPECT_FALSE(e.Titulo().contains(texto));
            EXPECT_TRUE(e.Mensagem().endsWith(u"Detalhes: "_s + texto));
        }
    }
}
}  // namespace
