// A 360 detail from a turntable's folder on real files and a real catalog: the natural order,
// the even spread of the 25 frames, non-pictures left out, one crop that keeps the drifting
// product whole and the same size in every frame, a swapped frame found, and the writes all or
// nothing (fewer than 25 pictures, a cancel, the database refusing frame 20).
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "QuadrosGiro.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uGiro360.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"

using namespace Qt::Literals::StringLiterals;
using Giro360::TSituacao;
using Teste::Modo;

namespace {

class Giro : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override
    {
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        const QString dir = tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(GetParam()), Teste::Prefixo(GetParam())});
        global = std::make_unique<TdmGlobal>(dir);
        global->sqlConn->Open();
        global->sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1020')"_s);
        global->sqlConn->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, "
                                       "RESOLUCAO_PP) VALUES (1, '1020', '01', 1)"_s);
        pasta = tmp.filePath(u"giro"_s);
    }
    int Contar(const QString& sql) { return Teste::Contar(*global->sqlConn, sql); }
    // Each stored frame of a detail as the shot its mark shows, in column order.
    QList<int> ShotsGravados(int detalhe)
    {
        TKvQuery q(
            global->sqlConn,
            u"SELECT COLUNA, LINHA, IMAGEM, THUMB FROM DETALHE360 WHERE DETALHE = :D ORDER BY COLUNA"_s);
        q.SetParam(u"D"_s, detalhe);
        q.Open();
        QList<int> r;
        for (const QSqlRecord& l : q.Linhas()) {
            EXPECT_EQ(l.value(1).toInt(), 1);
            EXPECT_EQ(l.value(0).toInt(), r.size() + 1);
            const QImage img = LerImagemDeDados(l.value(2).toByteArray(), u"quadro"_s);
            EXPECT_EQ(img.size(), TamanhoImagem);
            EXPECT_EQ(LerImagemDeDados(l.value(3).toByteArray(), u"miniatura"_s).size(), TamanhoThumb);
            r << TesteGiro::ShotDe(img, Imagens::FindContentBounds(img).toRect());
        }
        return r;
    }
    int Fazer(const QStringList& arquivos, int detalhe = 0)
    {
        const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas(arquivos));
        EXPECT_TRUE(g.Pronto()) << g.Erro.toStdString();
        QList<Imagens::TImagemPreparada> quadros;
        EXPECT_TRUE(Giro360::Preparar(g, g.Recorte, quadros));
        return Giro360::Gravar(*global, {u"1020"_s, u"01"_s, u"Giro 360"_s, detalhe}, quadros);
    }

    QTemporaryDir tmp;
    QString pasta;
    std::unique_ptr<TdmGlobal> global;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }

}  // namespace

TEST(GiroOrdem, NamesSortNaturallyAndTheFramesSpreadEvenly)
{
    QStringList nomes{u"giro_10.jpg"_s, u"giro_2.jpg"_s, u"Giro_1.jpg"_s, u"giro_010b.jpg"_s,
                      u"giro_9.jpg"_s,  u"a.jpg"_s,      u"giro_02.jpg"_s};
    std::sort(nomes.begin(), nomes.end(), Giro360::MenorNatural);
    EXPECT_EQ(nomes, (QStringList{u"a.jpg"_s, u"Giro_1.jpg"_s, u"giro_02.jpg"_s, u"giro_2.jpg"_s,
                                  u"giro_9.jpg"_s, u"giro_10.jpg"_s, u"giro_010b.jpg"_s}));
    const struct {
        int n;
        QList<int> primeiros, ultimos;
    } casos[] = {
        {24, {}, {}},
        {25, {0, 1, 2}, {23, 24}},
        {36, {0, 1, 2, 4}, {33, 34}},
        {72, {0, 2, 5, 8}, {66, 69}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.n);
        const QList<int> e = Giro360::Escolher(c.n);
        if (c.primeiros.isEmpty()) {
            EXPECT_TRUE(e.isEmpty());
            continue;
        }
        ASSERT_EQ(e.size(), 25);
        EXPECT_EQ(e.mid(0, c.primeiros.size()), c.primeiros);
        EXPECT_EQ(e.mid(23), c.ultimos);
        for (int k = 1; k <= 25; ++k)
            EXPECT_EQ(e[k - 1], (k - 1) * c.n / 25);
    }
}

TEST(GiroRecorte, TheCommonCropIs43HoldsEveryFrameAndStaysOnThePictureWhereItCan)
{
    const QSize foto(3000, 2000);
    const struct {
        const char* caso;
        QList<QRectF> conteudos;
        QRectF esperado;
    } casos[] = {
        // Two positions of a product: their union, grown to 4:3, plus 5 % on each side.
        {"deriva", {QRectF(1000, 800, 600, 400), QRectF(1400, 800, 600, 400)}, QRectF(950, 587.5, 1100, 825)},
        // Near the edge: moved onto the picture, not shrunk.
        {"na borda", {QRectF(0, 1500, 400, 300)}, QRectF(0, 1485, 440, 330)},
        // The whole 3:2 frame is content: held whole, so with white bands above and below.
        {"tudo", {QRectF(0, 0, 3000, 2000)}, QRectF(0, 0, 3000, 2000)},
        // Content that fits a 4:3 part of the frame, only the margin past it: that part, no bands.
        {"quase tudo", {QRectF(200, 0, 2600, 1950)}, QRectF(166.67, 0, 2666.67, 2000)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QRectF r = Imagens::RecorteComum(c.conteudos, foto);
        EXPECT_NEAR(r.width() * 3, r.height() * 4, 0.01);
        for (const QRectF& u : c.conteudos)
            EXPECT_TRUE(r.adjusted(-0.01, -0.01, 0.01, 0.01).contains(u));
        if (QString::fromLatin1(c.caso) == u"tudo"_s) {
            EXPECT_NEAR(r.center().x(), 1500, 0.01);
            EXPECT_GE(r.width(), 3000);
            continue;
        }
        EXPECT_NEAR(r.left(), c.esperado.left(), 0.1);
        EXPECT_NEAR(r.top(), c.esperado.top(), 0.1);
        EXPECT_NEAR(r.width(), c.esperado.width(), 0.1);
    }
}

TEST_P(Giro, EachCountOfFilesGivesTheFramesOfTheEvenSpreadInNaturalOrder)
{
    // Named giro_1 .. giro_N: as text giro_10 would come before giro_2. A text file among them is
    // reported and does not count.
    const struct {
        int n;
        const char* formato;
    } casos[] = {{25, "png"}, {36, "jpg"}, {72, "bmp"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.n);
        const QString aqui = pasta + QString::number(c.n);
        TesteGiro::Pasta(aqui, c.n, c.formato, QSize(400, 300));
        QFile txt(QDir(aqui).filePath(u"giro_5b.txt"_s));
        ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
        txt.write("anotações da sessão\n");
        txt.close();
        const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({aqui}));
        ASSERT_TRUE(g.Pronto()) << g.Erro.toStdString();
        ASSERT_EQ(g.Arquivos.size(), c.n + 1);
        EXPECT_EQ(g.Arquivos[5].Nome, u"giro_5b.txt"_s);
        EXPECT_EQ(g.Arquivos[5].Situacao, TSituacao::NaoImagem);
        EXPECT_TRUE(Giro360::Linha(g.Arquivos[5]).startsWith(u"giro_5b.txt | não é uma imagem: "_s));
        int usados = 0;
        const QList<int> escolhidos = Giro360::Escolher(c.n);
        for (const Giro360::TArquivo& a : g.Arquivos) {
            if (a.Situacao == TSituacao::NaoImagem)
                continue;
            const int shot = QStringView(a.Nome).mid(5).split(u'.').first().toInt() - 1;
            const int k = int(escolhidos.indexOf(shot));
            if (k >= 0) {
                ++usados;
                EXPECT_EQ(a.Situacao, TSituacao::Quadro) << a.Nome.toStdString();
                EXPECT_EQ(a.Quadro, k + 1);
                EXPECT_EQ(Giro360::Linha(a).toStdString(),
                          u"%1 | quadro %2"_s.arg(a.Nome).arg(k + 1).toStdString());
            } else {
                EXPECT_EQ(Giro360::Linha(a).toStdString(), (a.Nome + u" | não usado"_s).toStdString());
            }
        }
        EXPECT_EQ(usados, 25);
        EXPECT_TRUE(g.Saltos.isEmpty()) << Giro360::TextoSalto(g.Saltos.value(0)).toStdString();
        if (c.n == 36) {
            // Stored: frame k holds the picture of file floor((k-1) * N / 25) + 1.
            QList<Imagens::TImagemPreparada> quadros;
            ASSERT_TRUE(Giro360::Preparar(g, g.Recorte, quadros));
            const int d = Giro360::Gravar(*global, {u"1020"_s, u"01"_s, u"Giro 360"_s, 0}, quadros);
            EXPECT_EQ(ShotsGravados(d), Giro360::Escolher(36));
            EXPECT_EQ(Teste::Valor(*global->sqlConn,
                                   u"SELECT TIPO_DT || TODAS_PADRONIZACOES_DT || PROD_DT || PADRONIZ_DT || "
                                   "DESCRICAO_DT FROM DETALHE WHERE COD_DT = %1"_s.arg(d))
                          .toString(),
                      u"3N102001Giro 360"_s);
        }
    }
}

TEST_P(Giro, TheCommonCropKeepsTheDriftingProductWholeAndTheSameSizeInEveryFrame)
{
    // 30 shots of 3200 x 2400 JPEG, the product drifting 400 pixels each way.
    const QSize tam(3200, 2400);
    const int deriva = 400;
    TesteGiro::Pasta(pasta, 30, "jpg", tam, deriva);
    const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({pasta}));
    ASSERT_TRUE(g.Pronto()) << g.Erro.toStdString();
    // 4:3, and holding every shot's body.
    EXPECT_NEAR(g.Recorte.width() * 3, g.Recorte.height() * 4, 1.0);
    for (int k = 0; k < 25; ++k)
        EXPECT_TRUE(g.Recorte.contains(TesteGiro::Corpo(Giro360::Escolher(30)[k], 30, tam, deriva))) << k;
    QList<Imagens::TImagemPreparada> quadros;
    ASSERT_TRUE(Giro360::Preparar(g, g.Recorte, quadros));
    ASSERT_EQ(quadros.size(), 25);
    // Fitted by the photo rules: reduced to 1200 x 900 (never enlarged), centred on white.
    const double escala = std::min({1.0, 1200.0 / g.Recorte.width(), 900.0 / g.Recorte.height()});
    ASSERT_LT(escala, 1.0);
    const QPointF canto((1200 - g.Recorte.width() * escala) / 2, (900 - g.Recorte.height() * escala) / 2);
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k + 1);
        const QImage img = LerImagemDeDados(quadros[k].Imagem, u"quadro"_s);
        ASSERT_EQ(img.size(), TamanhoImagem);
        const QRectF achado = Imagens::FindContentBounds(img);
        const QRect corpo = TesteGiro::Corpo(Giro360::Escolher(30)[k], 30, tam, deriva);
        // Where the source put it, through the one crop: same place, same size, never cut (a few
        // pixels of the JPEG's ringing around the edges aside).
        EXPECT_NEAR(achado.left(), canto.x() + (corpo.left() - g.Recorte.left()) * escala, 6);
        EXPECT_NEAR(achado.top(), canto.y() + (corpo.top() - g.Recorte.top()) * escala, 6);
        EXPECT_NEAR(achado.width(), corpo.width() * escala, 8);
        EXPECT_NEAR(achado.height(), corpo.height() * escala, 8);
        EXPECT_GT(achado.left(), 10);
        EXPECT_LT(achado.right(), 1190);
        EXPECT_EQ(TesteGiro::ShotDe(img, achado.toRect()), Giro360::Escolher(30)[k]);
    }
}

TEST_P(Giro, ASwappedOrMissingShotIsFlaggedWithItsNumber)
{
    const struct {
        const char* caso;
        int volta;  // shots drawn over the turn
        std::function<void(QStringList&)> mexer;
        QList<int> marcados;
        Imagens::TSaltoGiro::TTipo tipo;
    } casos[] = {
        {"trocados",
         25,
         [](QStringList& a) { a.swapItemsAt(6, 17); },
         {7, 18},
         Imagens::TSaltoGiro::TTipo::ForaDeOrdem},
        {"faltando", 27, [](QStringList& a) { a.remove(12, 2); }, {13}, Imagens::TSaltoGiro::TTipo::Salto},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString aqui = pasta + QString::fromLatin1(c.caso);
        QDir().mkpath(aqui);
        // The shots of a turn; the case swaps two or drops two in a row.
        QStringList imagens;
        for (int i = 0; i < c.volta; ++i)
            imagens << QString::number(i);
        c.mexer(imagens);
        for (int p = 0; p < 25; ++p)
            TesteGiro::Quadro(imagens[p].toInt(), c.volta, QSize(400, 300))
                .save(QDir(aqui).filePath(u"g%1.png"_s.arg(p + 1)));
        const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({aqui}));
        ASSERT_TRUE(g.Pronto()) << g.Erro.toStdString();
        QList<int> marcados;
        for (const auto& s : g.Saltos) {
            marcados << s.Quadro;
            EXPECT_EQ(s.Tipo, c.tipo);
            EXPECT_GT(s.Razao, Imagens::FatorSaltoGiro);
            EXPECT_TRUE(Giro360::TextoSalto(s).startsWith(u"quadro %1: "_s.arg(s.Quadro)));
        }
        EXPECT_EQ(marcados, c.marcados);
    }
}

namespace {
// A turntable's sequence drawn for the check: the shots of a turn of Volta, some of them dropped or
// swapped, one with a hand reaching in from the right, the product sliding sideways as it turns.
struct TSequencia {
    QList<int> Shots;    // the shot each file shows, in file order
    int Volta = 25;      // shots of a whole turn
    int Mao = -1;        // the file (0-based) with a hand in it
    int Escorregou = 0;  // pixels the product slides over the turn
};

void Gravar(const TSequencia& s, const QString& pasta)
{
    QDir().mkpath(pasta);
    const QSize tam(400, 300);
    for (int f = 0; f < s.Shots.size(); ++f) {
        const int shot = s.Shots[f];
        QImage img(tam, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.drawImage(QPoint(s.Escorregou * shot / s.Volta, 0), TesteGiro::Quadro(shot, s.Volta, tam));
        if (f == s.Mao) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(196, 140, 110));
            p.drawRoundedRect(QRectF(235, 128, 200, 44), 20, 20);
        }
        p.end();
        img.save(QDir(pasta).filePath(u"giro_%1.png"_s.arg(f + 1)));
    }
}

QList<int> Volta(int n)
{
    QList<int> r;
    for (int i = 0; i < n; ++i)
        r << i;
    return r;
}
}  // namespace

TEST(GiroVerificacao, EachFaultOfATurnIsFlaggedAsWhatItIsAndAHandStaysOutOfTheCrop)
{
    using T = Imagens::TSaltoGiro::TTipo;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const auto trocados = [] {
        QList<int> v = Volta(25);
        v.swapItemsAt(8, 9);
        return v;
    };
    const auto semShot = [](int n, int falta) {
        QList<int> v = Volta(n);
        v.removeAt(falta);
        return v;
    };
    const struct {
        const char* caso;
        TSequencia sequencia;
        QList<QPair<int, T>> marcados;  // frame, kind
        const char* texto;              // in the message of each
    } casos[] = {
        {"limpa", {Volta(25)}, {}, ""},
        {"limpa de 36", {Volta(36), 36}, {}, ""},
        {"dois trocados", {trocados()}, {{9, T::ForaDeOrdem}, {10, T::ForaDeOrdem}}, "fora de ordem"},
        // Of 35 pictures frames 9 and 10 are pictures 12 and 13, one after the other: the shot
        // missing lies between them.
        {"falta uma de 36", {semShot(36, 12), 36}, {{10, T::Salto}}, "falta uma foto"},
        // Picture 4 is not a frame: the missing shot lies in a step over two pictures.
        {"falta uma de 36 entre quadros", {semShot(36, 3), 36}, {{4, T::Salto}}, "falta uma foto"},
        {"mão no quadro 12", {Volta(25), 25, 11}, {{12, T::Vizinhos}}, "algo a mais na foto"},
        {"produto escorregou", {Volta(25), 25, -1, 60}, {{1, T::Moveu}}, "o produto se moveu"},
    };
    QRectF recorteLimpo;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString pasta = tmp.filePath(QString::fromUtf8(c.caso));
        Gravar(c.sequencia, pasta);
        const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({pasta}));
        ASSERT_TRUE(g.Pronto()) << g.Erro.toStdString();
        QList<QPair<int, T>> marcados;
        QStringList textos;
        for (const auto& s : g.Saltos) {
            marcados.append({s.Quadro, s.Tipo});
            textos << Giro360::TextoSalto(s);
            EXPECT_TRUE(Giro360::TextoSalto(s).contains(QString::fromUtf8(c.texto)))
                << Giro360::TextoSalto(s).toStdString();
            EXPECT_TRUE(Giro360::TextoSalto(s).startsWith(u"quadro %1: "_s.arg(s.Quadro)));
        }
        EXPECT_EQ(marcados, c.marcados) << textos.join(u"\n"_s).toStdString();
        if (std::string(c.caso) == "limpa")
            recorteLimpo = g.Recorte;
        if (c.sequencia.Mao >= 0) {
            ASSERT_EQ(g.Saltos.size(), 1);
            EXPECT_TRUE(g.Saltos[0].ForaDoRecorte);
            EXPECT_TRUE(Giro360::TextoSalto(g.Saltos[0]).contains(u"deixado fora do recorte sugerido"_s));
            // The hand's frame does not widen the crop of the other 24.
            EXPECT_NEAR(g.Recorte.left(), recorteLimpo.left(), 3);
            EXPECT_NEAR(g.Recorte.top(), recorteLimpo.top(), 3);
            EXPECT_NEAR(g.Recorte.right(), recorteLimpo.right(), 3);
            EXPECT_NEAR(g.Recorte.bottom(), recorteLimpo.bottom(), 3);
        }
        if (std::string(c.caso) == "dois trocados") {
            EXPECT_EQ(g.Saltos[0].Par, 10);
            EXPECT_EQ(g.Saltos[1].Par, 9);
        }
    }
}

TEST_P(Giro, NothingIsStoredWhenTheRunCannotFinish)
{
    // Fewer than 25 pictures, a cancel while reading, a cancel while preparing, the database
    // refusing frame 20 of a new detail and of a replacement: nothing of the run is stored, and
    // the detail being replaced keeps its frames.
    TesteGiro::Pasta(pasta, 26, "png", QSize(400, 300));
    const int existente = Fazer({pasta});
    const QList<int> antes = ShotsGravados(existente);
    const auto estado = [&] {
        return u"%1 detalhes, %2 quadros"_s.arg(Contar(u"SELECT COUNT(*) FROM DETALHE"_s))
            .arg(Contar(u"SELECT COUNT(*) FROM DETALHE360"_s));
    };
    ASSERT_EQ(estado(), u"1 detalhes, 25 quadros"_s);

    const QString poucas = tmp.filePath(u"poucas"_s);
    TesteGiro::Pasta(poucas, 24, "png", QSize(400, 300));
    const Giro360::TGiro curto = Giro360::Analisar(Giro360::Entradas({poucas}));
    EXPECT_FALSE(curto.Pronto());
    EXPECT_EQ(curto.Erro, u"São necessárias pelo menos 25 imagens para um giro 360º; 24 encontrada(s)."_s);
    EXPECT_TRUE(curto.Quadros.isEmpty());

    for (const QString& etapa : {u"Verificando os arquivos"_s, u"Lendo os quadros"_s}) {
        Giro360::TOpcoes o;
        o.Progresso = [&](const QString& e, int feitos, int) { return !(e == etapa && feitos == 10); };
        const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({pasta}), o);
        EXPECT_TRUE(g.Cancelado);
        EXPECT_FALSE(g.Pronto());
    }
    const Giro360::TGiro g = Giro360::Analisar(Giro360::Entradas({pasta}));
    ASSERT_TRUE(g.Pronto());
    Giro360::TOpcoes o;
    o.Threads = 2;
    o.Progresso = [](const QString&, int feitos, int) { return feitos < 12; };
    QList<Imagens::TImagemPreparada> quadros;
    EXPECT_FALSE(Giro360::Preparar(g, g.Recorte, quadros, o));
    EXPECT_TRUE(quadros.isEmpty());
    EXPECT_EQ(estado(), u"1 detalhes, 25 quadros"_s);

    // The database itself refuses the 20th frame.
    ASSERT_TRUE(Giro360::Preparar(g, g.Recorte, quadros));
    global->sqlConn->ExecutarTexto(u"CREATE EXCEPTION QUADRO_RECUSADO 'quadro recusado'"_s);
    global->sqlConn->ExecutarTexto(u"CREATE TRIGGER RECUSA_QUADRO FOR DETALHE360 BEFORE INSERT AS BEGIN "
                                   "IF (NEW.COLUNA = 20) THEN EXCEPTION QUADRO_RECUSADO; END"_s);
    for (int destino : {0, existente}) {
        SCOPED_TRACE(destino);
        EXPECT_THROW(Giro360::Gravar(*global, {u"1020"_s, u"01"_s, u"Giro 360"_s, destino}, quadros),
                     TErroBanco);
        EXPECT_EQ(estado(), u"1 detalhes, 25 quadros"_s);
        EXPECT_EQ(ShotsGravados(existente), antes);
    }
    // A replacement goes through once the database takes it: the same detail, new frames.
    global->sqlConn->ExecutarTexto(u"DROP TRIGGER RECUSA_QUADRO"_s);
    const QString outra = tmp.filePath(u"outra"_s);
    TesteGiro::Pasta(outra, 50, "png", QSize(400, 300));
    EXPECT_EQ(Fazer({outra}, existente), existente);
    EXPECT_EQ(estado(), u"1 detalhes, 25 quadros"_s);
    EXPECT_EQ(ShotsGravados(existente), Giro360::Escolher(50));
}

INSTANTIATE_TEST_SUITE_P(Modos, Giro, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
