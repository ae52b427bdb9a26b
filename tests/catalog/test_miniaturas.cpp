// The reference strip reads its tiles' thumbnails as they come into view, in a worker thread on a
// connection of its own: tiles out of view are not read, scrolling reads them, an import wins over
// a read still on its way, and a server that goes away mid-read is reported once.
#include <QMenu>
#include <QCheckBox>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <QProgressBar>
#include "Ambiente.h"
#include "Fixture.h"
#include "uEsquema.h"
#include "uIniFile.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uKvImage.h"
#include "uMiniaturasFaixa.h"
#include "uPaginaFotos.h"
#include "uPrincipal.h"
#include "uProxyTcp.h"
#include "uServicos.h"
#include "uAcoes.h"
#include "uPopupGrupo.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Controles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int NumRefs = 60;
const QColor Cores[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

QString CodigoRef(int i) { return u"M%1"_s.arg(i, 3, 10, QLatin1Char('0')); }

// Adds NumRefs in-line references M001... in a collection that sorts first ("0-MUITAS"), each with a
// thumbnail on its first variant ("01", one of four colours) and none on the second ("02"); and
// one more, without variants, in a collection of its own ("Z-OUTRA").
void AdicionarMuitas(TKvConnection& catalogo, TKvConnection& erp)
{
    erp.ExecutarTexto(u"INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('03','C9','0-MUITAS')"_s);
    erp.ExecutarTexto(u"INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('03','C8','Z-OUTRA')"_s);
    erp.ExecutarTexto(
        u"INSERT INTO PRODUTO (COD_PR,DESC_PR,COLECAO_PR,EMLINHA_PR) VALUES ('Z1','Outra','C8','S')"_s);
    catalogo.ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR,TEXT_PR) VALUES ('Z1','Outra')"_s);
    erp.ExecutarTexto(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO PRODUTO (COD_PR,DESC_PR,LINHA_PR,COLECAO_PR,GRUPO_PR,MARCA_PR,EMLINHA_PR) "
        "VALUES ('M'||LPAD(:I,3,'0'),'Muitas','L1','C9','G1','M1','S'); I = I + 1; END END"_s.arg(NumRefs));
    catalogo.ExecutarTexto(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO PRODUTO (COD_PR,TEXT_PR) VALUES ('M'||LPAD(:I,3,'0'),'Muitas'); "
                           "INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP,ENVIAR_ZIVOVERO_PP) "
                           "VALUES (GEN_ID(PADRONIZACAO,1),'M'||LPAD(:I,3,'0'),'01','S'); "
                           "INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP,ENVIAR_ZIVOVERO_PP) "
                           "VALUES (GEN_ID(PADRONIZACAO,1),'M'||LPAD(:I,3,'0'),'02','S'); "
                           "I = I + 1; END END"_s.arg(NumRefs));
    for (int k = 0; k < 4; ++k) {
        TKvQuery q(&catalogo, u"UPDATE PADRONIZ_PRODUTO SET THUMB_PP = :T WHERE PADRONIZ_PP = '01' AND "
                              "PRODUTO_PP STARTING WITH 'M' AND MOD(CAST(SUBSTRING(PRODUTO_PP FROM 2) AS "
                              "INTEGER), 4) = :K"_s);
        q.SetParam(u"T"_s, ThumbCor(Cores[k]));
        q.SetParam(u"K"_s, k);
        q.ExecSQL();
    }
}

QByteArray ThumbDe(int i) { return ThumbCor(Cores[i % 4]); }

class Miniaturas : public ::testing::Test {
protected:
    void SetUp() override
    {
        instalacao = std::make_unique<TInstalacaoTeste>();
        {
            TModulos m(instalacao->Dir());
            AdicionarMuitas(*m.Global.sqlConn, *m.Externo.sqlConn);
        }
        Abrir(instalacao->Dir());
    }
    void Abrir(const QString& dir, std::function<void()> antes = {})
    {
        modulos = std::make_unique<TModulos>(dir);
        janela = std::make_unique<TfrmGaleria>(&modulos->Global, &modulos->Externo);
        if (antes)
            antes();
        // On screen at its final size first, so that what is in view is known before the loading.
        janela->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        janela->CarregarReferencias();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        ASSERT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
        ASSERT_EQ(janela->Faixa()->SelectedTab()->Text(), u"0-MUITAS"_s);
        ASSERT_EQ(janela->Faixa()->ReferenciasVisiveis().size(), NumRefs);
        Largura = Teste::Controle<TKvHorzScrollBox>(&*janela, "scrReferencia")->viewport()->width();
        // Three screens and more of tiles.
        ASSERT_GT(Largura, 200);
        ASSERT_LT(4 * Largura, NumRefs * 100);
    }
    void TearDown() override
    {
        janela.reset();
        modulos.reset();
        instalacao.reset();
    }
    void Esperar() { QTRY_VERIFY_WITH_TIMEOUT(!janela->Faixa()->BuscandoMiniaturas(), 60000); }
    TItemGaleria* Ref(int i) const
    {
        for (TItemGaleria* t : janela->Faixa()->RefList())
            if (t->Reference() == CodigoRef(i))
                return t;
        return nullptr;
    }
    // The references whose tiles lie (even partly) between content x de and ate.
    QList<int> Entre(int de, int ate) const
    {
        QList<int> r;
        for (int i = 1; i <= NumRefs; ++i)
            if (Ref(i)->x() + Ref(i)->width() > de && Ref(i)->x() < ate)
                r << i;
        return r;
    }
    void Rolar(int x)
    {
        Teste::Controle<TKvHorzScrollBox>(&*janela, "scrReferencia")->setViewportPositionX(x);
    }
    int Lotes() const
    {
        TBuscaMiniaturas* b = janela->Faixa()->MiniaturasFaixa()->Busca();
        return b ? b->LotesConcluidos() : 0;
    }

    ServicosDeTeste servicos;
    std::unique_ptr<TInstalacaoTeste> instalacao;
    std::unique_ptr<TModulos> modulos;
    std::unique_ptr<TfrmGaleria> janela;
    int Largura = 0;
};

TEST_F(Miniaturas, OutOfViewTilesAreNotReadAndScrollingReadsThem)
{
    Esperar();
    // In view: read and shown; beyond it: the no-image picture, nothing read.
    for (int i = 1; i <= NumRefs; ++i) {
        TItemGaleria* t = Ref(i);
        if (t->x() < Largura) {
            EXPECT_FALSE(t->MiniaturaPendente()) << i;
            EXPECT_EQ(t->ThumbnailData(), ThumbDe(i)) << i;
        } else {
            EXPECT_TRUE(t->MiniaturaPendente()) << i;
            EXPECT_TRUE(t->ThumbnailData().isEmpty()) << i;
            EXPECT_EQ(t->Bitmap(), ThumbSemImagem()) << i;
        }
    }
    // A screen of tiles takes one batch.
    EXPECT_EQ(Lotes(),
              (Entre(0, Largura).size() + TBuscaMiniaturas::TamanhoLote - 1) / TBuscaMiniaturas::TamanhoLote);

    // Scrolling right to the third screen reads it and the screen ahead, not the ones skipped.
    Rolar(2 * Largura);
    Esperar();
    const QList<int> vistas = Entre(2 * Largura, 4 * Largura);
    for (int i = 1; i <= NumRefs; ++i) {
        const bool lida = Ref(i)->x() < Largura || vistas.contains(i);
        EXPECT_EQ(Ref(i)->MiniaturaPendente(), !lida) << i;
        if (lida) {
            EXPECT_EQ(Ref(i)->ThumbnailData(), ThumbDe(i)) << i;
        }
    }
    // Painted: decoded at tile size.
    TItemGaleria* visivel = Ref(vistas.first() + 1);
    visivel->repaint();
    EXPECT_TRUE(visivel->ThumbnailDecodificado());
    EXPECT_LE(visivel->ImagePart()->Bitmap().width(), 100);

    // Another tab and back: the tiles read keep their thumbnails, nothing is read again.
    const int lotes = Lotes();
    janela->Faixa()->Abas()[1]->setSelected(true);
    janela->Faixa()->Abas()[0]->setSelected(true);
    Esperar();
    EXPECT_EQ(Lotes(), lotes);
    // Scrolling left reads the screen in view and the one ahead on the left.
    Rolar(Teste::Controle<TKvHorzScrollBox>(&*janela, "scrReferencia")->horizontalScrollBar()->maximum());
    Esperar();
    Rolar(Teste::Controle<TKvHorzScrollBox>(&*janela, "scrReferencia")->horizontalScrollBar()->maximum() -
          Largura);
    Esperar();
    for (int i = 1; i <= NumRefs; ++i)
        if (Ref(i)->x() >=
            Teste::Controle<TKvHorzScrollBox>(&*janela, "scrReferencia")->horizontalScrollBar()->maximum() -
                2 * Largura) {
            EXPECT_FALSE(Ref(i)->MiniaturaPendente()) << i;
        }
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
}

struct CasoImportacao {
    const char* nome;
    bool leituraACaminho;  // the tile's read was answered but the answer not yet handled
};

class ImportacaoSemLeitura : public Miniaturas, public ::testing::WithParamInterface<CasoImportacao> {};

TEST_P(ImportacaoSemLeitura, ImportedThumbnailWinsOverTheRead)
{
    Esperar();
    const int alvo = Entre(3 * Largura, 4 * Largura).first() + 1;
    TItemGaleria* t = Ref(alvo);
    ASSERT_TRUE(t->MiniaturaPendente());
    if (GetParam().leituraACaminho) {
        // The read runs and is answered while this thread handles no event.
        const int antes = Lotes();
        Rolar(3 * Largura);
        janela->Faixa()->MiniaturasFaixa()->Olhar();
        for (int n = 0; Lotes() == antes && n < 60000; ++n)
            QThread::msleep(1);
        ASSERT_GT(Lotes(), antes);
        ASSERT_TRUE(t->MiniaturaPendente());
    }
    // The user picks the reference and imports the photo of its first variant.
    janela->Faixa()->SelecionarReferencia(t);
    ASSERT_EQ(janela->Selecao()->Padronizacao()->KeyValue(), u"01"_s);
    QImage foto(1200, 900, QImage::Format_RGB32);
    foto.fill(Qt::magenta);
    const QString arquivo = QDir(instalacao->Dir()).filePath(u"foto.png"_s);
    ASSERT_TRUE(foto.save(arquivo));
    Arquivos::EscolherProximo(arquivo);
    Teste::Parte<TPaginaFotos>(&*janela)->imagemProdutoDblClick(
        Teste::Controle<TKvImage>(&*janela, "imagemProduto"));
    ASSERT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    const QByteArray nova = t->ThumbnailData();
    ASSERT_FALSE(nova.isEmpty());
    EXPECT_NE(nova, ThumbDe(alvo));
    EXPECT_FALSE(t->MiniaturaPendente());
    if (GetParam().leituraACaminho) {
        ASSERT_TRUE(
            janela->Faixa()->BuscandoMiniaturas());  // the old thumbnail's answer is still to be handled
    }

    Rolar(3 * Largura);
    Esperar();
    EXPECT_EQ(t->ThumbnailData(), nova);
    t->repaint();
    const QImage img = t->ImagePart()->Bitmap();
    ASSERT_FALSE(img.isNull());
    const QColor meio = img.pixelColor(img.width() / 2, img.height() / 2);
    EXPECT_GT(meio.red(), 200);
    EXPECT_GT(meio.blue(), 200);
    EXPECT_LT(meio.green(), 60);
}

INSTANTIATE_TEST_SUITE_P(Casos, ImportacaoSemLeitura,
                         ::testing::Values(CasoImportacao{"NuncaPedida", false},
                                           CasoImportacao{"RespostaACaminho", true}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Miniaturas, ClosingWhileAReadRunsEndsIt)
{
    Esperar();
    Rolar(3 * Largura);
    janela->Faixa()->MiniaturasFaixa()->Olhar();
    EXPECT_TRUE(janela->Faixa()->BuscandoMiniaturas());
    janela->close();
    janela.reset();
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    // The installation is still fine for the next window.
    modulos.reset();
    Abrir(instalacao->Dir());
    Esperar();
    EXPECT_FALSE(Ref(1)->MiniaturaPendente());
}

// The catalog on the test server; the worker reaches it through a proxy that is cut while a read
// is on its way.
TEST(MiniaturasServidor, ServerGoneMidReadIsReportedOnceAndTheWindowStaysUsable)
{
    if (!Teste::ServidorDisponivel())
        GTEST_SKIP() << "sem servidor de teste";
    ServicosDeTeste servicos;
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(u"inst"_s);
    Esquema::TOpcoesInstalacao opcoes;
    opcoes.Prefixo = Teste::PrefixoServidor();
    opcoes.Senha = Teste::SenhaServidor();
    Esquema::CriarInstalacao(dir, opcoes);
    TModulos modulos(dir);
    AdicionarMuitas(*modulos.Global.sqlConn, *modulos.Externo.sqlConn);
    const QString local = modulos.Global.sqlConn->DatabaseName;
    ASSERT_TRUE(local.startsWith(Teste::PrefixoServidor()));
    const uint16_t porta = uint16_t(Teste::PrefixoServidor().section(u'/', 1).section(u':', 0, 0).toUInt());
    TProxyTcp proxy(porta, 0);

    TfrmGaleria janela(&modulos.Global, &modulos.Externo);
    janela.Faixa()->MiniaturasFaixa()->setLocal(
        {proxy.Local(local.mid(Teste::PrefixoServidor().size())), u"SYSDBA"_s, Teste::SenhaServidor()});
    janela.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.CarregarReferencias();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY_WITH_TIMEOUT(!janela.Faixa()->BuscandoMiniaturas(), 60000);
    ASSERT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    const int largura = Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->viewport()->width();
    TItemGaleria* primeira = janela.Faixa()->ReferenciasVisiveis().first();
    ASSERT_FALSE(primeira->MiniaturaPendente());

    // The next read is held on its way to the server, then every connection is cut.
    proxy.Segurar(true);
    const int64_t antes = proxy.BytesDosClientes();
    Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->setViewportPositionX(2 * largura);
    QTRY_VERIFY_WITH_TIMEOUT(proxy.BytesDosClientes() > antes, 60000);
    proxy.Cortar();
    QTRY_VERIFY_WITH_TIMEOUT(!janela.Faixa()->BuscandoMiniaturas(), 60000);
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_TRUE(
        Mensagens::UltimaMensagem().startsWith(u"Não foi possível carregar as imagens das referências."_s))
        << Mensagens::UltimaMensagem().toStdString();

    // More scrolling tries again and fails again, silently; the tiles keep the no-image picture.
    Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->setViewportPositionX(4 * largura);
    QTRY_VERIFY_WITH_TIMEOUT(!janela.Faixa()->BuscandoMiniaturas(), 60000);
    Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->setViewportPositionX(0);
    Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->setViewportPositionX(3 * largura);
    QTRY_VERIFY_WITH_TIMEOUT(!janela.Faixa()->BuscandoMiniaturas(), 60000);
    EXPECT_EQ(Mensagens::Mostradas().size(), 1);
    const QList<TItemGaleria*> vistas = janela.Faixa()->ReferenciasVisiveis();
    for (TItemGaleria* t : vistas) {
        if (t->x() >= 3 * largura && t->x() < 4 * largura) {
            EXPECT_TRUE(t->MiniaturaPendente()) << t->Reference().toStdString();
            EXPECT_EQ(t->Bitmap(), ThumbSemImagem());
        }
    }
    // The window works on: tabs, selection, variants (its own connection is untouched).
    ASSERT_EQ(janela.Faixa()->Abas().size(), 2);
    janela.Faixa()->Abas()[1]->setSelected(true);
    EXPECT_EQ(janela.Faixa()->SelectedTab(), janela.Faixa()->Abas()[1]);
    janela.Faixa()->Abas()[0]->setSelected(true);
    EXPECT_EQ(janela.Selecao()->Referencia(), primeira);
    EXPECT_EQ(janela.Selecao()->Padronizacoes().size(), 2);
    // With the way back, the strip reads again.
    proxy.Segurar(false);
    proxy.Restabelecer();
    Teste::Controle<TKvHorzScrollBox>(&janela, "scrReferencia")->setViewportPositionX(3 * largura + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!janela.Faixa()->BuscandoMiniaturas(), 60000);
    for (TItemGaleria* t : vistas) {
        if (t->x() >= 3 * largura + 1 && t->x() < 4 * largura) {
            EXPECT_FALSE(t->MiniaturaPendente()) << t->Reference().toStdString();
        }
    }
    EXPECT_EQ(Mensagens::Mostradas().size(), 1);
}

}  // namespace
