// The catalogue operations on real databases, without a window: each write of several rows is
// stored whole, and a failure in any of its rows (raised here by a trigger of the test) leaves the
// catalog as it was.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "uCatalogo.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

using namespace Qt::Literals::StringLiterals;
using Teste::Modo;

namespace {
class OperacoesCatalogo : public ::testing::TestWithParam<Modo> {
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
    }

    void Exec(const QString& sql) { global->sqlConn->ExecutarTexto(sql); }
    // A variant row of product p with variant v, an optional photo and the publishing flag.
    void Variante(int cod, const QString& p, const QString& v, const QByteArray& foto = {})
    {
        TKvQuery q(global->sqlConn,
                   u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, "
                   "THUMB_PP, RESOLUCAO_PP) VALUES (:C, :P, :V, :I, :T, 1)"_s);
        q.SetParam(u"C"_s, cod);
        q.SetParam(u"P"_s, p);
        q.SetParam(u"V"_s, v);
        const QVariant nulo(QMetaType(QMetaType::QByteArray));
        q.SetParam(u"I"_s, foto.isEmpty() ? nulo : QVariant(foto));
        q.SetParam(u"T"_s, foto.isEmpty() ? nulo : QVariant(foto + "-thumb"));
        q.ExecSQL();
    }
    // The rows of a query, each as its columns joined by '|' (NULL as "<null>").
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
    // A trigger that refuses one row: "BEFORE INSERT", "BEFORE DELETE"... on tabela when condicao.
    void Recusar(const QString& tabela, const QString& evento, const QString& condicao)
    {
        Exec(u"CREATE OR ALTER EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
        Exec(u"CREATE OR ALTER TRIGGER TESTE_RECUSA FOR %1 ACTIVE %2 POSITION 9 AS\nBEGIN\n  IF (%3) THEN "
             "EXCEPTION E_TESTE_RECUSA;\nEND"_s.arg(tabela, evento, condicao));
    }
    template <class F> void EsperarRecusa(F f)
    {
        try {
            f();
            ADD_FAILURE() << "sem erro";
        } catch (const TErroBanco& e) {
            EXPECT_TRUE(e.Mensagem().contains(u"recusado pelo teste"_s)) << e.Mensagem().toStdString();
        }
    }

    QTemporaryDir tmp;
    std::unique_ptr<TdmGlobal> global;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }
}  // namespace

TEST_P(OperacoesCatalogo, AddingProductsStoresThemWithTheirVariantsOrNothing)
{
    Catalogo::AdicionarProdutos(*global, {{u"100"_s, {u"A"_s, u"B"_s}}, {u"200"_s, {}}});
    EXPECT_EQ(Linhas(u"SELECT COD_PR FROM PRODUTO ORDER BY 1"_s), (QStringList{u"100"_s, u"200"_s}));
    EXPECT_EQ(
        Linhas(
            u"SELECT PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP, IMAGEM_PP FROM PADRONIZ_PRODUTO ORDER BY 1, 2"_s),
        (QStringList{u"100|A|1|<null>"_s, u"100|B|1|<null>"_s}));
    EXPECT_EQ(Linhas(u"SELECT COUNT(DISTINCT COD_PP) FROM PADRONIZ_PRODUTO"_s), QStringList{u"2"_s});

    // The last variant of the second product is refused: neither product stays.
    Recusar(u"PADRONIZ_PRODUTO"_s, u"BEFORE INSERT"_s, u"NEW.PADRONIZ_PP = 'X'"_s);
    EsperarRecusa([&] {
        Catalogo::AdicionarProdutos(*global, {{u"300"_s, {u"A"_s}}, {u"400"_s, {u"A"_s, u"X"_s}}});
    });
    EXPECT_EQ(Linhas(u"SELECT COD_PR FROM PRODUTO ORDER BY 1"_s), (QStringList{u"100"_s, u"200"_s}));
    EXPECT_EQ(Linhas(u"SELECT COUNT(*) FROM PADRONIZ_PRODUTO"_s), QStringList{u"2"_s});
}

TEST_P(OperacoesCatalogo, DeletingProductsRemovesTheirVariantsOrNothing)
{
    for (const QString& p : {u"100"_s, u"200"_s, u"300"_s})
        Exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('%1')"_s.arg(p));
    Variante(1, u"100"_s, u"A"_s);
    Variante(2, u"100"_s, u"B"_s);
    Variante(3, u"200"_s, u"A"_s);
    Variante(4, u"300"_s, u"A"_s);

    Catalogo::ExcluirProdutos(*global, {u"100"_s});
    EXPECT_EQ(Linhas(u"SELECT COD_PR FROM PRODUTO ORDER BY 1"_s), (QStringList{u"200"_s, u"300"_s}));
    EXPECT_EQ(Linhas(u"SELECT COD_PP FROM PADRONIZ_PRODUTO ORDER BY 1"_s), (QStringList{u"3"_s, u"4"_s}));

    // The second product's row is refused: the first keeps its variants too.
    Recusar(u"PRODUTO"_s, u"BEFORE DELETE"_s, u"OLD.COD_PR = '300'"_s);
    EsperarRecusa([&] { Catalogo::ExcluirProdutos(*global, {u"200"_s, u"300"_s}); });
    EXPECT_EQ(Linhas(u"SELECT COD_PR FROM PRODUTO ORDER BY 1"_s), (QStringList{u"200"_s, u"300"_s}));
    EXPECT_EQ(Linhas(u"SELECT COD_PP FROM PADRONIZ_PRODUTO ORDER BY 1"_s), (QStringList{u"3"_s, u"4"_s}));
}

TEST_P(OperacoesCatalogo, ImportingVariantsAddsOnlyTheMissingOnesOrNothing)
{
    Exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s);
    // Keys above those the generator hands out to the new rows.
    Variante(901, u"100"_s, u"A"_s, "foto-a");
    Variante(902, u"100"_s, u"B"_s);
    Variante(903, u"200"_s, u"C"_s);  // another product's variant of the same code

    EXPECT_EQ(Catalogo::ImportarPadronizacoes(*global, u"100"_s, {u"A"_s, u"C"_s, u"B"_s, u"D"_s, u"C"_s}),
              (QStringList{u"C"_s, u"D"_s}));
    EXPECT_EQ(
        Linhas(u"SELECT PADRONIZ_PP, IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = '100' ORDER BY 1"_s),
        (QStringList{u"A|foto-a"_s, u"B|<null>"_s, u"C|<null>"_s, u"D|<null>"_s}));
    EXPECT_TRUE(Catalogo::ImportarPadronizacoes(*global, u"100"_s, {u"A"_s, u"D"_s}).isEmpty());

    Recusar(u"PADRONIZ_PRODUTO"_s, u"BEFORE INSERT"_s, u"NEW.PADRONIZ_PP = 'F'"_s);
    EsperarRecusa([&] { Catalogo::ImportarPadronizacoes(*global, u"100"_s, {u"E"_s, u"F"_s}); });
    EXPECT_EQ(Linhas(u"SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = '100'"_s),
              QStringList{u"4"_s});
}

TEST_P(OperacoesCatalogo, HidingAVariantHidesItsDetailsInTheSameTransaction)
{
    Exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s);
    Variante(1, u"100"_s, u"A"_s);
    Variante(2, u"100"_s, u"B"_s);
    Exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (10, '100', 'A', 'I')"_s);
    Exec(
        u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT, ENVIAR_ZIVOVERO_DT) VALUES (11, '100', "
        "'A', 'I', 'S')"_s);
    Exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (12, '100', 'B', 'I')"_s);
    const QString variantes = u"SELECT PADRONIZ_PP, ENVIAR_ZIVOVERO_PP FROM PADRONIZ_PRODUTO ORDER BY 1"_s;
    const QString detalhes = u"SELECT COD_DT, ENVIAR_ZIVOVERO_DT FROM DETALHE ORDER BY 1"_s;
    const QStringList detalhesAntes = Linhas(detalhes);

    Catalogo::ExibirPadronizacao(*global, u"100"_s, u"A"_s, false);
    EXPECT_EQ(Linhas(variantes).value(0), u"A|N"_s);
    EXPECT_EQ(Linhas(detalhes).mid(0, 2), (QStringList{u"10|N"_s, u"11|N"_s}));
    EXPECT_EQ(Linhas(detalhes).value(2), detalhesAntes.value(2));  // the other variant's detail

    Catalogo::ExibirPadronizacao(*global, u"100"_s, u"A"_s, true);
    EXPECT_EQ(Linhas(variantes).value(0), u"A|S"_s);
    EXPECT_EQ(Linhas(detalhes).mid(0, 2), (QStringList{u"10|S"_s, u"11|S"_s}));

    // A detail that refuses the change keeps the variant published as well.
    Recusar(u"DETALHE"_s, u"BEFORE UPDATE"_s, u"NEW.COD_DT = 11 AND NEW.ENVIAR_ZIVOVERO_DT = 'N'"_s);
    EsperarRecusa([&] { Catalogo::ExibirPadronizacao(*global, u"100"_s, u"A"_s, false); });
    EXPECT_EQ(Linhas(variantes).value(0), u"A|S"_s);
    EXPECT_EQ(Linhas(detalhes).mid(0, 2), (QStringList{u"10|S"_s, u"11|S"_s}));
}

// The window's tile may be out of date: the request is judged against the stored flag. A variant
// already in the requested state is not written, nor is anything under it, so that a detail another
// station published or hid by itself keeps its flag; the opposite request then cascades as usual.
TEST_P(OperacoesCatalogo, RequestMatchingTheStoredFlagLeavesDetailsSetOneByOne)
{
    const struct {
        const char* caso;
        const char* guardado;  // the variant's stored flag (nullptr: empty)
        const char* avulso;    // what another station wrote on one of its details
        bool exibir;           // the request, made from a tile that shows the opposite
    } casos[] = {
        {"oculta de novo", "N", "S", false},
        {"exibe de novo", "S", "N", true},
        {"exibe a que nunca foi oculta", nullptr, "N", true},
    };
    auto outra = Teste::Conectar(global->sqlConn->DatabaseName, Teste::Senha(GetParam()));
    auto texto = [](const QStringList& l) { return l.join(u"  "_s).toStdString(); };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ++n;
        const QString produto = u"P%1"_s.arg(n);
        const QString efetivo = caso.guardado && *caso.guardado == 'N' ? u"N"_s : u"S"_s;
        Exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('%1')"_s.arg(produto));
        Variante(n, produto, u"A"_s);
        if (caso.guardado)
            Exec(u"UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = '%1' WHERE COD_PP = %2"_s
                     .arg(QString::fromLatin1(caso.guardado))
                     .arg(n));
        for (int d : {10 * n, 10 * n + 1})
            Exec(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT, ENVIAR_ZIVOVERO_DT) VALUES "
                 "(%1, '%2', 'A', 'I', '%3')"_s.arg(d)
                     .arg(produto, efetivo));
        Exec(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, ENVIAR_ZIVOVERO_IF) VALUES (%1, %2, "
             "'%3')"_s.arg(n)
                 .arg(10 * n + 1)
                 .arg(efetivo));
        // Another station sets one detail by itself; the database passes it on to its callout.
        outra->ExecutarTexto(u"UPDATE DETALHE SET ENVIAR_ZIVOVERO_DT = '%1' WHERE COD_DT = %2"_s
                                 .arg(QString::fromLatin1(caso.avulso))
                                 .arg(10 * n + 1));
        const QString linhas =
            u"SELECT 'V', COD_PP, ENVIAR_ZIVOVERO_PP, RDB$RECORD_VERSION FROM PADRONIZ_PRODUTO WHERE "
            "COD_PP = %1 UNION ALL SELECT 'D', COD_DT, ENVIAR_ZIVOVERO_DT, RDB$RECORD_VERSION FROM DETALHE "
            "WHERE PROD_DT = '%2' UNION ALL SELECT 'I', COD_IF, ENVIAR_ZIVOVERO_IF, RDB$RECORD_VERSION FROM "
            "DETALHE_INFORMATIVO WHERE COD_IF = %1 ORDER BY 1, 2"_s.arg(n)
                .arg(produto);
        const QStringList antes = Linhas(linhas);
        ASSERT_EQ(antes.size(), 4);
        ASSERT_TRUE(antes[1].startsWith(u"D|%1|%2|"_s.arg(10 * n + 1).arg(QString::fromLatin1(caso.avulso))))
            << qPrintable(antes[1]);
        ASSERT_TRUE(antes[2].startsWith(u"I|%1|%2|"_s.arg(n).arg(QString::fromLatin1(caso.avulso))))
            << qPrintable(antes[2]);

        Catalogo::ExibirPadronizacao(*global, produto, u"A"_s, caso.exibir);
        EXPECT_EQ(texto(Linhas(linhas)), texto(antes)) << "nothing is written, not even the same values";

        // The opposite request is a change: the variant, both details and the callout follow it.
        const QString novo = caso.exibir ? u"N"_s : u"S"_s;
        Catalogo::ExibirPadronizacao(*global, produto, u"A"_s, !caso.exibir);
        EXPECT_EQ(texto(Linhas(u"SELECT ENVIAR_ZIVOVERO_PP FROM PADRONIZ_PRODUTO WHERE COD_PP = %1 UNION ALL "
                               "SELECT ENVIAR_ZIVOVERO_DT FROM DETALHE WHERE PROD_DT = '%2' UNION ALL "
                               "SELECT ENVIAR_ZIVOVERO_IF FROM DETALHE_INFORMATIVO WHERE COD_IF = %1"_s.arg(n)
                                   .arg(produto))),
                  texto(QStringList(4, novo)));
    }
    // A variant no longer there is still reported as removed, whatever the request.
    for (bool exibir : {true, false}) {
        try {
            Catalogo::ExibirPadronizacao(*global, u"P9"_s, u"A"_s, exibir);
            ADD_FAILURE() << "sem erro";
        } catch (const TErroBanco& e) {
            EXPECT_EQ(e.Tipo(), TTipoErroBanco::Removido);
        }
    }
}

TEST_P(OperacoesCatalogo, PhotoOperationsTouchOnlyTheirVariants)
{
    Exec(u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s);
    Variante(1, u"100"_s, u"A"_s, "foto-a");
    Variante(2, u"100"_s, u"B"_s);
    Variante(3, u"100"_s, u"C"_s, "foto-c");
    Variante(4, u"100"_s, u"D"_s);
    Variante(5, u"200"_s, u"A"_s);
    const QString fotos =
        u"SELECT PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, THUMB_PP FROM PADRONIZ_PRODUTO ORDER BY 1, 2"_s;

    // Copying fills only the product's variants without a photo.
    EXPECT_EQ(Catalogo::CopiarFotoPadronizacao(*global, u"100"_s, u"A"_s), 2);
    EXPECT_EQ(Linhas(fotos), (QStringList{u"100|A|foto-a|foto-a-thumb"_s, u"100|B|foto-a|foto-a-thumb"_s,
                                          u"100|C|foto-c|foto-c-thumb"_s, u"100|D|foto-a|foto-a-thumb"_s,
                                          u"200|A|<null>|<null>"_s}));

    Catalogo::GravarFotoPadronizacao(*global, u"100"_s, u"B"_s, "nova", "nova-thumb");
    Catalogo::RemoverFotoPadronizacao(*global, u"100"_s, u"C"_s);
    EXPECT_EQ(Linhas(fotos).mid(1, 2), (QStringList{u"100|B|nova|nova-thumb"_s, u"100|C|<null>|<null>"_s}));
    EXPECT_EQ(
        Linhas(
            u"SELECT COUNT(*) FROM PADRONIZ_PRODUTO WHERE PADRONIZ_PP = 'C' AND DT_ALTER_PP IS NOT NULL"_s),
        QStringList{u"1"_s});

    Catalogo::GravarDescricaoProduto(*global, u"100"_s, u"Sandália com tira"_s);
    EXPECT_EQ(Linhas(u"SELECT TEXT_PR FROM PRODUTO"_s), QStringList{u"Sandália com tira"_s});
    Catalogo::ExcluirPadronizacao(*global, 4);
    EXPECT_EQ(Linhas(u"SELECT COD_PP FROM PADRONIZ_PRODUTO ORDER BY 1"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s}));
}

INSTANTIATE_TEST_SUITE_P(Modos, OperacoesCatalogo, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
