// Callouts and 360-degree frames on a real catalog database, without a window: what is written is
// read back from the tables, and rows written by other programs (NULLs, legacy bytes, colours
// stored sign-extended, extra frames) are read as the catalogue team expects.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uCatalogo.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uCatalogoDetalhes.h"
#include "uInformativos.h"
#include "uLixeira.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs the callout, 360-degree frame, catalogue and trash functions against a database built from
// nothing in a temporary directory, so the tests share no rows. SetUp creates the installation and
// then opens it through global, which the functions under test receive. Tests put rows in with
// plain SQL through Exec and Detalhe, call the program's function, and read the result back with
// Valor and Contar or with the program's own readers. Recusar makes the database itself refuse a
// row, to show what a half-done operation leaves behind.
class DadosInformativos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        const QString dir = tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(Teste::Modo::Embutido), {}});
        global = std::make_unique<TdmGlobal>(dir);
        global->sqlConn->Open();
    }

    void Exec(const QString& sql, const QList<QPair<QString, QVariant>>& parametros = {})
    {
        TKvQuery q(global->sqlConn, sql);
        for (const auto& p : parametros)
            q.SetParam(p.first, p.second);
        q.ExecSQL();
    }
    QVariant Valor(const QString& sql) { return Teste::Valor(*global->sqlConn, sql); }
    int Contar(const QString& sql) { return Teste::Contar(*global->sqlConn, sql); }
    // The flag is a QVariant so that a test can choose between 'S', 'N' and NULL. Callers add
    // details without creating the product or variant first, so this relies on the schema
    // accepting a detail with no parent row.
    void Detalhe(int cod, const QString& prod, const QString& padron, const QVariant& enviar)
    {
        Exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT, ENVIAR_ZIVOVERO_DT) VALUES (:C, "
             u":P, "
             ":V, 'I', :E)"_s,
             {{u"C"_s, cod}, {u"P"_s, prod}, {u"V"_s, padron}, {u"E"_s, enviar}});
    }
    // Makes the database raise an error when condicao holds for a row of tabela. The three pieces
    // go straight into the trigger text: evento carries the timing too, as in BEFORE INSERT, and
    // condicao may read the incoming row, as in NEW.COLUNA = 13.
    void Recusar(const QString& tabela, const QString& evento, const QString& condicao)
    {
        global->sqlConn->ExecutarTexto(u"CREATE OR ALTER EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
        global->sqlConn->ExecutarTexto(
            u"CREATE OR ALTER TRIGGER TESTE_RECUSA FOR %1 ACTIVE %2 POSITION 9 AS\nBEGIN\n  IF (%3) THEN "
            "EXCEPTION E_TESTE_RECUSA;\nEND"_s.arg(tabela, evento, condicao));
    }

    // Members are destroyed in reverse order, so the database object goes before the directory
    // that holds its files is removed.
    QTemporaryDir tmp;
    std::unique_ptr<TdmGlobal> global;
};

const QVariant Nulo;
const QVariant NuloTexto(QMetaType(QMetaType::QString));
}  // namespace

// Checks that a 32-bit colour is stored as its unsigned value in a wider column and comes back bit
// for bit. 0xFF525D5F has its top bit set and must appear as 4283587935, where a signed 32-bit
// conversion would give a negative number.
TEST_F(DadosInformativos, ColoursKeepTheirHighBitBothWays)
{
    Detalhe(10, u"100"_s, u"A"_s, u"S"_s);
    const struct {
        quint32 cor;
        qint64 coluna;
    } casos[] = {
        {0xFFFFFFFFu, 4294967295LL},
        {0xFF525D5Fu, 4283587935LL},
        {0x80000000u, 2147483648LL},
        {0x7FFFFFFFu, 2147483647LL},
        {0x00000000u, 0},
    };
    int codigo = 0;
    for (const auto& c : casos) {
        Informativos::TInformativoDados d;
        d.Codigo = ++codigo;
        d.Cor = c.cor;
        // The complement makes the box colour differ from the other two, so a mix-up of columns
        // shows, and it sets the high bit here whenever Cor lacks it.
        d.CorCaixa = ~c.cor;
        d.CorFonte = c.cor;
        Informativos::Criar(*global, d, 10);
        EXPECT_EQ(
            Valor(u"SELECT COR_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = %1"_s.arg(codigo)).toLongLong(),
            c.coluna);
        const auto lido = Informativos::LerUm(*global, codigo);
        ASSERT_TRUE(lido.has_value());
        EXPECT_EQ(lido->Cor, c.cor);
        EXPECT_EQ(lido->CorCaixa, ~c.cor);
        EXPECT_EQ(lido->CorFonte, c.cor);
    }
    // Another program stored the colour as a signed 32-bit number.
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, COR_IF) VALUES (50, 10, -1)"_s);
    EXPECT_EQ(Informativos::LerUm(*global, 50)->Cor, 0xFFFFFFFFu);
}

// Follows a callout from Criar, which takes the parent detail as a separate argument and derives
// the publish flag from it, to Gravar, which finds the row by Codigo and must leave parent and
// flag as they were.
TEST_F(DadosInformativos, StoringCreatesOnceThenUpdatesAndFollowsTheDetailsPublishFlag)
{
    Detalhe(10, u"100"_s, u"A"_s, Nulo);
    Detalhe(11, u"100"_s, u"A"_s, u"N"_s);
    Detalhe(12, u"100"_s, u"A"_s, u"S"_s);

    Informativos::TInformativoDados d;
    d.Titulo = u"Informativo1"_s;
    d.Texto = u"Couro legítimo ☂"_s;
    d.PosX = 579;
    d.PosY = 439.5;
    d.Tamanho = 21;
    d.Alinhamento = 3;
    d.FontSize = 16;
    // Callout code, parent detail and expected flag. Detail 10 has a NULL flag and its callout is
    // still published; an explicit 'N', as on detail 11, is what holds one back.
    const struct {
        int codigo, detalhe;
        const char* enviar;
    } casos[] = {{1, 10, "S"}, {2, 11, "N"}, {3, 12, "S"}};
    for (const auto& c : casos) {
        d.Codigo = c.codigo;
        Informativos::Criar(*global, d, c.detalhe);
        EXPECT_EQ(
            Valor(u"SELECT ENVIAR_ZIVOVERO_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = %1"_s.arg(c.codigo))
                .toString(),
            QString::fromLatin1(c.enviar));
    }

    // Storing again updates the same row and never moves it to another detail.
    d.Codigo = 2;
    // A hundred characters against a column of 80: the save must cut the title, not fail.
    d.Titulo = QString(100, u'x');
    d.PosX = 12.25;
    Informativos::Gravar(*global, d, Informativos::LerUm(*global, 2)->Versao);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE_INFORMATIVO"_s), 3);
    const auto lido = Informativos::LerUm(*global, 2);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->Detalhe, 11);
    EXPECT_EQ(lido->Titulo, QString(80, u'x'));  // the column's width
    EXPECT_DOUBLE_EQ(lido->PosX, 12.25);
    EXPECT_DOUBLE_EQ(lido->PosY, 439.5);
    EXPECT_EQ(lido->Texto, u"Couro legítimo ☂"_s);
    EXPECT_EQ(lido->Alinhamento, 3);
    EXPECT_EQ(lido->FontSize, 16);
    EXPECT_EQ(Valor(u"SELECT ENVIAR_ZIVOVERO_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = 2"_s).toString(),
              u"N"_s);

    const auto lista = Informativos::Ler(*global, 10);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].Codigo, 1);
    EXPECT_GT(Informativos::NovoCodigo(*global), 0);
}

TEST_F(DadosInformativos, RowsOfOtherProgramsAreReadWithTheirTextAndDefaults)
{
    Detalhe(10, u"100"_s, u"A"_s, u"S"_s);
    // Databases of the old program hold the text without a character set: any bytes go in.
    global->sqlConn->ExecutarTexto(u"ALTER TABLE DETALHE_INFORMATIVO DROP TEXTO_IF"_s);
    // Dropping and adding the column discards its contents, so the swap is done before any callout
    // is inserted.
    global->sqlConn->ExecutarTexto(
        u"ALTER TABLE DETALHE_INFORMATIVO ADD TEXTO_IF BLOB SUB_TYPE 1 SEGMENT SIZE 16384 CHARACTER SET NONE"_s);
    // Windows-1252 bytes of the old program, UTF-8 text, and a row with nothing but its keys.
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, TEXTO_IF, TITULO_IF, POSX_IF, POSY_IF, "
         "TAMANHO_IF, ALINHAMENTO_IF) VALUES (3, 10, :T, 'Cal', 100.5, 200.25, 30, 2)"_s,
         {{u"T"_s, QByteArray("Cal\xE7"
                              "ado de couro \x96 \x80 5")}});
    // C3 A7 is the UTF-8 form of ç. The row above uses the single byte E7, which is not valid
    // UTF-8 when a plain letter follows, and that lets a reader tell the two apart. The literal is
    // split because a hex escape swallows the hex digits after it, here the a and d of 'ado'.
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, TEXTO_IF) VALUES (2, 10, :T)"_s,
         {{u"T"_s, QByteArray("Cal\xC3\xA7"
                              "ado")}});
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (1, 10)"_s);
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (4, 99)"_s);

    const auto lista = Informativos::Ler(*global, 10);
    // Rows went in as 3, 2, 1, so the indexes used below depend on Ler ordering them by code.
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0].Codigo, 1);
    EXPECT_EQ(lista[0].Texto, QString());
    EXPECT_EQ(lista[0].Cor, 0xFFFFFFFFu);
    EXPECT_EQ(lista[0].CorCaixa, 0xFF525D5Fu);
    EXPECT_EQ(lista[0].CaixaLargura, 250);
    EXPECT_EQ(lista[0].CaixaAltura, 28);
    EXPECT_EQ(lista[0].Tamanho, 21);
    EXPECT_EQ(lista[0].FontSize, 12);
    EXPECT_EQ(lista[1].Texto, u"Calçado"_s);
    // Bytes 96 and 80 are an en dash and a euro sign in Windows-1252 but control characters in
    // Latin-1, so decoding as Latin-1 would fail here.
    EXPECT_EQ(lista[2].Texto, u"Calçado de couro – € 5"_s);
    EXPECT_DOUBLE_EQ(lista[2].PosX, 100.5);
    EXPECT_DOUBLE_EQ(lista[2].PosY, 200.25);
    EXPECT_EQ(lista[2].Tamanho, 30);
    EXPECT_EQ(lista[2].Alinhamento, 2);
    EXPECT_FALSE(Informativos::LerUm(*global, 77).has_value());

    // What the program writes there reads back the same.
    Informativos::TInformativoDados d = lista[2];
    d.Texto = u"Calçado – € 5"_s;
    Informativos::Gravar(*global, d, d.Versao);
    EXPECT_EQ(Informativos::LerUm(*global, 3)->Texto, u"Calçado – € 5"_s);
}

TEST_F(DadosInformativos, RemovingDeletesExactlyOneRowAndLogsIt)
{
    Detalhe(10, u"100"_s, u"A"_s, u"S"_s);
    for (int i = 1; i <= 3; ++i) {
        Informativos::TInformativoDados d;
        d.Codigo = i;
        d.PosX = i * 10;
        Informativos::Criar(*global, d, 10);
    }
    EXPECT_EQ(Informativos::Excluir(*global, 2), 1);
    // Removing a callout that is already gone returns 0 and raises nothing. It must not add a
    // second log line either, which the count of 1 below checks.
    EXPECT_EQ(Informativos::Excluir(*global, 2), 0);
    const auto lista = Informativos::Ler(*global, 10);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].PosX, 10);
    EXPECT_EQ(lista[1].PosX, 30);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM ALTERACAO WHERE TABELA_AT = 'INFORMATIVO' AND VALOR_AT = '2'"_s),
              1);
}

// The variant's flag must reach the callouts two levels below it. Detail 10 starts with NULL, and
// in SQL a comparison with NULL is never true, so a change detected with a plain <> would skip its
// callout.
TEST_F(DadosInformativos, HidingAVariantHidesTheCalloutsOfItsDetailsEvenWithAnEmptyDetailFlag)
{
    Exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s);
    Exec(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (1, '100', 'A')"_s);
    Exec(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (2, '100', 'B')"_s);
    Detalhe(10, u"100"_s, u"A"_s, Nulo);
    Detalhe(11, u"100"_s, u"A"_s, u"S"_s);
    Detalhe(12, u"100"_s, u"B"_s, Nulo);
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (1, 10, 'S')"_s);
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (2, 11, 'S')"_s);
    Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (3, 12, 'S')"_s);
    // The inner query fixes the order and LIST joins the flags into one word: the first letter is
    // callout 1, the third callout 3.
    const QString sql = u"SELECT LIST(ENVIAR_ZIVOVERO_IF, '') FROM (SELECT ENVIAR_ZIVOVERO_IF FROM "
                        "DETALHE_INFORMATIVO ORDER BY COD_IF)"_s;

    Catalogo::ExibirPadronizacao(*global, u"100"_s, u"A"_s, false);
    EXPECT_EQ(Valor(sql).toString(), u"NNS"_s);
    Catalogo::ExibirPadronizacao(*global, u"100"_s, u"A"_s, true);
    EXPECT_EQ(Valor(sql).toString(), u"SSS"_s);
}

TEST_F(DadosInformativos, A360DetailIsCreatedWithItsTwentyFiveFramesOrNotAtAll)
{
    const int cod = Detalhes360::Criar(*global, u"100"_s, u"A"_s, u"Detalhe 1"_s, "thumb", "imagem");
    ASSERT_GT(cod, 0);
    // Joining with || gives NULL if one column is NULL, so this single comparison also proves that
    // the seven columns are filled.
    EXPECT_EQ(
        Valor(u"SELECT PROD_DT || '|' || PADRONIZ_DT || '|' || DESCRICAO_DT || '|' || TIPO_DT || '|' || "
              "TODAS_PADRONIZACOES_DT || '|' || ENVIAR_ZIVOVERO_DT || '|' || RESOLUCAO_DT FROM DETALHE WHERE "
              "COD_DT = %1"_s.arg(cod))
            .toString(),
        u"100|A|Detalhe 1|3|N|S|1"_s);
    const auto frames = Detalhes360::LerFrames(*global, cod);
    ASSERT_EQ(frames.size(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(frames[i].Coluna, i + 1);
        EXPECT_EQ(frames[i].Imagem, QByteArray("imagem"));
        EXPECT_EQ(frames[i].Thumb, QByteArray("thumb"));
    }
    EXPECT_EQ(
        Contar(u"SELECT COUNT(DISTINCT ID) FROM DETALHE360 WHERE LINHA = 1 AND DETALHE = %1"_s.arg(cod)), 25);

    // A frame row refused half-way leaves neither the detail nor any frame.
    Recusar(u"DETALHE360"_s, u"BEFORE INSERT"_s, u"NEW.COLUNA = 13"_s);
    try {
        Detalhes360::Criar(*global, u"100"_s, u"A"_s, u"Detalhe 2"_s, "t", "i");
        ADD_FAILURE() << "sem erro";
    } catch (const TErroBanco& e) {
        EXPECT_TRUE(e.Mensagem().contains(u"recusado pelo teste"_s));
    }
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE"_s), 1);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE360"_s), 25);
}

// Frame IDs are 100 plus the column, so positions follow by arithmetic: ID 107 is column 7, found
// at index 6.
TEST_F(DadosInformativos, FramesAreReadInColumnOrderAtMostTwentyFiveAndReplacedOneByOne)
{
    // Written by another program: out of order, a second line, and more than 25 frames.
    for (int col = 30; col >= 1; --col)
        Exec(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM, THUMB) VALUES (:I, 7, 1, :C, :M, "
             ":T)"_s,
             {{u"I"_s, 100 + col},
              {u"C"_s, col},
              {u"M"_s, QByteArray::number(col)},
              {u"T"_s, col == 4 ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(QByteArray("t"))}});
    Exec(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA) VALUES (500, 7, 2, 1)"_s);
    auto frames = Detalhes360::LerFrames(*global, 7);
    ASSERT_EQ(frames.size(), 25);
    // Column 1 was inserted last and comes first, and the list ends at column 25: rows are sorted
    // before the cut, which drops 26 to 30.
    EXPECT_EQ(frames.front().ID, 101);
    EXPECT_EQ(frames.back().Coluna, 25);
    EXPECT_TRUE(frames[3].Thumb.isEmpty());
    EXPECT_TRUE(Detalhes360::LerFrames(*global, 8).isEmpty());

    Detalhes360::GravarFrame(*global, 107, "novo", "novo-thumb");
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE360 WHERE IMAGEM = 'novo'"_s), 1);
    frames = Detalhes360::LerFrames(*global, 7);
    EXPECT_EQ(frames[6].Imagem, QByteArray("novo"));
    EXPECT_EQ(frames[6].Thumb, QByteArray("novo-thumb"));
    EXPECT_EQ(frames[5].Imagem, QByteArray("6"));
    EXPECT_EQ(frames[7].Imagem, QByteArray("8"));
    // An ID that matches no row is an error, not a save that changes nothing.
    EXPECT_THROW(Detalhes360::GravarFrame(*global, 9999, "x", "y"), TErroBanco);
}

// Operations run together in one transaction: a detail added, a callout moved and another removed
// (which tells the trash's listeners). Rolled back, nothing of them is stored and nobody is told;
// committed, all of it is stored and each removal is told once, after the commit.
TEST_F(DadosInformativos, OperationsComposeInOneTransactionAndTellOnlyWhatWasCommitted)
{
    Detalhe(10, u"100"_s, u"A"_s, u"S"_s);
    for (int codigo : {1, 2}) {
        Informativos::TInformativoDados d;
        d.Codigo = codigo;
        d.PosX = 10;
        d.PosY = 20;
        Informativos::Criar(*global, d, 10);
    }
    QList<int> avisadas;
    int avisos = 0;
    // The signal delivers trash entry codes, not callout codes. The lambda writes to locals, so it
    // is disconnected before they go.
    const auto conexao = QObject::connect(&Lixeira::Avisos(), &Lixeira::TAvisos::Guardadas,
                                          [&](const QList<int>& codigos, const QString&) {
                                              avisadas += codigos;
                                              ++avisos;
                                          });
    // Runs the same operations twice, with desfazer choosing how they end. The functions called
    // inside must join the open transaction; one that committed on its own would leave its row
    // behind after the rollback.
    auto juntas = [&](bool desfazer) {
        global->sqlConn->Transacao([&](QSqlDatabase&) {
            Catalogo::InserirDetalhe(*global, u"100"_s, u"A"_s, u"Sola"_s, u"I"_s, u"N"_s);
            Informativos::TInformativoDados movido = *Informativos::LerUm(*global, 1);
            movido.PosX = 300;
            movido.PosY = 400;
            Informativos::Gravar(*global, movido, QString());
            EXPECT_EQ(Informativos::Excluir(*global, 2), 1);
            // Told nothing while the transaction may still be undone.
            EXPECT_EQ(avisos, 0);
            if (desfazer)
                throw TErroBanco(u"desfeito pelo teste"_s);
        });
    };
    EXPECT_THROW(juntas(true), TErroBanco);
    EXPECT_EQ(avisos, 0);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE"_s), 1);
    EXPECT_EQ(Valor(u"SELECT POSX_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = 1"_s).toInt(), 10);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE_INFORMATIVO"_s), 2);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM LIXEIRA"_s), 0);

    // Works on the same rows because the first run was undone; had callout 2 stayed removed,
    // Excluir would return 0 here.
    juntas(false);
    QObject::disconnect(conexao);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE"_s), 2);
    EXPECT_EQ(Valor(u"SELECT POSX_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = 1"_s).toInt(), 300);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM DETALHE_INFORMATIVO"_s), 1);
    ASSERT_EQ(Contar(u"SELECT COUNT(*) FROM LIXEIRA"_s), 1);
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(avisadas, QList<int>{Valor(u"SELECT COD_LX FROM LIXEIRA"_s).toInt()});
}
