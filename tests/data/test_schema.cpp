// The schema upgrade, the catalog's triggers and the connection errors, on real databases:
// embedded files, and the same through the test server.
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uCp1252.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uIniFile.h"

using namespace Qt::Literals::StringLiterals;

using Teste::Modo;

namespace {
// Draws a 1200 by 900 photo, a white ground with one coloured rectangle, and returns it as JPEG
// bytes. The 4:3 shape matters: the thumbnail tests expect 256 by 192, which is this size scaled
// by 256/1200.
QByteArray fotoJpeg(QColor cor)
{
    QImage img(1200, 900, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(300, 200, 600, 500, cor);
    // Ends the painting before the image is read, so that no painter is still active on it during
    // compression.
    p.end();
    return Imagens::ComprimirJpeg(img);
}

// Collects the numbers of the upgrade scripts that fail while a TdmGlobal opens its connections.
// An empty list after Open means that no failure was reported.
struct Falhas {
    QList<int> ids;
    // Must be called before Open, since the scripts run during it. The callback keeps a pointer to
    // this object, so declare the Falhas before the TdmGlobal: it is then destroyed after it.
    void ligar(TdmGlobal& g)
    {
        // The message is checked on each report, so a test that expects a failure also checks the
        // wording. The third argument is ignored.
        g.FalhaScript = [this](int id, const QString& msg, const QString&) {
            ids.append(id);
            EXPECT_EQ(msg, QStringLiteral("Falha ao executar o script número %1").arg(id));
        };
    }
};

// Fixture whose tests run once per mode, embedded and server, each on its own temporary folder.
// Paths and passwords go through the helpers below so that a test body stays the same in both
// modes.
class Banco : public ::testing::TestWithParam<Modo> {
protected:
    // Only works out the installation path and creates nothing there. A test calls instalar() or
    // makes the folder itself.
    void SetUp() override
    {
        // Without a test server the server variants are reported as skipped, not failed; the
        // embedded ones still run.
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.filePath(u"inst"_s);
    }
    // Builds the database name for the current mode: the mode's prefix followed by the file's path
    // inside dir. It reads dir at each call, so a test that changes dir moves the later names with
    // it.
    QString local(const char* nome) const
    {
        return Teste::Prefixo(GetParam()) + QDir(dir).filePath(QString::fromUtf8(nome));
    }
    QString senha() const { return Teste::Senha(GetParam()); }
    // Creates the installation in dir, with its databases still as they are before the upgrade;
    // the scripts run when a TdmGlobal or TdmExterno connection opens.
    void instalar() { Esquema::CriarInstalacao(dir, {1, senha(), Teste::Prefixo(GetParam())}); }
    // Connects straight to the catalog file without a TdmGlobal, so no upgrade runs. Tests use it
    // to prepare rows before the upgrade or to alter the catalog between two openings. The caller
    // owns the connection, and queries built on it must not outlive it.
    std::unique_ptr<TKvConnection> catalogo() { return Teste::Conectar(local("catalogo.fdb"), senha()); }

    // Removes the folder and the databases in it when the fixture is destroyed.
    QTemporaryDir tmp;
    QString dir;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }
}  // namespace

TEST_P(Banco, FirstOpeningsApplyEveryScriptOnceAndRecordEach)
{
    // The catalog is new, so the first opening has the whole series of scripts to apply.
    instalar();
    Falhas f;
    {
        TdmGlobal g(dir);
        f.ligar(g);
        g.sqlConn->Open();
        EXPECT_TRUE(f.ids.isEmpty()) << f.ids.size();

        TKvQuery q(g.sqlConn, u"SELECT CODIGO, DATA, VERSAO FROM ATUALIZACOES ORDER BY CODIGO"_s);
        q.Open();
        QList<int> ids;
        for (; !q.Eof(); q.Next())
            ids.append(q.AsInteger(u"CODIGO"_s));
        // The catalog opening records 56 rows: 1 to 58 without 43 and 44. Those two belong to the
        // ERP database and are recorded only when its connection opens, further down.
        QList<int> esperado;
        for (int i = 1; i <= 58; ++i)
            if (i != 43 && i != 44)
                esperado.append(i);
        EXPECT_EQ(ids, esperado);
        // The loop above left the query past its last row, so it goes back to the first before
        // reading DATA.
        q.First();
        // Compared with the server's date, not this machine's, because the two clocks may differ
        // in server mode.
        EXPECT_EQ(q.Field(u"DATA"_s).toDate(), g.HoraServidor().date());
        EXPECT_EQ(Teste::Valor(*g.sqlConn, u"SELECT VERSAO FROM ATUALIZACOES WHERE CODIGO = 32"_s).toString(),
                  u"2.0.3"_s);
        EXPECT_EQ(Teste::Valor(*g.sqlConn, u"SELECT VERSAO FROM ATUALIZACOES WHERE CODIGO = 48"_s).toString(),
                  u"2.0.30"_s);
        // Looking variants up by product uses an index.
        EXPECT_EQ(Teste::Contar(
                      *g.sqlConn,
                      u"SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON "
                      "I.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'PADRONIZ_PRODUTO' "
                      "AND S.RDB$FIELD_NAME = 'PRODUTO_PP' AND S.RDB$FIELD_POSITION = 0"_s),
                  1);

        // Opening the ERP connection runs scripts 43 and 44, but their rows go to the catalog's
        // ATUALIZACOES: 56 + 2 = 58.
        TdmExterno e(&g);
        e.sqlConn->Open();
        EXPECT_TRUE(f.ids.isEmpty());
        EXPECT_EQ(Teste::Contar(*g.sqlConn, u"SELECT COUNT(*) FROM ATUALIZACOES"_s), 58);
        // The ERP gained the box reach column.
        EXPECT_EQ(Teste::Contar(*e.sqlConn,
                                u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                "RDB$RELATION_NAME='PADRONIZ_GRADE' AND RDB$FIELD_NAME='TIPO_PG'"_s),
                  1);
    }
    // A second opening applies and shows nothing.
    TdmGlobal g(dir);
    // The first pair of objects was destroyed with its block, so this opening has only the
    // database to tell it what was already applied.
    f.ligar(g);
    TdmExterno e(&g);
    g.sqlConn->Open();
    e.sqlConn->Open();
    EXPECT_TRUE(f.ids.isEmpty());
    // Still 58 rows: a script that ran again and added a second row would raise the count.
    EXPECT_EQ(Teste::Contar(*g.sqlConn, u"SELECT COUNT(*) FROM ATUALIZACOES"_s), 58);
}

TEST_P(Banco, LegacyCatalogWithRowsGetsKeysAndThumbnails)
{
    instalar();
    {
        // The connection and its queries live only in this block, so they are closed before
        // TdmGlobal opens the same file to upgrade it.
        auto c = catalogo();
        TKvQuery p(c.get(), u"INSERT INTO PRODUTO (COD_PR) VALUES (:P)"_s);
        TKvQuery v(c.get(),
                   u"INSERT INTO PADRONIZ_PRODUTO (PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, RESOLUCAO_PP) "
                   "VALUES (:P, :V, :I, 1)"_s);
        TKvQuery d(
            c.get(),
            u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, IMAGEM_DT) VALUES (:C, :P, :V, :I)"_s);
        for (const char* prod : {"1001", "1002"}) {
            p.SetParam(u"P"_s, QString::fromUtf8(prod));
            p.ExecSQL();
        }
        // The rows cover three kinds of content: real photos, bytes that are no image, and no
        // picture. They also repeat variant codes across products and leave a gap in them, so
        // neither column alone can identify a row.
        const struct {
            const char *prod, *var;
            QByteArray img;
        } linhas[] = {{"1001", "01", fotoJpeg(Qt::black)},
                      {"1001", "02", fotoJpeg(Qt::red)},
                      {"1001", "03", QByteArray("isto não é uma imagem")},
                      {"1002", "01", QByteArray()},
                      {"1002", "07", fotoJpeg(Qt::blue)}};
        for (const auto& l : linhas) {
            v.SetParam(u"P"_s, QString::fromUtf8(l.prod));
            v.SetParam(u"V"_s, QString::fromUtf8(l.var));
            // An empty array becomes a typed null, so the column holds NULL and not an empty blob.
            v.SetParam(u"I"_s,
                       l.img.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(l.img));
            v.ExecSQL();
        }
        // Details have a thumbnail column of their own, so one detail with a photo goes through
        // the upgrade too.
        d.SetParam(u"C"_s, 1);
        d.SetParam(u"P"_s, u"1001"_s);
        d.SetParam(u"V"_s, u"01"_s);
        d.SetParam(u"I"_s, fotoJpeg(Qt::green));
        d.ExecSQL();
    }
    Falhas f;
    TdmGlobal g(dir);
    f.ligar(g);
    g.sqlConn->Open();
    // Neither the undecodable picture nor the missing one may make a script fail; they only stay
    // without a thumbnail.
    EXPECT_TRUE(f.ids.isEmpty()) << "falhou o script " << (f.ids.isEmpty() ? 0 : f.ids.first());

    TKvQuery q(g.sqlConn, u"SELECT PRODUTO_PP, PADRONIZ_PP, COD_PP, THUMB_PP FROM PADRONIZ_PRODUTO "
                          "ORDER BY PRODUTO_PP, PADRONIZ_PP"_s);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 5);
    // Gathers the codes given during the upgrade. A set of five from five rows proves that no two
    // share a code.
    QSet<int> codigos;
    for (; !q.Eof(); q.Next()) {
        codigos.insert(q.AsInteger(u"COD_PP"_s));
        const QString chave = q.AsString(u"PRODUTO_PP"_s) + u"/"_s + q.AsString(u"PADRONIZ_PP"_s);
        const QByteArray thumb = q.AsBytes(u"THUMB_PP"_s);
        // 1001/03 holds bytes that are no image and 1002/01 holds NULL. Both must keep a NULL
        // thumbnail, not an empty one.
        if (chave == u"1001/03"_s || chave == u"1002/01"_s) {
            EXPECT_TRUE(q.IsNull(u"THUMB_PP"_s)) << qPrintable(chave);
            continue;
        }
        // Checks the PNG signature first and stops the test if it is missing, since decoding would
        // then say nothing useful. The photos went in as JPEG, so this also proves the thumbnail
        // is not a copy of the original.
        ASSERT_TRUE(thumb.startsWith("\x89PNG")) << qPrintable(chave);
        const QImage t = QImage::fromData(thumb);
        // 1200 by 900 scaled to a width of 256 gives a height of 900 * 256 / 1200 = 192, so the
        // proportions are kept.
        EXPECT_EQ(t.size(), QSize(256, 192));
    }
    EXPECT_EQ(codigos.size(), 5);
    // Zero would mean a row that was never numbered.
    EXPECT_FALSE(codigos.contains(0));
    const QByteArray td =
        Teste::Valor(*g.sqlConn, u"SELECT THUMB_DT FROM DETALHE WHERE COD_DT = 1"_s).toByteArray();
    EXPECT_EQ(QImage::fromData(td).size(), QSize(256, 192));
    // COD_PP is the key now.
    EXPECT_EQ(
        Teste::Valor(*g.sqlConn,
                     u"SELECT TRIM(I.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC JOIN "
                     "RDB$INDEX_SEGMENTS I ON I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME WHERE "
                     "RC.RDB$RELATION_NAME='PADRONIZ_PRODUTO' AND RC.RDB$CONSTRAINT_TYPE='PRIMARY KEY'"_s)
            .toString(),
        u"COD_PP"_s);
}

// COD_PP has a default only while the upgrade adds and numbers it: afterwards another program's
// insert without the code is refused, as it was before the column had one. For a catalog upgraded
// from the legacy schema, one that had applied every earlier script (the default still there), and
// one whose column already had no default.
TEST_P(Banco, VariantCodeKeepsNoDefaultAfterTheUpgrade)
{
    const struct {
        const char* caso;
        bool reabrir;       // the catalog opens again without the new script's row in ATUALIZACOES
        const char* antes;  // run on the catalog before it opens again ("" = nothing)
    } casos[] = {
        {"catálogo legado com linhas", false, ""},
        {"já com os scripts anteriores", true, "ALTER TABLE PADRONIZ_PRODUTO ALTER COD_PP SET DEFAULT 0"},
        {"coluna já sem valor padrão", true, ""},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Each case gets its own installation, inst1 to inst3, so no case inherits the column
        // state of another. Changing dir is enough, because the other helpers build their paths
        // from it.
        dir = tmp.filePath(u"inst%1"_s.arg(++n));
        instalar();
        {
            // The row goes in before the upgrade and without COD_PP, so that the upgrade has an
            // existing variant to number.
            auto c = catalogo();
            c->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1')"_s);
            c->ExecutarTexto(
                u"INSERT INTO PADRONIZ_PRODUTO (PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES ('1', 'A', 1)"_s);
        }
        // One list serves both openings, so a failure in either of them is seen by the check after
        // them.
        Falhas f;
        {
            TdmGlobal g(dir);
            f.ligar(g);
            g.sqlConn->Open();
        }
        if (caso.reabrir) {
            auto c = catalogo();
            // An empty string has the terminator as its first character, so nothing is run for it.
            if (*caso.antes)
                c->ExecutarTexto(QString::fromUtf8(caso.antes));
            // Without its row, script 58 counts as not applied and runs at the next opening. The
            // other rows stay, so the column's state reaches it just as it was prepared here.
            c->ExecutarTexto(u"DELETE FROM ATUALIZACOES WHERE CODIGO = 58"_s);
            TdmGlobal g(dir);
            f.ligar(g);
            g.sqlConn->Open();
        }
        EXPECT_TRUE(f.ids.isEmpty()) << "falhou o script " << (f.ids.isEmpty() ? 0 : f.ids.first());

        auto c = catalogo();
        // Recorded once in each case, also where its row was deleted and the script ran a second
        // time.
        EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM ATUALIZACOES WHERE CODIGO = 58"_s), 1);
        // The column must be NOT NULL and have no default at the same time. Firebird keeps a
        // default both as source text and in compiled form, so both must be NULL.
        EXPECT_EQ(Teste::Contar(*c,
                                u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                "RDB$RELATION_NAME = 'PADRONIZ_PRODUTO' AND RDB$FIELD_NAME = 'COD_PP' AND "
                                "RDB$NULL_FLAG = 1 AND RDB$DEFAULT_SOURCE IS NULL AND "
                                "RDB$DEFAULT_VALUE IS NULL"_s),
                  1);
        // With no default and NOT NULL, an insert that leaves the code out has to be refused. The
        // error must name the column, so that a refusal for another reason does not pass.
        try {
            c->ExecutarTexto(
                u"INSERT INTO PADRONIZ_PRODUTO (PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES ('1', 'B', 1)"_s);
            ADD_FAILURE() << "inserção sem COD_PP aceita";
        } catch (const TErroBanco& e) {
            EXPECT_TRUE(e.Mensagem().contains(u"COD_PP"_s)) << qPrintable(e.Mensagem());
        }
        // The two counts together show that the only row is the original one, numbered above zero,
        // and that the refused insert left nothing behind.
        EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE COD_PP > 0"_s), 1);
        EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM PADRONIZ_PRODUTO"_s), 1);
    }
}

TEST_P(Banco, DeletingAProductCascadesAndLogsEachKind)
{
    instalar();
    TdmGlobal g(dir);
    g.sqlConn->Open();
    // The statements run on the upgraded connection, because the cascades and the log under test
    // come from the catalog itself and not from program code.
    auto exec = [&](const QString& sql) { g.sqlConn->ExecutarTexto(sql); };
    exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('500')"_s);
    exec(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES (1, '500', "
         "'A', 1)"_s);
    exec(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES (2, '500', "
         "'B', 1)"_s);
    // TIPO_DT decides how a deleted detail is logged: 'I' appears as DETALHE, while 'V' and '3'
    // appear as VIDEO. There is one detail of each kind.
    exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (10, '500', 'A', 'I')"_s);
    exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (11, '500', 'A', 'V')"_s);
    exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (12, '500', 'B', '3')"_s);
    exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (100, 10)"_s);
    exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (101, 10)"_s);
    exec(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA) VALUES (1000, 12, 1, 1)"_s);
    exec(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA) VALUES (1001, 12, 1, 2)"_s);
    exec(u"INSERT INTO MARKETING (COD_MK, DESCRICAO_MK) VALUES (7, 'Campanha')"_s);

    // The only delete on the product's side. Its variants, details, callouts and 360 frames must
    // go by cascade, two levels below the variants.
    exec(u"DELETE FROM PRODUTO WHERE COD_PR = '500'"_s);
    // MARKETING is not tied to the product, so it needs a delete of its own.
    exec(u"DELETE FROM MARKETING WHERE COD_MK = 7"_s);

    for (const char* t : {"PADRONIZ_PRODUTO", "DETALHE", "DETALHE_INFORMATIVO", "DETALHE360", "MARKETING"})
        EXPECT_EQ(
            Teste::Contar(*g.sqlConn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t))), 0)
            << t;

    // The parts are trimmed so that column padding does not enter the comparison, and the joined
    // text is sorted because the order in which the cascade deletes is not part of the test.
    TKvQuery log(g.sqlConn,
                 u"SELECT TRIM(TABELA_AT) || ':' || TRIM(VALOR_AT) AS E FROM ALTERACAO ORDER BY 1"_s);
    log.Open();
    QStringList entradas;
    for (; !log.Eof(); log.Next())
        entradas << log.AsString(u"E"_s);
    // Seven entries from twelve deleted rows: the product, three details, two callouts and the
    // campaign. The two variants and the two DETALHE360 rows leave no entry, and details 11 and 12
    // are logged as VIDEO.
    EXPECT_EQ(entradas, (QStringList{u"DETALHE:10"_s, u"INFORMATIVO:100"_s, u"INFORMATIVO:101"_s,
                                     u"MARKETING:7"_s, u"PRODUTO:500"_s, u"VIDEO:11"_s, u"VIDEO:12"_s}));
    // Each entry must also carry the time of the change.
    EXPECT_EQ(Teste::Contar(*g.sqlConn, u"SELECT COUNT(*) FROM ALTERACAO WHERE DTALTER_AT IS NULL"_s), 0);
}

TEST_P(Banco, PublishFlagFollowsVariantToDetailsAndCallouts)
{
    instalar();
    TdmGlobal g(dir);
    g.sqlConn->Open();
    auto exec = [&](const QString& sql) { g.sqlConn->ExecutarTexto(sql); };
    auto flagDT = [&](int cod) {
        return Teste::Valor(
            *g.sqlConn, QStringLiteral("SELECT ENVIAR_ZIVOVERO_DT FROM DETALHE WHERE COD_DT=%1").arg(cod));
    };
    // Needs no WHERE because this test adds a single callout.
    auto flagIF = [&] {
        return Teste::Valor(*g.sqlConn, u"SELECT ENVIAR_ZIVOVERO_IF FROM DETALHE_INFORMATIVO"_s);
    };

    // Variant A starts with 'S', and variant B, added next, leaves the flag NULL. Details find
    // their variant by product and variant code, so detail 1 follows A and detail 2 follows B.
    exec(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP, ENVIAR_ZIVOVERO_PP) "
         "VALUES (1, 'P', 'A', 1, 'S')"_s);
    exec(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) VALUES (2, 'P', 'B', "
         "1)"_s);
    exec(
        u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, ENVIAR_ZIVOVERO_DT) VALUES (1, 'P', 'A', 'S')"_s);
    exec(
        u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, ENVIAR_ZIVOVERO_DT) VALUES (2, 'P', 'B', 'S')"_s);
    exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (1, 1, 'S')"_s);

    // A real change, 'S' to 'N', goes down two levels: to detail 1 and from there to its callout.
    // Detail 2 belongs to variant B and must keep its 'S'.
    exec(u"UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'N' WHERE COD_PP = 1"_s);
    EXPECT_EQ(flagDT(1).toString(), u"N"_s);
    EXPECT_EQ(flagIF().toString(), u"N"_s);
    EXPECT_EQ(flagDT(2).toString(), u"S"_s);

    // Rewriting the same value propagates nothing.
    exec(u"UPDATE DETALHE_INFORMATIVO SET ENVIAR_ZIVOVERO_IF = 'X'"_s);
    // The 'X' written just before is a marker: a second propagation would overwrite it with 'N'.
    exec(u"UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'N' WHERE COD_PP = 1"_s);
    EXPECT_EQ(flagIF().toString(), u"X"_s);

    // From NULL to 'N' is no change for the triggers: the details keep their flag.
    exec(u"UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'N' WHERE COD_PP = 2"_s);
    EXPECT_EQ(flagDT(2).toString(), u"S"_s);
}

TEST_P(Banco, AScriptWhoseRowIsGoneRunsAgainAndNoOtherDoes)
{
    instalar();
    {
        // This first opening applies the catalog scripts; the block then closes it so that the
        // rows can be changed between two openings.
        TdmGlobal g(dir);
        g.sqlConn->Open();
    }
    {
        auto c = catalogo();
        // Confirms the starting version, so that finding it again at the end shows a newly written
        // row.
        ASSERT_EQ(Teste::Valor(*c, u"SELECT VERSAO FROM ATUALIZACOES WHERE CODIGO = 9"_s).toString(),
                  u"2.0.0"_s);
        c->ExecutarTexto(u"DELETE FROM ATUALIZACOES WHERE CODIGO = 9"_s);
        // Stamps the 55 remaining rows with an old date and version. A script that ran again would
        // show a fresh row instead of this stamp.
        c->ExecutarTexto(u"UPDATE ATUALIZACOES SET DATA = DATE '2001-02-03', VERSAO = 'antiga'"_s);
    }
    {
        auto c = catalogo();
        c->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1')"_s);
        // Script 9 sets every detail's kind: running again, it shows on this row.
        c->ExecutarTexto(u"INSERT INTO DETALHE (COD_DT, PROD_DT, TIPO_DT) VALUES (1, '1', 'X')"_s);
    }
    Falhas f;
    TdmGlobal g(dir);
    f.ligar(g);
    g.sqlConn->Open();
    EXPECT_TRUE(f.ids.isEmpty()) << f.ids.size();
    auto c = catalogo();
    // 56 and not 58, because this test never opens the ERP connection and so scripts 43 and 44 are
    // not recorded.
    EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM ATUALIZACOES"_s), 56);
    EXPECT_EQ(Teste::Valor(*c, u"SELECT VERSAO FROM ATUALIZACOES WHERE CODIGO = 9"_s).toString(), u"2.0.0"_s);
    EXPECT_EQ(Teste::Valor(*c, u"SELECT DATA FROM ATUALIZACOES WHERE CODIGO = 9"_s).toDate(),
              g.HoraServidor().date());
    // 56 rows less the one for script 9 leaves 55 that must still carry the stamp.
    EXPECT_EQ(Teste::Contar(*c, u"SELECT COUNT(*) FROM ATUALIZACOES WHERE VERSAO = 'antiga' AND "
                                "DATA = DATE '2001-02-03' AND CODIGO <> 9"_s),
              55);
    // The kind went in as 'X' and is now 'I', so the script's statement really ran and was not
    // merely recorded again.
    EXPECT_EQ(Teste::Valor(*c, u"SELECT TIPO_DT FROM DETALHE WHERE COD_DT = 1"_s).toString(), u"I"_s);
}

TEST_P(Banco, ErpScriptThatAlreadyAppliedFailsEveryTimeWhileTheNextRunsOnce)
{
    instalar();
    {
        // Adds the column by hand, so the script that adds it finds it already there and fails.
        // The row gives the next script something to fill in.
        auto erp = Teste::Conectar(local("erp.fdb"), senha());
        erp->ExecutarTexto(u"ALTER TABLE PADRONIZ_GRADE ADD TIPO_PG CHAR(1)"_s);
        erp->ExecutarTexto(
            u"INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG) VALUES (1, 'X', 'CAIXA')"_s);
    }
    // Two full openings with a new list each, so the failure must be reported in both passes and
    // not just remembered from the first.
    for (int vez = 0; vez < 2; ++vez) {
        Falhas f;
        TdmGlobal g(dir);
        f.ligar(g);
        TdmExterno e(&g);
        g.sqlConn->Open();
        e.sqlConn->Open();
        // Only script 43 fails. It comes back in the second pass because a failed script is not
        // recorded as applied.
        EXPECT_EQ(f.ids, QList<int>{43});
        // The failure of 43 does not stop 44, which is recorded once even after the second pass.
        EXPECT_EQ(Teste::Contar(*g.sqlConn, u"SELECT COUNT(*) FROM ATUALIZACOES WHERE CODIGO = 44"_s), 1);
        // 'P' is the value script 44 leaves in the row that was added with TIPO_PG NULL.
        EXPECT_EQ(Teste::Valor(*e.sqlConn, u"SELECT TIPO_PG FROM PADRONIZ_GRADE"_s).toString(), u"P"_s);
    }
}

TEST_P(Banco, FailureAtCommitIsAnErrorAndNothingIsRecorded)
{
    instalar();
    auto c = catalogo();
    // The existing row is what makes the change impossible: it would have no value for a NOT NULL
    // column without a default.
    c->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1')"_s);
    // Firebird rejects this DDL only when it is committed.
    EXPECT_THROW(c->ExecutarTexto(u"ALTER TABLE PRODUTO ADD OBRIGATORIO INTEGER NOT NULL"_s), TErroBanco);
    // The rejected column must be gone from the system tables, not left half added.
    EXPECT_EQ(
        Teste::Contar(*c, u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME='OBRIGATORIO'"_s),
        0);
    // A SELECT sees rows another attachment committed after an earlier run of the same statement.
    TKvQuery q(c.get(), u"SELECT COUNT(*) FROM ALTERACAO"_s);
    q.Open();
    EXPECT_EQ(q.Linhas().first().value(0).toInt(), 0);
    // The temporary connection closes at the end of the statement, so the insert comes from a
    // separate attachment and is already committed when q runs again.
    catalogo()->ExecutarTexto(u"INSERT INTO ALTERACAO (COD_AT) VALUES (1)"_s);
    // The same query object goes from 0 to 1 and then 2. If its earlier transaction were kept open
    // with the old view of the data, the count would stay at 0.
    q.Reopen();
    EXPECT_EQ(q.Linhas().first().value(0).toInt(), 1);
    catalogo()->ExecutarTexto(u"INSERT INTO ALTERACAO (COD_AT) VALUES (2)"_s);
    q.Reopen();
    EXPECT_EQ(q.Linhas().first().value(0).toInt(), 2);
}

// Statements and Transacao calls inside a Transacao run in it; the outermost one commits or
// rolls back, and a nested one that fails undoes only its own work.
class Transacoes : public Banco {
protected:
    void SetUp() override
    {
        Banco::SetUp();
        // A skip inside the base SetUp returns only from that function. Without this check the
        // code below would go on and try to reach a server that is not there.
        if (IsSkipped())
            return;
        // These tests do not call instalar(), so the folder is made here and holds a single small
        // database.
        ASSERT_TRUE(QDir().mkpath(dir));
        Firebird::CriarBanco(local("t.fdb"), u"SYSDBA"_s, senha());
        c = Teste::Conectar(local("t.fdb"), senha());
        // The primary key is there for the tests to break: inserting the same ID twice is how they
        // provoke an engine error.
        c->ExecutarTexto(u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, ORIGEM VARCHAR(20))"_s);
    }
    // Returns the number of the transaction in which this query runs. Equal numbers mean that two
    // statements shared a transaction, different ones that each had its own. RDB$DATABASE is used
    // because it has exactly one row.
    qint64 transacaoAtual()
    {
        TKvQuery q(c.get(), u"SELECT CURRENT_TRANSACTION AS T FROM RDB$DATABASE"_s);
        q.Open();
        return q.Field(u"T"_s).toLongLong();
    }
    // Writes through a TKvQuery with parameters, while other inserts use ExecutarTexto, so both
    // ways of running a statement are tested inside a transaction.
    void inserir(int id, const QString& origem)
    {
        TKvQuery q(c.get(), u"INSERT INTO T (ID, ORIGEM) VALUES (:ID, :ORIGEM)"_s);
        q.SetParam(u"ID"_s, id);
        q.SetParam(u"ORIGEM"_s, origem);
        q.ExecSQL();
    }
    // The rows as another attachment sees them.
    QList<int> gravados()
    {
        // A new connection on each call sees committed rows only. Reading through c would also
        // show its own pending work.
        auto outra = Teste::Conectar(local("t.fdb"), senha());
        TKvQuery q(outra.get(), u"SELECT ID FROM T ORDER BY ID"_s);
        q.Open();
        QList<int> ids;
        for (; !q.Eof(); q.Next())
            ids.append(q.AsInteger(u"ID"_s));
        return ids;
    }
    // The connection under test. As a member of the derived class it is destroyed before the
    // temporary folder of the base.
    std::unique_ptr<TKvConnection> c;
};

TEST_P(Transacoes, StatementsAndNestedCallsJoinTheOuterOne)
{
    // Outside a Transacao each statement has its own transaction, so two calls in a row give
    // different numbers.
    const qint64 fora1 = transacaoAtual(), fora2 = transacaoAtual();
    EXPECT_NE(fora1, fora2);
    qint64 a = 0, b = 0, aninhada = 0, direta = 0;
    c->Transacao([&](QSqlDatabase& db) {
        a = transacaoAtual();
        b = transacaoAtual();
        inserir(1, u"consulta"_s);
        c->ExecutarTexto(u"INSERT INTO T (ID, ORIGEM) VALUES (2, 'texto')"_s);
        c->Transacao([&](QSqlDatabase&) { aninhada = transacaoAtual(); });
        // A plain Qt query on the handle passed to the callback must run in the same transaction
        // as the wrapper's own statements.
        QSqlQuery q(db);
        // A failed ASSERT leaves only the lambda, not the test, so the comparisons after the call
        // still run.
        ASSERT_TRUE(q.exec(u"SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"_s) && q.next());
        direta = q.value(0).toLongLong();
        // Rows 1 and 2 are already written and the nested call has ended, yet another attachment
        // sees none: the end of a nested call does not commit.
        EXPECT_EQ(gravados(), QList<int>{}) << "visible before the outer commit";
    });
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, aninhada);
    EXPECT_EQ(a, direta);
    EXPECT_NE(a, fora2);
    EXPECT_EQ(gravados(), (QList<int>{1, 2}));
    EXPECT_NE(transacaoAtual(), a);  // after it, statements have their own again
}

TEST_P(Transacoes, FailureInsideRollsBackEveryJoinedWrite)
{
    // Covers three kinds of write: a parameterised query, plain text and a nested call that ended
    // well. An exception that has nothing to do with the database must undo them all and reach the
    // caller with its type unchanged.
    EXPECT_THROW(c->Transacao([&](QSqlDatabase&) {
        inserir(1, u"consulta"_s);
        c->ExecutarTexto(u"INSERT INTO T (ID, ORIGEM) VALUES (2, 'texto')"_s);
        c->Transacao([&](QSqlDatabase&) { inserir(3, u"aninhada"_s); });
        throw std::runtime_error("falhou depois de gravar");
    }),
                 std::runtime_error);
    EXPECT_EQ(gravados(), QList<int>{});
    // A failing statement inside fails the whole (duplicate key on the second insert).
    EXPECT_THROW(c->Transacao([&](QSqlDatabase&) {
        // The first insert of 4 succeeds and the second breaks the primary key; neither may
        // remain.
        inserir(4, u"consulta"_s);
        inserir(4, u"repetida"_s);
    }),
                 TErroBanco);
    EXPECT_EQ(gravados(), QList<int>{});
    // The connection goes on with transactions of its own.
    inserir(5, u"depois"_s);
    EXPECT_EQ(gravados(), QList<int>{5});
}

TEST_P(Transacoes, NestedFailureCaughtLeavesTheRestToCommit)
{
    // Of the six inserts only 1, 4 and 6 remain. Row 2 is undone by its own failure, 3 goes with
    // the nested call that enclosed it, and 5 goes with its failed duplicate.
    c->Transacao([&](QSqlDatabase&) {
        inserir(1, u"antes"_s);
        try {
            c->Transacao([&](QSqlDatabase&) {
                inserir(2, u"aninhada"_s);
                // This innermost call ends well, but its work still depends on the enclosing one,
                // which fails next.
                c->Transacao([&](QSqlDatabase&) { inserir(3, u"mais funda"_s); });
                throw TErroBanco(u"falhou"_s);
            });
            // Transacao must pass the exception on after undoing the nested work; otherwise the
            // caller would not know that its rows are gone.
            ADD_FAILURE() << "the nested failure was swallowed";
        } catch (const TErroBanco&) {
        }
        // A nested one that ends well keeps its work, even after a failed sibling.
        c->Transacao([&](QSqlDatabase&) {
            inserir(4, u"aninhada ok"_s);
            try {
                c->Transacao([&](QSqlDatabase&) {
                    // Accepted at first and then undone when the repeated key fails, while row 4,
                    // written one level up, stays.
                    inserir(5, u"falha funda"_s);
                    inserir(5, u"repetida"_s);
                });
            } catch (const TErroBanco&) {
            }
        });
        inserir(6, u"depois"_s);
    });
    EXPECT_EQ(gravados(), (QList<int>{1, 4, 6}));
}

// Although it derives from Banco, this fixture is a test suite of its own in GoogleTest, so the
// instantiation for Banco does not cover it.
INSTANTIATE_TEST_SUITE_P(Modos, Transacoes, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);

TEST_P(Banco, SharedOperations)
{
    instalar();
    TdmGlobal g(dir);
    // The second argument is the step: 1 gives the next number, and 0 reads the current one
    // without using it up. The three calls give a, a + 1 and a + 1.
    const int a = g.Generator(u"DETALHE"_s, 1);
    EXPECT_EQ(g.Generator(u"DETALHE"_s, 1), a + 1);
    EXPECT_EQ(g.Generator(u"DETALHE"_s, 0), a + 1);
    EXPECT_TRUE(g.HoraServidor().isValid());
    // The name is matched exactly as stored, so lower case finds nothing, and Firebird's own
    // system tables do not count as existing.
    EXPECT_TRUE(g.tabelaExiste(u"PADRONIZ_PRODUTO"_s));
    EXPECT_FALSE(g.tabelaExiste(u"padroniz_produto"_s));
    EXPECT_FALSE(g.tabelaExiste(u"RDB$RELATIONS"_s));
    // This one looks in the access database and not in the catalog, which is why a catalog table
    // is not found there.
    EXPECT_TRUE(g.tabelaExisteAcesso(u"USUARIOS"_s));
    EXPECT_FALSE(g.tabelaExisteAcesso(u"PADRONIZ_PRODUTO"_s));
    EXPECT_EQ(g.getSenha(), QByteArray());
}

TEST_P(Banco, ErpLocationComesFromStoredTextOnlyAfterF1)
{
    instalar();
    const QString outro = local("erp2.fdb");
    // The second ERP has to exist, because the test opens it and does not just compare names.
    Esquema::CriarBanco(outro, senha(), Esquema::ErpBase());
    {
        auto acesso = Teste::Conectar(local("acesso.fdb"), senha());
        TKvQuery ins(acesso.get(), u"INSERT INTO BD_PRINCIPAL (SENHA) VALUES (:S)"_s);
        // The location is stored scrambled, in the form this installation reads back.
        ins.SetParam(u"S"_s, Teste::EmbaralharLocal(dir, outro));
        ins.ExecSQL();
    }
    // With EnterModo true the configured erp.fdb is used even though another location is stored;
    // with false the stored one wins.
    for (bool enter : {true, false}) {
        TdmGlobal g(dir);
        TdmExterno e(&g);
        // Set before Open, which is when the location is chosen.
        g.EnterModo = enter;
        e.sqlConn->Open();
        EXPECT_EQ(e.sqlConn->DatabaseName, enter ? local("erp.fdb") : outro);
        EXPECT_EQ(g.EnterModo, enter);
    }
}

// The ERP's own tool writes the scrambled location through a Windows-1252 connection; its bytes
// may include the five values that code page leaves unassigned, and F1 must still open the
// database it names.
TEST_P(Banco, F1OpensTheStoredLocationWhateverItsBytes)
{
    instalar();
    const QString outro = local("erp3.fdb");
    Esquema::CriarBanco(outro, senha(), Esquema::ErpBase());
    const QByteArray escuro = Teste::EmbaralharLocalNaoAtribuido(dir, outro);
    // Guards the test itself: if the scrambled text held only assigned bytes, the case of interest
    // would not be tested.
    ASSERT_FALSE(Cp1252::todosAtribuidos(escuro));
    // Writes through a connection in the ERP tool's character set, with the bytes placed directly
    // in the statement, so no Unicode conversion can change them on the way.
    Teste::ExecutarComCharset(local("acesso.fdb"), senha(), "WIN1252",
                              "INSERT INTO BD_PRINCIPAL (SENHA) VALUES ('" + escuro + "')");
    TdmGlobal g(dir);
    // The bytes must come back exactly as written; one byte replaced along the way would
    // unscramble to another path.
    EXPECT_EQ(g.getSenha(), escuro);
    TdmExterno e(&g);
    g.EnterModo = false;
    e.sqlConn->Open();
    EXPECT_EQ(e.sqlConn->DatabaseName, outro);
    EXPECT_TRUE(e.sqlConn->Connected());
}

TEST_P(Banco, WithoutStoredLocationEnterModoTurnsFalse)
{
    instalar();
    TdmGlobal g(dir);
    TdmExterno e(&g);
    // Nothing was stored in BD_PRINCIPAL, so there is no location to choose. The configured ERP
    // opens and the flag is turned to false, whereas with a stored location it stays true.
    g.EnterModo = true;
    e.sqlConn->Open();
    EXPECT_EQ(e.sqlConn->DatabaseName, local("erp.fdb"));
    EXPECT_FALSE(g.EnterModo);
}

TEST_P(Banco, ConnectionErrorsCarryTheDriversText)
{
    instalar();
    TIniFile ini(QDir(dir).filePath(u"Parametros.ini"_s));
    // Two failures of different origin: a file that does not exist, and a local port where no
    // server is expected to answer.
    struct {
        const char* descricao;
        QString local;
        QString senha;
    } casos[] = {
        {"arquivo inexistente", local("nao_existe.fdb"), senha()},
        {"servidor fora do ar", u"127.0.0.1/1:/tmp/x.fdb"_s, senha()},
    };
    for (const auto& caso : casos) {
        // Written before the TdmGlobal is created, so that it opens with this path.
        ini.WriteString(u"Paths"_s, u"DB_ZIVOVERO"_s, caso.local);
        TdmGlobal g(dir);
        try {
            g.sqlConn->Open();
            ADD_FAILURE() << caso.descricao << ": abriu";
        } catch (const TErroBanco& e) {
            EXPECT_FALSE(e.Mensagem().isEmpty()) << caso.descricao;
        }
        // After a failed Open the connection must report itself closed, not half open.
        EXPECT_FALSE(g.sqlConn->Connected());
    }
    // A missing table is an error with the engine's words, not an empty result.
    auto c = catalogo();
    // catalogo() does not read the ini file, so the bad path left there by the loop does not
    // affect this part.
    TKvQuery q(c.get(), u"SELECT * FROM TABELA_QUE_NAO_EXISTE"_s);
    try {
        q.Open();
        ADD_FAILURE() << "consulta a tabela inexistente não falhou";
    } catch (const TErroBanco& e) {
        EXPECT_TRUE(e.Mensagem().contains(u"TABELA_QUE_NAO_EXISTE"_s)) << qPrintable(e.Mensagem());
    }
}

TEST_P(Banco, WrongPasswordIsRefusedByTheServer)
{
    if (GetParam() != Modo::Servidor)
        GTEST_SKIP() << "o motor embutido não confere senhas";
    instalar();
    // The installation itself is valid and only the password differs, so the refusal can come from
    // nothing else.
    EXPECT_THROW(Teste::Conectar(local("catalogo.fdb"), u"senha-errada"_s), TErroBanco);
}

TEST_P(Banco, MissingParametrosAsksForSettingsOnceAndThenFails)
{
    // Makes the folder without an installation, so it exists but has no settings file.
    QDir().mkpath(dir);
    TdmGlobal g(dir);
    int dialogos = 0;
    // The callback only counts and configures nothing, so the opening still has to end in an error
    // after asking.
    g.ConfigurarBanco = [&] { ++dialogos; };
    EXPECT_THROW(g.sqlConn->Open(), TErroBanco);
    EXPECT_EQ(dialogos, 1);
    EXPECT_THROW(g.sqlConnAcesso->Open(), TErroBanco);
    // The count stays at 1 although a different connection is opened: both share the one request
    // for settings.
    EXPECT_EQ(dialogos, 1);
}

TEST_P(Banco, LoginComparesStoredFormsAndPermissionsBySubstring)
{
    instalar();
    TdmGlobal g(dir);
    {
        auto acesso = Teste::Conectar(local("acesso.fdb"), senha());
        TKvQuery u(acesso.get(),
                   u"INSERT INTO USUARIOS (NOME_US, SENHA_US, GRUPOS_US) VALUES (:N, :S, :G)"_s);
        u.SetParam(u"N"_s, u"GERENTE"_s);
        // The stored form depends on the user name as well as on the password. It is decoded from
        // Windows-1252 because the parameter takes text.
        u.SetParam(u"S"_s, Cp1252::decode(g.FormatarSenhaInstalacao("GERENTE", "galvora")));
        u.SetParam(u"G"_s, u"MASTER"_s);
        u.ExecSQL();
        // Gives the group FOTO an option of this program and the group VENDAS one of another, to
        // tell the two apart in the permission checks below.
        acesso->ExecutarTexto(u"INSERT INTO OPCOES (GRUPO_OP, OPCAO_OP) VALUES ('FOTO', 'Galvora1')"_s);
        acesso->ExecutarTexto(u"INSERT INTO OPCOES (GRUPO_OP, OPCAO_OP) VALUES ('VENDAS', 'Pedidos1')"_s);
    }
    EXPECT_TRUE(g.validarLogin(u"GERENTE"_s, u"galvora"_s));
    // A successful login leaves the user's row in sqlLogin, where the groups are read from.
    EXPECT_EQ(g.sqlLogin.AsString(u"GRUPOS_US"_s), u"MASTER"_s);
    EXPECT_FALSE(g.validarLogin(u"GERENTE"_s, u"outra"_s));
    // This form holds a byte Windows-1252 leaves unassigned: a plain "no", not a driver error.
    EXPECT_FALSE(Cp1252::todosAtribuidos(g.FormatarSenhaInstalacao("GERENTE", "GALVORA")));
    EXPECT_FALSE(g.validarLogin(u"GERENTE"_s, u"GALVORA"_s));
    // User names are compared with case, so the same name in lower case is another user.
    EXPECT_FALSE(g.validarLogin(u"gerente"_s, u"galvora"_s));

    EXPECT_TRUE(g.validarPermissao(u"MASTER"_s));
    // Passes because FOTOGRAFIA contains FOTO, a group that holds the option Galvora1: the group
    // name is looked for inside the whole text and not as a complete item. VENDAS is found too,
    // but only with Pedidos1, so it is refused.
    EXPECT_TRUE(g.validarPermissao(u"CATALOGO;FOTOGRAFIA"_s));
    EXPECT_FALSE(g.validarPermissao(u"VENDAS"_s));
    EXPECT_FALSE(g.validarPermissao(u"master"_s));
}
// Forms written by the legacy system through a Windows-1252 or a NONE connection, holding each of
// the five byte values Windows-1252 leaves unassigned, in the column as the installation declared
// it: the user logs in with the right password and only with it.
TEST_P(Banco, LegacyFormsHoldingUnassignedBytesLogIn)
{
    instalar();
    const unsigned char naoAtribuidos[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    // The order matters: the first case uses the table as installed, and the next ones drop it and
    // create their own. A case with an empty coluna placed later would get the table of the case
    // before it.
    const struct {
        const char* caso;
        const char* charset;
        const char* coluna;  // declaration of SENHA_US; empty keeps the installation's own
    } casos[] = {
        {"coluna WIN1252, conexão WIN1252", "WIN1252", ""},
        {"coluna NONE mais larga, conexão NONE", "NONE", "CHAR(40) CHARACTER SET NONE"},
        {"coluna WIN1252 de outro tamanho, conexão NONE", "NONE", "VARCHAR(60) CHARACTER SET WIN1252"},
    };
    const QString acesso = local("acesso.fdb");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        if (*caso.coluna) {
            Teste::ExecutarComCharset(acesso, senha(), "UTF8", "DROP TABLE USUARIOS");
            Teste::ExecutarComCharset(
                acesso, senha(), "UTF8",
                QByteArray("CREATE TABLE USUARIOS (NOME_US VARCHAR(10) NOT NULL, SENHA_US ") + caso.coluna +
                    ", GRUPOS_US VARCHAR(200))");
        } else {
            // Keeps the installed column and only removes the users, so the case starts without
            // rows.
            Teste::ExecutarComCharset(acesso, senha(), "UTF8", "DELETE FROM USUARIOS");
        }
        TdmGlobal g(dir);
        // Natural names and passwords, the first pair whose form holds each byte.
        const QList<QByteArray> nomes = {"ADMIN",  "MARIA", "JOAO",  "PEDRO", "ANA",
                                         "CARLOS", "LUCIA", "PAULO", "JOSE",  "RITA"};
        const QList<QByteArray> senhas = {"admin",    "senha", "1234", "maria", "sapato",
                                          "bota2024", "abc",   "x",    "Senha1"};
        // For each byte, tries the pairs in order until the stored form of one contains it.
        for (unsigned char b : naoAtribuidos) {
            SCOPED_TRACE(b);
            QByteArray nome, senhaUsuario, forma;
            for (const QByteArray& n : nomes) {
                for (const QByteArray& p : senhas) {
                    const QByteArray f = g.FormatarSenhaInstalacao(n, p);
                    // The form is placed inside a quoted SQL literal further down, so a quote
                    // would end it early. Forms with a zero byte are passed over as well.
                    if (f.contains(char(b)) && !f.contains('\0') && !f.contains('\'')) {
                        nome = n;
                        senhaUsuario = p;
                        forma = f;
                        break;
                    }
                }
                // The inner break leaves only the password loop; a name already chosen ends the
                // outer one.
                if (!nome.isEmpty())
                    break;
            }
            // Fails if no pair produces the byte, for example after a change to the lists, so that
            // a byte is not left untested unnoticed.
            ASSERT_FALSE(nome.isEmpty());
            // Two bytes may pick the same name with different passwords, so the earlier row is
            // removed and only one form can match.
            Teste::ExecutarComCharset(acesso, senha(), "UTF8",
                                      "DELETE FROM USUARIOS WHERE NOME_US = '" + nome + "'");
            // Sends the raw form through the character set of the case, as the legacy system
            // would, not through the program's own connection.
            Teste::ExecutarComCharset(acesso, senha(), caso.charset,
                                      "INSERT INTO USUARIOS (NOME_US, SENHA_US, GRUPOS_US) VALUES ('" + nome +
                                          "', '" + forma + "', 'GRUPO;" + nome + "')");
            const QString usuario = QString::fromLatin1(nome);
            EXPECT_TRUE(g.validarLogin(usuario, QString::fromLatin1(senhaUsuario))) << nome.constData();
            // The groups include the user name, so this also proves that the row found is the one
            // just written.
            EXPECT_EQ(g.sqlLogin.AsString(u"GRUPOS_US"_s), u"GRUPO;"_s + usuario);
            // One character more in the password must be refused; a comparison that ignored the
            // unassigned bytes or cut the form short could let it in.
            EXPECT_FALSE(g.validarLogin(usuario, QString::fromLatin1(senhaUsuario + "9")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, Banco, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
