// galvora-admin trash as a support person runs it: a child process on an installation whose trash
// holds a detail and an ERP box, checked afterwards in the databases.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "uCatalogoDetalhes.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uLixeira.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Outcome of one run. The output stays whole here, as the tests take it apart by line and by tab
// themselves. Codigo is -1 if the child did not end normally.
struct TResultado {
    int Codigo = -1;
    QString Saida, Erro;
};

// Puts "trash" in front, so the callers' arguments begin with the installation's folder.
TResultado Rodar(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(GALVORA_ADMIN_EXE), QStringList{u"trash"_s} + args);
    // A crash counts as finished for waitForFinished, hence the second test.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, {}, u"galvora-admin não terminou"_s};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class AdminLixeira : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tmp.filePath(u"inst"_s);
        // Started directly, because Rodar would turn it into a trash command.
        QProcess init;
        init.start(QStringLiteral(GALVORA_ADMIN_EXE), {u"init"_s, dir});
        ASSERT_TRUE(init.waitForFinished(180000));
        ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
        // The embedded engine holds a file for one process: each step here closes before the child runs.
        Com([&](TdmGlobal& g, TdmExterno& e) {
            g.sqlConn->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('SC1001')"_s);
            g.sqlConn->ExecutarTexto(
                u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (1, "
                "'SC1001', '070')"_s);
            g.sqlConn->ExecutarTexto(
                u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TIPO_DT) "
                "VALUES (11, 'SC1001', '070', 'Palmilha em destaque', 'I')"_s);
            e.sqlConn->ExecutarTexto(
                u"INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES "
                "(7, 'SC1001', 'Caixa 12', 'P')"_s);
            // The box's only size line; its quantity of 12 is what shows later that the contents
            // came back along with the box.
            e.sqlConn->ExecutarTexto(u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN, ORDEM_GN, NUMERO_GN, "
                                     "QUANTIDADE_GN) VALUES (7, 1, '34', 12)"_s);
            // Deleted through the program's own functions, which is what fills the trash. The
            // detail goes first and the box second, so the box is the newer entry and must be
            // listed first.
            Catalogo::ExcluirDetalhe(g, 11);
            e.ExcluirCaixa(7);
            // Stores each entry's ID in the member for its type; whatever is not a CAIXA is taken
            // as the detail, which holds with just these two deletions.
            for (const auto& en : Lixeira::Entradas(g))
                (en.Tipo == u"CAIXA"_s ? caixa : detalhe) = en.Codigo;
        });
    }
    // Opens both databases, runs fn and closes them again, so no child may be started from inside
    // fn. TdmExterno gets a pointer to the TdmGlobal, which is therefore made first and destroyed
    // last.
    void Com(const std::function<void(TdmGlobal&, TdmExterno&)>& fn)
    {
        TdmGlobal g(dir);
        TdmExterno e(&g);
        g.sqlConn->Open();
        e.sqlConn->Open();
        fn(g, e);
        e.sqlConn->Close();
        g.sqlConn->Close();
    }
    // The query must return a row, which SELECT COUNT(*) does even when nothing matches.
    int Contar(bool erp, const QString& sql)
    {
        int n = -1;
        Com([&](TdmGlobal& g, TdmExterno& e) {
            TKvQuery q(erp ? e.sqlConn : g.sqlConn, sql);
            q.Open();
            n = q.Linhas().first().value(0).toInt();
        });
        return n;
    }
    QTemporaryDir tmp;
    QString dir;
    // Zero means that SetUp found no such entry; the test checks this before using them as IDs.
    int detalhe = 0, caixa = 0;
};

// One long sequence on one installation: each step starts from the trash as the step before left
// it.
TEST_F(AdminLixeira, ListsRestoresAndPurges)
{
    ASSERT_GT(detalhe, 0);
    ASSERT_GT(caixa, 0);
    const TResultado lista = Rodar({dir});
    ASSERT_EQ(lista.Codigo, 0) << lista.Erro.toStdString();
    // Trimmed first, or the final line break would add an empty third line.
    const QStringList linhas = lista.Saida.trimmed().split(u'\n');
    ASSERT_EQ(linhas.size(), 2) << lista.Saida.toStdString();
    // Newest first: ID, when, who, what.
    EXPECT_TRUE(linhas[0].startsWith(QString::number(caixa) + u'\t')) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[0].endsWith(u"\tCaixa 'Caixa 12' de SC1001 (1 grade)"_s)) << linhas[0].toStdString();
    // Three tabs make the four fields, even where one of them is empty.
    EXPECT_EQ(linhas[1].split(u'\t').size(), 4);
    EXPECT_TRUE(linhas[1].endsWith(u"\tDetalhe 'Palmilha em destaque' de SC1001 / 070"_s));

    // The order matters: the first case takes the detail out of the trash, and that is why the
    // same command fails in the second. The bad values must be refused with the option's name in
    // the message.
    const struct {
        const char* nome;
        QStringList args;
        int codigo;
        QString texto;  // in standard output (0) or error (otherwise)
    } casos[] = {
        {"restaura o detalhe", {dir, u"--restore"_s, QString::number(detalhe)}, 0, u"Restaurado: Detalhe"_s},
        {"de novo: já não está", {dir, u"--restore"_s, QString::number(detalhe)}, 1, u"não tem a entrada"_s},
        {"restaura a caixa no ERP", {dir, u"--restore"_s, QString::number(caixa)}, 0, u"Restaurado: Caixa"_s},
        {"ID inválido", {dir, u"--restore"_s, u"abc"_s}, 1, u"--restore"_s},
        {"dias negativos", {dir, u"--purge"_s, u"-1"_s}, 1, u"--purge"_s},
        {"opção desconhecida", {dir, u"--tudo"_s}, 1, u"Opção desconhecida"_s},
        {"sem instalação", {tmp.filePath(u"nada"_s)}, 1, u"Parametros.ini"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TResultado r = Rodar(c.args);
        EXPECT_EQ(r.Codigo, c.codigo) << r.Erro.toStdString();
        EXPECT_TRUE((c.codigo == 0 ? r.Saida : r.Erro).contains(c.texto))
            << r.Saida.toStdString() << r.Erro.toStdString();
    }
    // The detail is back under its old code, and the box in the ERP with its size line.
    EXPECT_EQ(Contar(false, u"SELECT COUNT(*) FROM DETALHE WHERE COD_DT = 11"_s), 1);
    EXPECT_EQ(
        Contar(true,
               u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN = 7 AND QUANTIDADE_GN = 12"_s),
        1);

    // A key taken since: nothing restored, and the refusal says so once, not "Nada foi restaurado:
    // Nada foi restaurado: ...".
    Com([&](TdmGlobal& g, TdmExterno&) { Catalogo::ExcluirDetalhe(g, 11); });
    // Both earlier entries were restored, so the detail deleted again just above is the only line,
    // and the text before its first tab is its ID.
    const QString entrada = Rodar({dir}).Saida.section(u'\t', 0, 0);
    Com([&](TdmGlobal& g, TdmExterno&) {
        // Another detail now holds code 11, the key that the entry would need.
        g.sqlConn->ExecutarTexto(u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (11, "
                                 "'SC1001', '070', 'I')"_s);
    });
    const TResultado tomada = Rodar({dir, u"--restore"_s, entrada});
    EXPECT_EQ(tomada.Codigo, 1);
    EXPECT_EQ(tomada.Erro.count(u"Nada foi restaurado"_s), 1) << tomada.Erro.toStdString();
    // Empties the trash, so that the next deletion leaves exactly one entry for the counts below.
    ASSERT_EQ(Rodar({dir, u"--purge"_s, u"0"_s}).Codigo, 0);

    // Purge: entries younger than the days given stay; 0 days takes them all.
    Com([&](TdmGlobal& g, TdmExterno&) { Catalogo::ExcluirDetalhe(g, 11); });
    // The entry was made a moment ago, well under 30 days, so it stays.
    TResultado r = Rodar({dir, u"--purge"_s, u"30"_s});
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_TRUE(r.Saida.startsWith(u"0 entrada(s)"_s)) << r.Saida.toStdString();
    // The one entry spared by the run with 30 days goes now.
    r = Rodar({dir, u"--purge"_s, u"0"_s});
    EXPECT_TRUE(r.Saida.startsWith(u"1 entrada(s)"_s)) << r.Saida.toStdString();
    r = Rodar({dir});
    EXPECT_EQ(r.Saida.trimmed(), u"A lixeira está vazia."_s);
}
}  // namespace
