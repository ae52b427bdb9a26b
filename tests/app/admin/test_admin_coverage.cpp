// galvora-admin coverage as a real process on an installation filled with rows of its own: the
// summary per collection (the ERP's default grouping), the CSV with and without --missing, and
// the runs that must fail.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "uBanco.h"
#include "uIniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// One installation is built for the whole suite with the init and upgrade commands, then filled by
// direct SQL in both the catalog and the ERP database. The tests add no rows, so the expected
// totals and CSV lines all derive from that one set: three variants, one of them complete. Each
// run is a separate process, compared by exit code, exact text and exact file bytes.
struct TExecucao {
    int Codigo = -1;
    QString Saida, Erro;
};

// Code -1 stands for a run that gave no exit code of its own: not started, crashed or still going
// after 180 seconds. The failure cases expect exactly 1, so such a run cannot pass for a refusal.
TExecucao Rodar(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(GALVORA_ADMIN_EXE), args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, {}, u"galvora-admin não terminou: %1"_s.arg(p.errorString())};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Runs the statements in order on the database that the given key of Parametros.ini points to. The
// static counter gives each call a new connection name, teste_admin_cobertura_1 and then _2, so
// the catalog and ERP connections never share one.
void Executar(const QString& dir, const char* chave, const QStringList& sqls)
{
    static int n = 0;
    TKvConnection c(u"teste_admin_cobertura_%1"_s.arg(++n));
    c.DatabaseName = TIniFile(QDir(dir).filePath(u"Parametros.ini"_s))
                         .ReadString(u"Paths"_s, QString::fromLatin1(chave), QString());
    c.Open();
    for (const QString& s : sqls)
        c.ExecutarTexto(s);
}

// A file that cannot be opened yields a marker text, so a failed comparison tells it apart from an
// empty file.
QByteArray Ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não existe>");
}

class AdminCobertura : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tmp = new QTemporaryDir;
        dir = tmp->filePath(u"inst"_s);
        const TExecucao init = Rodar({u"init"_s, dir});
        ASSERT_EQ(init.Codigo, 0) << init.Erro.toStdString();
        ASSERT_EQ(Rodar({u"upgrade"_s, dir}).Codigo, 0);
        // 100: complete (photo, its own detail, a 360 of 25) on 01, no photo on 02. 200: a photo only.
        QStringList cat{
            u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s,
            u"INSERT INTO PRODUTO (COD_PR) VALUES ('200')"_s,
            u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP) VALUES (1, '100', '01', 'x')"_s,
            u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES (2, '100', '02')"_s,
            u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP) VALUES (3, '200', '01', 'x')"_s,
            u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, IMAGEM_DT) "
            "VALUES (1, '100', '01', 'N', 'I', 'x')"_s,
            u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT) "
            "VALUES (2, '100', '01', 'N', '3')"_s};
        for (int i = 1; i <= 25; ++i)
            cat << u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) VALUES (%1, 2, 1, %1, 'q')"_s
                       .arg(i);
        Executar(dir, "DB_ZIVOVERO", cat);
        // Product 200 is left out of the ERP on purpose of the expected results: its variant has
        // no colour or collection and is counted under OUTROS. The semicolon in the second colour
        // makes the CSV writer quote that field.
        Executar(
            dir, "DB",
            {u"INSERT INTO TABELA VALUES ('03', 'V26', 'VERÃO 26')"_s,
             u"INSERT INTO PRODUTO (COD_PR, COLECAO_PR) VALUES ('100', 'V26')"_s,
             u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('100', '01', 'Preto')"_s,
             u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('100', '02', 'Café; escuro')"_s});
    }
    // Deleting the QTemporaryDir removes the installation and the CSV files with it.
    static void TearDownTestSuite()
    {
        delete tmp;
        tmp = nullptr;
    }
    static inline QTemporaryDir* tmp = nullptr;
    static inline QString dir;
};

TEST_F(AdminCobertura, PrintsTheSummaryPerGroupAndWritesTheCsv)
{
    // The file starts with the UTF-8 byte order mark and its lines end in CRLF. The last hex
    // escape stops at the r of referencia, which is not a hex digit.
    const QByteArray cabecalho =
        "\xEF\xBB\xBFreferencia;padronizacao;cor;foto;detalhes;informativos;giro360;videos;completo;colecao;"
        "oculta\r\n";
    // Only 100/01 has a photo, a detail and 25 frames, hence S. The 360 is counted in giro360 and
    // not in detalhes, which stays at 1 although the variant has two DETALHE rows.
    const QByteArray l1 = "100;01;Preto;1;1;0;25;0;S;VERÃO 26;N\r\n",
                     l2 = "100;02;\"Café; escuro\";0;0;0;0;0;N;VERÃO 26;N\r\n",
                     l3 = "200;01;;1;0;0;0;0;N;;N\r\n";
    // With --missing the complete line l1 drops out, taking the count from 3 to 2. The %1 in
    // ultima is filled later with the path of the CSV.
    const struct {
        const char* caso;
        QStringList opcoes;
        QByteArray csv;
        QString ultima;
    } casos[] = {
        {"tudo", {}, cabecalho + l1 + l2 + l3, u"CSV gravado em %1 (3 padronizações)."_s},
        {"só incompletas",
         {u"--missing"_s},
         cabecalho + l2 + l3,
         u"CSV gravado em %1 (2 padronizações incompletas)."_s},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        const QString csv = tmp->filePath(u"cobertura %1.csv"_s.arg(QString::fromUtf8(k.caso)));
        const TExecucao r = Rodar(QStringList{u"coverage"_s, dir, u"--csv"_s, csv} + k.opcoes);
        ASSERT_EQ(r.Codigo, 0) << r.Erro.toStdString();
        // The summary is the same in both cases, since --missing narrows only the CSV: 1 of 2
        // gives 50%, and 1 of 3 is shown as 33%.
        EXPECT_EQ(r.Saida, u"Cobertura do catálogo (completa: foto 1, detalhes 1, 360º 25), por coleção\n"
                           "  OUTROS: 1 padronização, 0 completas (0%)\n"
                           "  VERÃO 26: 2 padronizações, 1 completa (50%)\n"
                           "Total: 3 padronizações, 1 completa (33%)\n"_s +
                               k.ultima.arg(QDir::toNativeSeparators(csv)) + u"\n"_s);
        EXPECT_EQ(Ler(csv), k.csv);
    }
    // Without --csv only the summary.
    const TExecucao r = Rodar({u"coverage"_s, dir});
    EXPECT_EQ(r.Codigo, 0);
    // Ending on the total proves that no line about a CSV follows it.
    EXPECT_TRUE(r.Saida.endsWith(u"Total: 3 padronizações, 1 completa (33%)\n"_s)) << r.Saida.toStdString();
}

TEST_F(AdminCobertura, RunsThatCannotGoThroughEndWithOne)
{
    // tmp->path() is an existing folder, the parent of the installation, so that case fails for
    // want of Parametros.ini and not of the folder. In the last case the folder nao does not
    // exist, so the CSV cannot be created.
    const struct {
        const char* caso;
        QStringList args;
        QString erro;
    } casos[] = {
        {"opção desconhecida", {u"coverage"_s, dir, u"--todas"_s}, u"Opção desconhecida: --todas"_s},
        {"sem arquivo", {u"coverage"_s, dir, u"--csv"_s}, u"--csv pede o nome do arquivo."_s},
        {"sem pasta", {u"coverage"_s}, u"Uso: galvora-admin coverage DIR [--csv ARQUIVO] [--missing]"_s},
        {"pasta sem instalação", {u"coverage"_s, tmp->path()}, u"Parametros.ini não encontrado em"_s},
        {"pasta do CSV inexistente",
         {u"coverage"_s, dir, u"--csv"_s, tmp->filePath(u"nao/existe.csv"_s)},
         u"Não foi possível gravar"_s},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        const TExecucao r = Rodar(k.args);
        EXPECT_EQ(r.Codigo, 1);
        // Only part of the message is compared, which leaves room for details such as a path
        // around it.
        EXPECT_TRUE(r.Erro.contains(k.erro)) << r.Erro.toStdString();
    }
}
}  // namespace
