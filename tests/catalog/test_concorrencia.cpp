// Two people on one server: the catalog window (A) on an installation on the test server, and
// another client (B) that removes, changes or holds the rows A shows, with statements of its own.
// Afterwards the databases hold no orphan and no edit was lost in silence, and A read what happened.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "Fixture.h"
#include "OutroCliente.h"
#include "Galeria.h"
#include "uAcoes.h"
#include "uDetalheInfo.h"
#include "uImagens.h"
#include "uInformativo.h"
#include "uIniFile.h"
#include "uPaginaFotos.h"
#include "uKvButton.h"
#include "uPaginaDetalhes.h"
#include "uPaginaMarketing.h"
#include "uTabButton.h"

using namespace Qt::Literals::StringLiterals;

namespace {
class DoisUsuarios : public Galeria {
protected:
    void SetUp() override
    {
        if (!Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        Opcoes = Esquema::TOpcoesInstalacao{1, Teste::SenhaServidor(), Teste::PrefixoServidor()};
        TKvConnection::setEsperaBloqueio(700);
        Galeria::SetUp();
        if (HasFatalFailure())
            return;
        janela->resize(1600, 1000);
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        detalhes = Parte<TPaginaDetalhes>();
    }
    void TearDown() override
    {
        TKvConnection::setEsperaBloqueio(0);
        Galeria::TearDown();
    }
    QString Catalogo() const
    {
        return TIniFile(QDir(instalacao->Dir()).filePath(u"Parametros.ini"_s))
            .ReadString(u"Paths"_s, u"DB_ZIVOVERO"_s, QString());
    }
    // B: one statement, committed.
    void B(const char* sql, const QVariantList& p = {}) { Executar("DB_ZIVOVERO", sql, p); }
    std::unique_ptr<Teste::TOutroCliente> Segurar(const char* sql)
    {
        auto b = std::make_unique<Teste::TOutroCliente>(Catalogo(), Teste::SenhaServidor());
        b->Segurar(QString::fromUtf8(sql));
        return b;
    }
    void Pagina(int i)
    {
        janela->SelecionarPagina(C<TTabButton>(u"btPagina%1"_s.arg(i).toUtf8().constData()));
    }
    void Detalhe(int cod, const char* tipo = "I")
    {
        B("INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, TIPO_DT) "
          "VALUES (:P0, 'P01', 'A', :P1, 'N', :P2)",
          {cod, u"Detalhe %1"_s.arg(cod), QString::fromUtf8(tipo)});
    }
    TItemGaleria* Tile(int cod) const
    {
        for (TItemGaleria* t : detalhes->Detalhes())
            if (t->KeyValue() == QString::number(cod))
                return t;
        return nullptr;
    }
    // A opens the details page on detail cod.
    void Abrir(int cod)
    {
        Pagina(1);
        detalhes->CarregarDetalhes(0);
        ASSERT_NE(Tile(cod), nullptr);
        detalhes->SelecionarDetalhe(Tile(cod));
        Mensagens::LimparMostradas();
    }
    void Digitar(const char* nome, const QString& texto)
    {
        auto* e = C<QLineEdit>(nome);
        e->setFocus();
        e->end(false);
        QTest::keyClicks(e, texto);
        QCoreApplication::processEvents();  // the reload after a failure is deferred
    }
    int Contar(const char* sql, const QVariantList& p = {}) { return Valor(sql, p).toInt(); }

    TPaginaDetalhes* detalhes = nullptr;
};

TEST_F(DoisUsuarios, DetailDescriptionOnARowRemovedChangedOrHeldByTheOther)
{
    const char* renomear = "UPDATE DETALHE SET DESCRICAO_DT = 'de B' WHERE COD_DT = 901";
    const struct {
        const char* caso;
        const char* b;  // what B does: committed, or held uncommitted (segura)
        bool segura, manterMinha;
        const char16_t *guardado, *mensagem;  // the description stored afterwards; the message's start
        bool tileFica;
    } casos[] = {
        {"removido", "DELETE FROM DETALHE WHERE COD_DT = 901", false, false, nullptr,
         u"Este detalhe foi removido por outro usuário.", false},
        {"alterado, A vê a de B", renomear, false, false, u"de B",
         u"Este detalhe foi alterado por outro usuário", true},
        {"alterado, A mantém a sua", renomear, false, true, u"Detalhe 901x",
         u"Este detalhe foi alterado por outro usuário", true},
        {"preso por B", renomear, true, false, u"Detalhe 901",
         u"O registro está sendo alterado por outro usuário", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        B("DELETE FROM DETALHE WHERE COD_DT = 901");
        Detalhe(901);
        Abrir(901);
        std::unique_ptr<Teste::TOutroCliente> b;
        if (c.segura)
            b = Segurar(c.b);
        else
            B(c.b);
        if (c.manterMinha || QString::fromUtf16(c.mensagem).contains(u"alterado"_s))
            Mensagens::ResponderProxima(c.manterMinha);  // only a change asks
        Digitar("edtDetalheDescricao", u"x"_s);
        b.reset();
        ASSERT_FALSE(Mensagens::Mostradas().isEmpty());
        EXPECT_TRUE(Mensagens::Mostradas().first().texto.startsWith(QString::fromUtf16(c.mensagem)))
            << Mensagens::Mostradas().first().texto.toStdString();
        if (!c.guardado) {
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE WHERE COD_DT = 901"), 0);
        } else {
            EXPECT_EQ(Valor("SELECT DESCRICAO_DT FROM DETALHE WHERE COD_DT = 901").toString(),
                      QString::fromUtf16(c.guardado));
            // The window shows what is stored, and goes on storing what is typed.
            EXPECT_EQ(C<QLineEdit>("edtDetalheDescricao")->text(), QString::fromUtf16(c.guardado));
            Mensagens::LimparMostradas();
            Digitar("edtDetalheDescricao", u"!"_s);
            EXPECT_EQ(Valor("SELECT DESCRICAO_DT FROM DETALHE WHERE COD_DT = 901").toString(),
                      QString::fromUtf16(c.guardado) + u"!"_s);
            EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
        }
        EXPECT_EQ(Tile(901) != nullptr, c.tileFica);
    }
}

TEST_F(DoisUsuarios, NothingGoesUnderADetailTheOtherRemoved)
{
    // A callout added to a detail B removed.
    Detalhe(902);
    Abrir(902);
    B("DELETE FROM DETALHE WHERE COD_DT = 902");
    QTest::mouseClick(C<TKvButton>("btAdicionarInfo"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = 902"), 0);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Este detalhe foi removido por outro usuário."_s);
    EXPECT_EQ(Tile(902), nullptr);

    // A callout B removed, then moved by A: not written again.
    Detalhe(903);
    Abrir(903);
    QTest::mouseClick(C<TKvButton>("btAdicionarInfo"), Qt::LeftButton);
    ASSERT_EQ(Contar("SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = 903"), 1);
    B("DELETE FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = 903");
    auto* lista = C<QListWidget>("listInformacoes");
    ASSERT_EQ(lista->count(), 1);
    auto* callout = janela->findChildren<TKvInformativo*>().value(0);
    ASSERT_NE(callout, nullptr);
    Mensagens::LimparMostradas();
    detalhes->AtualizarDetalheInfo(callout);
    QCoreApplication::processEvents();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = 903"), 0);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Este informativo foi removido por outro usuário."_s);
    EXPECT_EQ(lista->count(), 0);

    // A frame stored into a 360 detail B removed.
    Detalhe(904, "3");
    B("INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA) VALUES (GEN_ID(DETALHE360, 1), 904, 1, 1)");
    Abrir(904);
    B("DELETE FROM DETALHE360 WHERE DETALHE = 904");
    B("DELETE FROM DETALHE WHERE COD_DT = 904");
    QImage quadro(1200, 900, QImage::Format_RGB32);
    quadro.fill(Qt::red);
    Mensagens::LimparMostradas();
    detalhes->ImportarImagemDetalhe(quadro, QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DETALHE360 WHERE DETALHE = 904"), 0);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Este detalhe 360º foi removido por outro usuário."_s);
}

TEST_F(DoisUsuarios, MarketingDescriptionAndRemovalAfterTheOther)
{
    B("INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK) VALUES (801, 'Imagem 1', 'I')");
    B("INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, TIPO_MK) VALUES (802, 'Imagem 2', 'I')");
    auto* marketing = Parte<TPaginaMarketing>();
    Pagina(3);
    marketing->CarregarMarketing(1);
    ASSERT_EQ(marketing->Itens().size(), 2);
    Mensagens::LimparMostradas();

    // B renames it; A types: A is asked and sees B's text.
    B("UPDATE MARKETING SET DESCRICAO_MK = 'de B' WHERE COD_MK = 802");
    Mensagens::ResponderProxima(false);
    Digitar("edtMarketingDescricao", u"x"_s);
    EXPECT_EQ(Valor("SELECT DESCRICAO_MK FROM MARKETING WHERE COD_MK = 802").toString(), u"de B"_s);
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas().first().tipo, Mensagens::Tipo::Pergunta);
    EXPECT_EQ(marketing->Itens().value(1)->Titulo(), u"de B"_s);

    // B removes it; A types, then removes it too: told each time, nothing comes back.
    B("DELETE FROM MARKETING WHERE COD_MK = 802");
    Mensagens::LimparMostradas();
    Digitar("edtMarketingDescricao", u"y"_s);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Este item de marketing foi removido por outro usuário."_s);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MARKETING"), 1);
    EXPECT_EQ(marketing->Itens().size(), 1);
}

TEST_F(DoisUsuarios, VariantAndProductWritesAfterTheOther)
{
    Pagina(0);
    ASSERT_NE(Pad(u"B"_s), nullptr);
    // B takes variant B out of the catalog; A hides it: told, and the reference is read again.
    B("DELETE FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = 'P01' AND PADRONIZ_PP = 'B'");
    Parte<TPaginaFotos>()->popupPadronPopup(Pad(u"B"_s));
    Mensagens::LimparMostradas();
    C<QAction>("acOcultarZivovero")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mensagens::UltimaMensagem(),
              u"Esta padronização foi removida do catálogo por outro usuário."_s);
    EXPECT_EQ(Pad(u"B"_s), nullptr);

    // B holds a variant of the product A removes: after the bounded wait A is told, nothing goes.
    {
        auto b = Segurar("UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'N' WHERE PRODUTO_PP = 'P01' AND "
                         "PADRONIZ_PP = 'A'");
        Mensagens::LimparMostradas();
        Mensagens::ResponderProxima(true);
        C<QAction>("acExcluirProduto")->trigger();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(u"O registro está sendo alterado por outro usuário"_s))
        << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR = 'P01'"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = 'P01'"), 2);
    EXPECT_NE(Ref(u"P01"_s), nullptr);
    // The product refused stays selected, so that trying again acts on it.
    ASSERT_NE(janela->Selecao()->Referencia(), nullptr);
    EXPECT_EQ(janela->Selecao()->Referencia()->Reference(), u"P01"_s);

    // The product description B changed since A read it: A is asked, keeps theirs.
    B("UPDATE PRODUTO SET TEXT_PR = 'de B' WHERE COD_PR = 'P01'");
    Mensagens::LimparMostradas();
    Mensagens::ResponderProxima(true);
    auto* texto = C<QPlainTextEdit>("edtRefDescricao");
    texto->setFocus();
    texto->selectAll();
    QTest::keyClicks(texto, u"de A"_s);
    EXPECT_EQ(Valor("SELECT TEXT_PR FROM PRODUTO WHERE COD_PR = 'P01'").toString(), u"de A"_s);
    ASSERT_FALSE(Mensagens::Mostradas().isEmpty());  // asked once, at the first key
    EXPECT_TRUE(Mensagens::Mostradas().first().texto.startsWith(u"A descrição deste produto foi alterada"_s));

    // Trying the refused removal again asks about that product and removes exactly it.
    ASSERT_NE(janela->Selecao()->Referencia(), nullptr);
    ASSERT_EQ(janela->Selecao()->Referencia()->Reference(), u"P01"_s);
    const int outros = Contar("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR <> 'P01'");
    Mensagens::LimparMostradas();
    Mensagens::ResponderProxima(true);
    C<QAction>("acExcluirProduto")->trigger();
    QCoreApplication::processEvents();
    ASSERT_FALSE(Mensagens::Mostradas().isEmpty());
    EXPECT_TRUE(Mensagens::Mostradas().first().texto.contains(u"\"P01\""_s))
        << Mensagens::Mostradas().first().texto.toStdString();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR = 'P01'"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO WHERE COD_PR <> 'P01'"), outros);
}

TEST_F(DoisUsuarios, TheServerRestartedBetweenTwoActions)
{
    // Every connection of the window is cut, as a restarted server does: the next action works.
    Detalhe(905);
    Abrir(905);
    const int porta = Teste::PrefixoServidor().section(u'/', 1).section(u':', 0, 0).toInt();
    ASSERT_GT(porta, 0);
    {
        // The server closes every attachment of the catalog: what a restart does to its clients.
        auto c = Teste::Conectar(Catalogo(), Teste::SenhaServidor());
        c->ExecutarTexto(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s);
    }
    Digitar("edtDetalheDescricao", u"!"_s);
    EXPECT_EQ(Valor("SELECT DESCRICAO_DT FROM DETALHE WHERE COD_DT = 905").toString(), u"Detalhe 905!"_s);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}
}  // namespace
