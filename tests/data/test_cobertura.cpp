// Coverage of the catalogue on a catalog and an ERP filled by hand with rows of their own: each
// scope and kind, hidden items, a 360 short of a frame, a variant the ERP does not have, a product
// removed, descriptions written by a Windows-1252 program; the counts are worked out by hand below.
// Then the CSV byte for byte, the update of a few references, and the IN lists past 1,500 values.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uCobertura.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

using namespace Qt::Literals::StringLiterals;
using Teste::Modo;

namespace {
class CoberturaTest : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override
    {
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(GetParam()), Teste::Prefixo(GetParam())});
        global = std::make_unique<TdmGlobal>(dir);
        externo = std::make_unique<TdmExterno>(global.get());
        global->sqlConn->Open();
        externo->sqlConn->Open();
    }
    void Cat(const QString& sql) { global->sqlConn->ExecutarTexto(sql); }
    void Erp(const QString& sql) { externo->sqlConn->ExecutarTexto(sql); }
    void Variante(const char* prod, const char* pad, bool foto, const char* flag)
    {
        Cat(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, ENVIAR_ZIVOVERO_PP) "
            "VALUES (GEN_ID(PADRONIZACAO, 1), '%1', '%2', %3, %4)"_s.arg(
                QLatin1String(prod), QLatin1String(pad), foto ? u"'jpeg'"_s : u"NULL"_s,
                QLatin1String(flag)));
    }
    void Detalhe(int cod, const char* prod, const char* pad, const char* escopo, const char* tipo, bool bytes,
                 const char* flag)
    {
        Cat(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, IMAGEM_DT, "
            "ENVIAR_ZIVOVERO_DT) VALUES (%1, '%2', '%3', '%4', '%5', %6, %7)"_s.arg(cod)
                .arg(QLatin1String(prod), QLatin1String(pad), QLatin1String(escopo), QLatin1String(tipo),
                     bytes ? u"'bytes'"_s : u"NULL"_s, QLatin1String(flag)));
    }
    void Informativo(int cod, int detalhe, const char* flag)
    {
        Cat(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (%1, %2, %3)"_s
                .arg(cod)
                .arg(detalhe)
                .arg(QLatin1String(flag)));
    }
    // Frames 1..n of row 1 with a picture; vazios more with none.
    void Quadros(int detalhe, int n, int vazios = 0)
    {
        global->sqlConn->Transacao([&](QSqlDatabase&) {
            for (int i = 1; i <= n + vazios; ++i)
                Cat(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) VALUES (GEN_ID(DETALHE360, "
                    u"1), "
                    "%1, 1, %2, %3)"_s.arg(detalhe)
                        .arg(i)
                        .arg(i <= n ? u"'q'"_s : u"NULL"_s));
        });
    }
    // The fixture whose counts the tests below work out.
    void Preencher()
    {
        for (const char* p : {"A", "B", "C"})
            Cat(u"INSERT INTO PRODUTO (COD_PR) VALUES ('%1')"_s.arg(QLatin1String(p)));
        Variante("A", "01", true, "NULL");
        Variante("A", "02", true, "'N'");  // the variant hidden, with its photo
        Variante("A", "03", false, "'S'");
        Variante("B", "01", true, "'S'");
        Variante("B", "09", true, "NULL");  // the ERP has no such variant
        Variante("C", "01", true, "NULL");  // its product is removed below
        Variante("Z", "01", true, "NULL");  // a variant of no product of the catalog
        Detalhe(1, "A", "01", "N", "I", true, "NULL");
        Detalhe(2, "A", "01", "N", "I", false, "NULL");  // no picture yet: not counted
        Detalhe(3, "A", "02", "S", "I", true, "'S'");    // every variant of A
        Detalhe(4, "A", "03", "N", "I", true, "'N'");    // hidden
        Detalhe(5, "B", "01", "I", "I", true, "NULL");   // every product
        Detalhe(6, "A", "01", "N", "V", true, "'S'");
        Detalhe(7, "B", "09", "S", "V", true, "'N'");  // hidden, every variant of B
        Detalhe(8, "A", "01", "N", "3", false, "NULL");
        Detalhe(9, "A", "03", "S", "3", false, "NULL");
        Detalhe(10, "B", "01", "N", "3", false, "'N'");
        Detalhe(11, "B", "09", "N", "3", false, "'S'");
        Detalhe(12, "C", "01", "S", "I", true, "NULL");
        Detalhe(13, "Z", "01", "S", "I", true, "NULL");
        Quadros(8, 25);
        Quadros(9, 24);
        Quadros(10, 25);
        Quadros(11, 24, 1);
        Cat(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) VALUES (GEN_ID(DETALHE360, 1), 11, "
            u"2, "
            "25, 'q')"_s);  // another row: not a frame of the turn
        Informativo(1, 1, "NULL");
        Informativo(2, 1, "'N'");
        Informativo(3, 3, "'S'");
        Informativo(4, 4, "'S'");  // on a hidden detail
        Informativo(5, 5, "NULL");
        Informativo(6, 2, "NULL");  // on a detail with no picture
        Cat(u"DELETE FROM PRODUTO WHERE COD_PR = 'C'"_s);

        Erp(u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('A', '01', 'Preto; fosco')"_s);
        Erp(u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('A', '02', 'Azul \"marinho\"')"_s);
        Teste::ExecutarComCharset(Teste::Prefixo(GetParam()) + QDir(dir).filePath(u"erp.fdb"_s),
                                  Teste::Senha(GetParam()), "WIN1252",
                                  "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES "
                                  "('A', '03', 'Camur\xE7"
                                  "a \x80 ')");
        Erp(u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('B', '01', NULL)"_s);
        Erp(u"INSERT INTO TABELA VALUES ('05', 'L1', 'Feminino')"_s);
        Erp(u"INSERT INTO PRODUTO (COD_PR, LINHA_PR, COLECAO_PR) VALUES ('A', 'L1', 'C1')"_s);
    }
    Cobertura::TCobertura Calcular()
    {
        Cobertura::TCobertura c;
        c.Calcular(*global->sqlConn, *externo->sqlConn);
        return c;
    }
    static QString Texto(const Cobertura::TLinha& l, const Cobertura::TRegra& r = {})
    {
        return u"%1/%2 [%3]%4 foto %5 det %6 inf %7 360 %8 vid %9 ocultos %10 %11"_s
            .arg(l.Referencia, l.Padronizacao, l.Cor, l.SemErp ? u" sem ERP"_s : QString())
            .arg(l.Valor[0])
            .arg(l.Valor[1])
            .arg(l.Valor[2])
            .arg(l.Valor[3])
            .arg(l.Valor[4])
            .arg(l.Ocultos)
            .arg(l.Completo(r) ? u"completa"_s : u"incompleta"_s);
    }
    static QStringList Textos(const QList<Cobertura::TLinha>& ls, const Cobertura::TRegra& r = {})
    {
        QStringList t;
        for (const auto& l : ls)
            t << Texto(l, r);
        return t;
    }
    QTemporaryDir tmp;
    QString dir;
    std::unique_ptr<TdmGlobal> global;
    std::unique_ptr<TdmExterno> externo;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }

TEST_P(CoberturaTest, CountsWhatTheViewerShowsByScopeAndKind)
{
    Preencher();
    // A/01: own detail 1, A's 3, everyone's 5; callouts 1 (not 2, hidden), 3, 5; 360 8 (25) over
    // A's 9 (24); video 6. A/02: hidden variant, so its photo is hidden. A/03: detail 4 and its
    // callout hidden. B: 360 10 and video 7 hidden; B/09's 360 has 24 frames with a picture.
    const QStringList esperado{
        u"A/01 [Preto; fosco] foto 1 det 3 inf 3 360 25 vid 1 ocultos 1 completa"_s,
        u"A/02 [Azul \"marinho\"] foto 0 det 2 inf 2 360 24 vid 0 ocultos 1 incompleta"_s,
        u"A/03 [Camurça €] foto 0 det 2 inf 2 360 24 vid 0 ocultos 2 incompleta"_s,
        u"B/01 [] foto 1 det 1 inf 1 360 0 vid 0 ocultos 2 incompleta"_s,
        u"B/09 [] sem ERP foto 1 det 1 inf 1 360 24 vid 0 ocultos 1 incompleta"_s,
    };
    const Cobertura::TCobertura c = Calcular();
    EXPECT_EQ(Textos(c.Linhas()), esperado);

    // The rule decides what complete means.
    struct {
        const char* caso;
        Cobertura::TRegra regra;
        QStringList completas;
    } casos[] = {
        {"padrão", {}, {u"A/01"_s}},
        {"só foto", {{1, 0, 0, 0, 0}}, {u"A/01"_s, u"B/01"_s, u"B/09"_s}},
        {"360 de 24", {{0, 0, 0, 24, 0}}, {u"A/01"_s, u"A/02"_s, u"A/03"_s, u"B/09"_s}},
        {"2 detalhes e vídeo", {{0, 2, 0, 0, 1}}, {u"A/01"_s}},
        {"nada exigido", {{0, 0, 0, 0, 0}}, {u"A/01"_s, u"A/02"_s, u"A/03"_s, u"B/01"_s, u"B/09"_s}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        QStringList completas;
        for (const auto& l : c.Linhas())
            if (l.Completo(k.regra))
                completas << l.Referencia + u"/"_s + l.Padronizacao;
        EXPECT_EQ(completas, k.completas);
    }
    // Missing a kind: below the rule, or none of a kind it does not require.
    const Cobertura::TLinha b9 = c.Linhas().at(4);
    EXPECT_FALSE(b9.Falta(Cobertura::TTipo::Foto, {}));
    EXPECT_TRUE(b9.Falta(Cobertura::TTipo::Giro360, {}));
    EXPECT_TRUE(b9.Falta(Cobertura::TTipo::Videos, {}));
    EXPECT_FALSE(b9.Falta(Cobertura::TTipo::Informativos, {}));

    // Grouped by line: A is "Feminino", B has no classification ("OUTROS").
    const auto grupos = Cobertura::Agrupar(c.Linhas(), c.Classificacoes(), Cobertura::TAgrupar::Linha, {});
    ASSERT_EQ(grupos.size(), 2);
    EXPECT_EQ(grupos[0].Descricao, u"Feminino"_s);
    EXPECT_EQ(grupos[0].Linhas.size(), 3);
    EXPECT_EQ(grupos[0].Completas, 1);
    EXPECT_EQ(grupos[0].Percentual(), 33);
    EXPECT_EQ(grupos[1].Descricao, u"OUTROS"_s);
    EXPECT_EQ(grupos[1].Percentual(), 0);
}

TEST_P(CoberturaTest, CsvIsByteForByte)
{
    Preencher();
    // A's collection, named with a ';'; B has none in the ERP.
    Erp(u"INSERT INTO TABELA VALUES ('03', 'C1', 'Verão; 27')"_s);
    Cobertura::TRegra soFoto;
    soFoto.Minimo[int(Cobertura::TTipo::Detalhes)] = 0;
    soFoto.Minimo[int(Cobertura::TTipo::Giro360)] = 0;
    const QByteArray esperado =
        "\xEF\xBB\xBF"
        "referencia;padronizacao;cor;foto;detalhes;informativos;giro360;videos;completo;colecao;oculta\r\n"
        "A;01;\"Preto; fosco\";1;3;3;25;1;S;\"Ver\xC3\xA3o; 27\";N\r\n"
        "A;02;\"Azul \"\"marinho\"\"\";0;2;2;24;0;N;\"Ver\xC3\xA3o; 27\";S\r\n"
        "A;03;Camur\xC3\xA7"
        "a \xE2\x82\xAC;0;2;2;24;0;N;\"Ver\xC3\xA3o; 27\";N\r\n"
        "B;01;;1;1;1;0;0;S;;N\r\n"
        "B;09;;1;1;1;24;0;S;;N\r\n";
    const Cobertura::TCobertura c = Calcular();
    EXPECT_EQ(Cobertura::Csv(c.Linhas(), soFoto, c.Classificacoes()), esperado);
}

// What a spreadsheet would run as a formula is written as text; the rest as it is.
TEST(CampoCsv, FormulasBecomeTextAndSeparatorsAreQuoted)
{
    const struct {
        QString Texto, Campo;
    } casos[] = {
        {u"Preto"_s, u"Preto"_s},
        {u""_s, u""_s},
        {u"=HYPERLINK(\"http://x\")"_s, u"\"'=HYPERLINK(\"\"http://x\"\")\""_s},
        {u"+55 11"_s, u"'+55 11"_s},
        {u"-2+3"_s, u"'-2+3"_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)"_s},
        {u"\tAzul"_s, u"'\tAzul"_s},
        {u"=1;2"_s, u"\"'=1;2\""_s},
        {u"Couro-Preto = 2"_s, u"Couro-Preto = 2"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Cobertura::CampoCsv(c.Texto), c.Campo) << c.Texto.toStdString();
}

TEST_P(CoberturaTest, UpdatingSomeReferencesEqualsReadingEverythingAgain)
{
    Preencher();
    Cobertura::TCobertura c = Calcular();
    // Edits as the pages make them: a video for every product, the 25th frame of A's 360, A/02
    // shown again, a new product with a variant, B removed.
    Detalhe(20, "A", "01", "I", "V", true, "NULL");
    Cat(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) VALUES (GEN_ID(DETALHE360, 1), 9, 1, "
        u"25, "
        "'q')"_s);
    Cat(u"UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'S' WHERE PRODUTO_PP = 'A' AND PADRONIZ_PP = '02'"_s);
    Cat(u"INSERT INTO PRODUTO (COD_PR) VALUES ('N')"_s);
    Variante("N", "01", false, "NULL");
    Erp(u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('N', '01', 'Nova')"_s);
    c.Atualizar(*global->sqlConn, *externo->sqlConn, {u"A"_s, u"N"_s});
    const QStringList parcial = Textos(c.Linhas());
    EXPECT_EQ(parcial, Textos(Calcular().Linhas()));
    EXPECT_TRUE(parcial.contains(u"N/01 [Nova] foto 0 det 1 inf 1 360 0 vid 1 ocultos 0 incompleta"_s));

    Cat(u"DELETE FROM PRODUTO WHERE COD_PR = 'B'"_s);
    c.Atualizar(*global->sqlConn, *externo->sqlConn, {u"B"_s});
    EXPECT_EQ(Textos(c.Linhas()), Textos(Calcular().Linhas()));
    EXPECT_FALSE(c.Referencias().contains(u"B"_s));
}

TEST_P(CoberturaTest, UpdateOfMoreReferencesThanOneInListTakes)
{
    // 1,600 products with a variant each, every tenth with a detail of its own.
    global->sqlConn->Transacao([&](QSqlDatabase&) {
        for (int i = 0; i < 1600; ++i) {
            const QString p = u"P%1"_s.arg(i, 4, 10, QChar(u'0'));
            Cat(u"INSERT INTO PRODUTO (COD_PR) VALUES ('%1')"_s.arg(p));
            Cat(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES "
                u"(GEN_ID(PADRONIZACAO, 1), "
                "'%1', '01')"_s.arg(p));
            if (i % 10 == 0)
                Cat(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
                    "IMAGEM_DT) VALUES (%1, '%2', '01', 'N', 'I', 'x')"_s.arg(i + 1)
                        .arg(p));
        }
    });
    Cobertura::TCobertura c = Calcular();
    Cat(u"UPDATE DETALHE SET TIPO_DT = 'V'"_s);
    c.Atualizar(*global->sqlConn, *externo->sqlConn, c.Referencias());
    int videos = 0;
    for (const auto& l : c.Linhas())
        videos += l[Cobertura::TTipo::Videos];
    EXPECT_EQ(videos, 160);
    EXPECT_EQ(c.Linhas().size(), 1600);
}

TEST_P(CoberturaTest, RuleIsKeptNextToTheProgram)
{
    EXPECT_EQ(Cobertura::LerRegra(dir), Cobertura::TRegra{});
    Cobertura::TRegra r{{0, 3, 1, 25, 2}};
    Cobertura::GravarRegra(dir, r);
    EXPECT_EQ(Cobertura::LerRegra(dir), r);
    // Values out of range are held to it.
    QFile f(Cobertura::ArquivoRegra(dir));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Regra]\r\nFoto=7\r\nGiro360=99\r\nDetalhes=-2\r\n");
    f.close();
    EXPECT_EQ(Cobertura::LerRegra(dir), (Cobertura::TRegra{{1, 0, 0, 25, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Modos, CoberturaTest, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
}  // namespace
