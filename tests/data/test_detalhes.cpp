// The detail operations on real databases, without a window: the list by scope, the writes with
// values as parameters, and the removal of a detail with its callouts and frames stored whole.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uCatalogoDetalhes.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

using namespace Qt::Literals::StringLiterals;
using Teste::Modo;

namespace {
// Runs each test once with the embedded engine and once against a server. Every test gets its own
// new installation in a temporary folder, so codes and row counts start from nothing.
class OperacoesDetalhes : public ::testing::TestWithParam<Modo> {
protected:
    // GTEST_SKIP returns from SetUp and the test body is not run, so global may stay null in that
    // case. The installation must be created before TdmGlobal is built on its folder.
    void SetUp() override
    {
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        const QString dir = tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(GetParam()), Teste::Prefixo(GetParam())});
        global = std::make_unique<TdmGlobal>(dir);
        global->sqlConn->Open();
    }
    void Exec(const QString& sql) { global->sqlConn->ExecutarTexto(sql); }
    // Turns each row into one string with '|' between columns, so a result compares in a single
    // line. NULL becomes "<null>" to tell it from empty text, and trimming removes the blanks that
    // pad fixed-width columns.
    QStringList Linhas(const QString& sql)
    {
        TKvQuery q(global->sqlConn, sql);
        q.Open();
        QStringList r;
        for (const QSqlRecord& rec : q.Linhas()) {
            QStringList c;
            for (int i = 0; i < rec.count(); ++i)
                c << (rec.isNull(i) ? u"<null>"_s : rec.value(i).toString().trimmed());
            r << c.join(u'|');
        }
        return r;
    }
    // Keeps the order of the list, so the comparisons check the sorting as well as the selection.
    QStringList Codigos(const QList<Catalogo::TDetalheLinha>& l)
    {
        QStringList r;
        for (const auto& d : l)
            r << QString::number(d.Codigo);
        return r;
    }
    QTemporaryDir tmp;
    // Declared after tmp and so destroyed before it: the database objects are gone when the folder
    // is removed.
    std::unique_ptr<TdmGlobal> global;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }

TEST_P(OperacoesDetalhes, InsertedDetailsAreListedByScope)
{
    TdmGlobal& g = *global;
    const int a = Catalogo::InserirDetalhe(g, u"100"_s, u"A"_s, u"Detalhe 1"_s, u"I"_s, u"N"_s);
    const int b =
        Catalogo::InserirDetalhe(g, u"100"_s, u"B"_s, u"d'Ávila"_s, u"I"_s, u"S"_s, QByteArray("th"));
    const int c = Catalogo::InserirDetalhe(g, u"200"_s, u"X"_s, u"Vídeo"_s, u"V"_s, u"I"_s);
    const int d = Catalogo::InserirDetalhe(g, u"200"_s, u"X"_s, u"Outro"_s, u"3"_s, u"S"_s);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    const struct {
        QString produto, padron;
        QStringList codigos;
    } casos[] = {
        {u"100"_s, u"A"_s, {QString::number(a), QString::number(b), QString::number(c)}},
        {u"100"_s, u"Z"_s, {QString::number(b), QString::number(c)}},
        {u"200"_s, u"X"_s, {QString::number(c), QString::number(d)}},
        {u"300"_s, u"A"_s, {QString::number(c)}},
        {u"1' OR '1"_s, u"A"_s, {QString::number(c)}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.produto.toStdString() + "/" + k.padron.toStdString());
        EXPECT_EQ(Codigos(Catalogo::ListarDetalhes(g, k.produto, k.padron)), k.codigos);
    }
    const auto lista = Catalogo::ListarDetalhes(g, u"100"_s, u"B"_s);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].Descricao, u"d'Ávila"_s);
    EXPECT_EQ(lista[0].Exibir, u"S"_s);
    EXPECT_EQ(lista[0].Tipo, u"I"_s);
    EXPECT_EQ(lista[0].Thumb, QByteArray("th"));
    EXPECT_TRUE(lista[1].Thumb.isEmpty());
    EXPECT_EQ(lista[1].Tipo, u"V"_s);
    // Insertion also fills columns the caller does not pass: the sending flag, the resolution and
    // the change time. The picture stays NULL until it is stored separately.
    EXPECT_EQ(
        Linhas(u"SELECT ENVIAR_ZIVOVERO_DT, RESOLUCAO_DT, IMAGEM_DT, DT_ALTER_DT IS NOT NULL FROM DETALHE "
               "WHERE COD_DT=%1"_s.arg(a)),
        QStringList{u"S|1|<null>|true"_s});
}

TEST_P(OperacoesDetalhes, WritesStoreTheirValuesAsGiven)
{
    TdmGlobal& g = *global;
    // 120 characters go in and 100 are stored: a long description is shortened, not refused.
    const int a = Catalogo::InserirDetalhe(g, u"100"_s, u"A"_s, QString(120, u'x'), u"V"_s, u"S"_s);
    const int b = Catalogo::InserirDetalhe(g, u"100"_s, u"A"_s, u"outro"_s, u"I"_s, u"N"_s);
    EXPECT_EQ(Linhas(u"SELECT CHAR_LENGTH(DESCRICAO_DT) FROM DETALHE WHERE COD_DT=%1"_s.arg(a)),
              QStringList{u"100"_s});
    // The write takes the version read beforehand and returns the one to pass to the next write,
    // so the two changes to this row are chained.
    const QString versao = Catalogo::GravarDescricaoDetalhe(g, a, u"'; DELETE FROM DETALHE; --"_s,
                                                            Catalogo::MidiaDetalhe(g, a).Versao);
    Catalogo::GravarExibicaoDetalhe(g, a, u"I"_s, versao);
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    const QByteArray video("\x00\x01RIFF\xff", 7);
    Catalogo::GravarVideoDetalhe(g, a, video, u".mpeg4"_s);
    Catalogo::GravarImagemDetalhe(g, b, QByteArray("img"), QByteArray("thumb"));
    EXPECT_EQ(
        Linhas(u"SELECT DESCRICAO_DT, TODAS_PADRONIZACOES_DT, EXTENSAO_DT FROM DETALHE WHERE COD_DT=%1"_s.arg(
            a)),
        QStringList{u"'; DELETE FROM DETALHE; --|I|.mpeg"_s});
    const Catalogo::TDetalheMidia m = Catalogo::MidiaDetalhe(g, a);
    EXPECT_TRUE(m.Encontrado);
    EXPECT_EQ(m.Bytes, video);
    EXPECT_EQ(m.Extensao, u".mpeg"_s);
    EXPECT_EQ(Catalogo::MidiaDetalhe(g, b).Bytes, QByteArray("img"));
    EXPECT_EQ(Linhas(u"SELECT THUMB_DT FROM DETALHE WHERE COD_DT=%1"_s.arg(b)), QStringList{u"thumb"_s});
    // No picture yet, and no row at all.
    const int c = Catalogo::InserirDetalhe(g, u"100"_s, u"A"_s, u"c"_s, u"I"_s, u"N"_s);
    // Callers must tell two cases apart: a row without a picture is found and has null bytes,
    // while a code without a row is not found.
    EXPECT_TRUE(Catalogo::MidiaDetalhe(g, c).Encontrado);
    EXPECT_TRUE(Catalogo::MidiaDetalhe(g, c).Bytes.isNull());
    EXPECT_FALSE(Catalogo::MidiaDetalhe(g, 987654).Encontrado);
}

TEST_P(OperacoesDetalhes, RemovingTakesCalloutsAndFramesOrNothing)
{
    TdmGlobal& g = *global;
    const int a = Catalogo::InserirDetalhe(g, u"100"_s, u"A"_s, u"a"_s, u"I"_s, u"N"_s);
    const int b = Catalogo::InserirDetalhe(g, u"100"_s, u"A"_s, u"b"_s, u"3"_s, u"N"_s);
    for (int d : {a, b}) {
        Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (%1, %1)"_s.arg(d));
        Exec(u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA) VALUES (%1, %1, 1, 1)"_s.arg(d));
    }
    // A frame that refuses to go: the detail and its callout stay.
    Exec(u"CREATE OR ALTER EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
    // The trigger refuses frames of b alone, so the same calls can show a removal that fails and,
    // with a, one that succeeds.
    Exec(u"CREATE OR ALTER TRIGGER TESTE_RECUSA FOR DETALHE360 ACTIVE BEFORE DELETE POSITION 9 AS\nBEGIN\n  "
         u"IF "
         "(OLD.DETALHE = %1) THEN EXCEPTION E_TESTE_RECUSA;\nEND"_s.arg(b));
    try {
        Catalogo::ExcluirDetalhe(g, b);
        ADD_FAILURE() << "sem erro";
    } catch (const TErroBanco& e) {
        EXPECT_TRUE(e.Mensagem().contains(u"recusado pelo teste"_s)) << e.Mensagem().toStdString();
    }
    // RDB$DATABASE has exactly one row, so the three counts come back together as one line.
    const QString contagem =
        u"SELECT (SELECT COUNT(*) FROM DETALHE), (SELECT COUNT(*) FROM DETALHE_INFORMATIVO), "
        "(SELECT COUNT(*) FROM DETALHE360) FROM RDB$DATABASE"_s;
    // Nothing is missing after the refusal: whatever had been deleted before the frame was rolled
    // back with it.
    EXPECT_EQ(Linhas(contagem), QStringList{u"2|2|2"_s});
    Catalogo::ExcluirDetalhe(g, a);
    EXPECT_EQ(Linhas(contagem), QStringList{u"1|1|1"_s});
    EXPECT_EQ(Linhas(u"SELECT COD_DT FROM DETALHE"_s), QStringList{QString::number(b)});
}

INSTANTIATE_TEST_SUITE_P(Modos, OperacoesDetalhes, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
}  // namespace
