// The strip's rows read ahead on connections of their own (TCargaReferencias): the same rows the
// window reads, legacy bytes included; a part that cannot be read is reported and left to the
// window; the ERP connection is given to the window; rows read before an update script ran are
// read again by the window.
#include <QMenu>
#include <QCheckBox>
#include <QSqlDatabase>
#include <QTest>
#include <gtest/gtest.h>

#include <QProgressBar>
#include "Ambiente.h"
#include "Fixture.h"
#include "uCargaReferencias.h"
#include "uItemGaleria.h"
#include "uPrincipal.h"
#include "uServicos.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Controles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Waits for both parts; false when one was not read.
bool Ler(TCargaReferencias& carga, TReferenciasCatalogo& catalogo, TClassificacoes& classificacao)
{
    const bool c = carga.Catalogo(catalogo);
    return carga.Classificacoes(classificacao) && c;
}

TEST(CargaReferencias, ReadsLegacyRowsAsTheWindowShowsThemAndGivesTheErpConnectionAway)
{
    TInstalacaoTeste inst;
    // A legacy ERP: CHAR columns (padded by Firebird), a product with no classification at all,
    // and a description written by a Windows-1252 program.
    inst.Executar("DB", u"ALTER TABLE PRODUTO ALTER COLUMN LINHA_PR TYPE CHAR(3)"_s);
    inst.Executar("DB", u"ALTER TABLE PRODUTO ALTER COLUMN EMLINHA_PR TYPE CHAR(1)"_s);
    inst.Executar("DB", u"INSERT INTO PRODUTO (COD_PR) VALUES ('P11')"_s);
    inst.Executar("DB_ZIVOVERO", u"INSERT INTO PRODUTO (COD_PR) VALUES ('P11')"_s);
    inst.Executar("DB", u"INSERT INTO PRODUTO (COD_PR,COLECAO_PR) VALUES ('SO-ERP','C1')"_s);
    Teste::ExecutarComCharset(
        inst.Local("erp.fdb"), QString(), "WIN1252",
        "UPDATE TABELA SET DESC_TA = 'A-VER\xC3O' WHERE NUM_TA = '03' AND COD_TA = 'C1'");

    TModulos m(inst.Dir());
    TCargaReferencias carga(m.Global.LocalCatalogo(), m.Externo.LocalSemAcesso(), 0);
    TReferenciasCatalogo catalogo;
    TClassificacoes classificacao;
    ASSERT_TRUE(Ler(carga, catalogo, classificacao)) << carga.Erro().toStdString();
    EXPECT_TRUE(carga.Erro().isEmpty());

    QStringList codigos;
    for (int i = 0; i < Amostra::NumProdutos; ++i)
        codigos << Amostra::Produtos[i].Codigo;
    codigos << u"P11"_s;
    EXPECT_EQ(catalogo.Codigos, codigos);
    EXPECT_EQ(catalogo.Textos.first(), u"Tênis de corrida"_s);
    EXPECT_TRUE(catalogo.Textos.last().isEmpty());
    // P01 has thumbnails; P03's bytes are not a picture, but they are a thumbnail to read.
    EXPECT_EQ(catalogo.ComMiniatura, (QSet<QString>{u"P01"_s, u"P03"_s}));

    // Only the catalog's references, and those the ERP has (not P08, not SO-ERP).
    EXPECT_EQ(classificacao.size(), Amostra::NumProdutos);
    EXPECT_FALSE(classificacao.contains(u"P08"_s));
    EXPECT_FALSE(classificacao.contains(u"SO-ERP"_s));
    const TClassificacaoReferencia p01 = classificacao.value(u"P01"_s);
    EXPECT_EQ(p01.Linha, u"L1"_s);
    EXPECT_EQ(p01.LinhaDescr, u"CASUAL"_s);
    EXPECT_EQ(p01.Colecao, u"C1"_s);
    EXPECT_EQ(p01.ColecaoDescr, u"A-VERÃO"_s);
    EXPECT_EQ(p01.GrupoDescr, u"SANDALIAS"_s);
    EXPECT_EQ(p01.MarcaDescr, u"MARCA UM"_s);
    EXPECT_EQ(p01.EmLinha, u"S"_s);
    EXPECT_EQ(classificacao.value(u"P04"_s).LinhaDescr, u"calçados"_s);
    EXPECT_TRUE(classificacao.value(u"P04"_s).GrupoDescr.isEmpty());
    const TClassificacaoReferencia p11 = classificacao.value(u"P11"_s);
    EXPECT_TRUE(p11.Linha.isEmpty() && p11.LinhaDescr.isEmpty() && p11.Colecao.isEmpty() &&
                p11.EmLinha.isEmpty());

    // The connections it read on, adopted by connections of this thread.
    TKvConnection cat(u"adotante_catalogo"_s);
    cat.Adotar(carga.AdotarCatalogo());
    EXPECT_EQ(Teste::Contar(cat, u"SELECT COUNT(*) FROM PRODUTO"_s), Amostra::NumProdutos + 1);
    TKvConnection erp(u"adotante"_s);
    const QString nome = carga.AdotarErp();
    ASSERT_FALSE(nome.isEmpty());
    EXPECT_TRUE(carga.AdotarErp().isEmpty());
    erp.Adotar(nome);
    EXPECT_TRUE(erp.Connected());
    EXPECT_EQ(Teste::Contar(erp, u"SELECT COUNT(*) FROM PRODUTO WHERE COD_PR IN ('P11','SO-ERP')"_s), 2);
}

TEST(CargaReferencias, APartThatCannotBeReadIsReportedAndTheOtherStillRead)
{
    TInstalacaoTeste inst;
    TModulos m(inst.Dir());
    TLocalBanco ausente = m.Global.LocalCatalogo();
    ausente.Banco = inst.Local("nao-existe.fdb");
    QString nome;
    {
        TCargaReferencias carga(ausente, m.Externo.LocalSemAcesso(), 0);
        TReferenciasCatalogo catalogo;
        TClassificacoes classificacao;
        EXPECT_FALSE(carga.Catalogo(catalogo));
        EXPECT_FALSE(carga.Erro().isEmpty());
        // Without the catalog's codes every ERP product is kept.
        ASSERT_TRUE(carga.Classificacoes(classificacao));
        EXPECT_EQ(classificacao.size(), Amostra::NumProdutos - 1);
        // Not adopted: closed and forgotten with the object.
        nome = carga.AdotarErp();
        ASSERT_FALSE(nome.isEmpty());
        TKvConnection erp(u"devolvida"_s);
        erp.Adotar(nome);
    }
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains(nome));
    {
        TCargaReferencias carga(m.Global.LocalCatalogo(), {}, 0);
        TClassificacoes classificacao;
        EXPECT_FALSE(carga.Classificacoes(classificacao));  // not asked for
        EXPECT_TRUE(carga.AdotarErp().isEmpty());
    }
}

// The window uses rows read ahead when no update script ran since, and reads them itself
// otherwise: a reference added after the rows were read shows only then.
class CargaNaJanela : public ::testing::TestWithParam<bool> {};

TEST_P(CargaNaJanela, RowsReadBeforeAScriptRanAreReadAgain)
{
    const bool scriptRodou = GetParam();
    TInstalacaoTeste inst;
    ServicosDeTeste servicos;
    TModulos m(inst.Dir());
    auto carga = std::make_unique<TCargaReferencias>(m.Global.LocalCatalogo(), m.Externo.LocalSemAcesso(),
                                                     m.Global.ScriptsExecutados - (scriptRodou ? 1 : 0));
    TReferenciasCatalogo catalogo;
    TClassificacoes classificacao;
    ASSERT_TRUE(Ler(*carga, catalogo, classificacao));
    inst.Executar("DB", u"INSERT INTO PRODUTO (COD_PR,COLECAO_PR,EMLINHA_PR) VALUES ('NOVA','C1','S')"_s);
    inst.Executar("DB_ZIVOVERO", u"INSERT INTO PRODUTO (COD_PR) VALUES ('NOVA')"_s);

    TfrmGaleria janela(&m.Global, &m.Externo, std::move(carga));
    EXPECT_FALSE(m.Externo.sqlConn->Connected());  // it comes with the rows
    janela.CarregarReferencias();
    ASSERT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    bool nova = false;
    for (const TItemGaleria* t : janela.Faixa()->RefList())
        nova = nova || t->Reference() == u"NOVA"_s;
    EXPECT_EQ(nova, scriptRodou);
    // Either way the ERP is open and the tabs carry its descriptions.
    EXPECT_TRUE(m.Externo.sqlConn->Connected());
    EXPECT_EQ(m.Externo.sqlConn->Nome().startsWith(u"carga_referencias_"_s), !scriptRodou);
    ASSERT_FALSE(janela.Faixa()->Abas().isEmpty());
    EXPECT_EQ(janela.Faixa()->SelectedTab()->Text(), u"A-VERAO"_s);
    // The thumbnails in view are read (on the connection the rows came on, when they were used).
    QTRY_VERIFY_WITH_TIMEOUT(!janela.Faixa()->BuscandoMiniaturas(), 60000);
    const TItemGaleria* p01 = nullptr;
    for (const TItemGaleria* t : janela.Faixa()->RefList())
        if (t->Reference() == u"P01"_s)
            p01 = t;
    ASSERT_NE(p01, nullptr);
    EXPECT_EQ(p01->ThumbnailData(), ThumbCor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Scripts, CargaNaJanela, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "ScriptRodou" : "NenhumScript"); });
}  // namespace
