// galvora-admin spin as a child process on an installation and a turntable's folder: the lines it
// prints, its exit codes, and the 360 detail checked in the embedded catalog afterwards.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "QuadrosGiro.h"
#include "uBanco.h"
#include "uIniFile.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Result of one run of the child. Codigo keeps -1 when the process did not end normally, a value
// that no test expects, so a crash or a timeout fails the comparison with 0 or 1 and Erro says
// why.
struct TExecucao {
    int Codigo = -1;
    // Standard output by line, without the empty ones, so an index here counts printed lines only.
    QStringList Saida;
    QString Erro;
};

// Blocks until the child ends. The arguments go as a list with no shell between, so a path needs
// no quoting.
TExecucao Rodar(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(GALVORA_ADMIN_EXE), args);
    // False covers a program that did not start as well as one still running after 180 seconds; a
    // crash does finish, so the exit status has to be looked at too.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, {}, u"galvora-admin não terminou: "_s + p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

class AdminGiro : public ::testing::Test {
protected:
    // The child makes the installation first and the rows go in afterwards, over a connection of
    // the test's own. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        dir = tmp.filePath(u"inst"_s);
        pasta = tmp.filePath(u"mesa"_s);
        const TExecucao init = Rodar({u"init"_s, dir});
        ASSERT_EQ(init.Codigo, 0) << init.Erro.toStdString();
        const TExecucao upgrade = Rodar({u"upgrade"_s, dir});
        ASSERT_EQ(upgrade.Codigo, 0) << upgrade.Erro.toStdString();
        // Held only until SetUp returns, so the database file is free again when the test starts
        // the child.
        auto cat = Catalogo();
        cat->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1020')"_s);
        cat->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) "
                           "VALUES (1, '1020', '01', 1)"_s);
        // 36 shots named 1..36 and a note among them.
        TesteGiro::Pasta(pasta, 36, "jpg", QSize(640, 480));
        // Not an image: it makes 37 files out of the 36 shots, and the program has to report it
        // and carry on.
        QFile nota(QDir(pasta).filePath(u"leia-me.txt"_s));
        ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
        nota.write("sessão de 12/03\n");
    }
    // Opens the database that the given key of [Paths] names: the catalog by default, the ERP with
    // "DB". The caller owns the connection and must let it go before the next Rodar, as the child
    // opens the same files.
    std::unique_ptr<TKvConnection> Catalogo(const QString& banco = u"DB_ZIVOVERO"_s)
    {
        // The counter gives each connection a name of its own, as one test opens several in turn.
        static int n = 0;
        auto c = std::make_unique<TKvConnection>(u"teste_admin_giro_%1"_s.arg(++n));
        c->DatabaseName =
            TIniFile(QDir(dir).filePath(u"Parametros.ini"_s)).ReadString(u"Paths"_s, banco, QString());
        c->Open();
        return c;
    }
    // The 360 details as "code:kind:scope:variant:description", and their frames as the shots.
    QStringList Detalhes()
    {
        // Local, so the connection is gone on return; the rows leave as plain strings.
        auto cat = Catalogo();
        TKvQuery q(cat.get(),
                   u"SELECT COD_DT, TIPO_DT, TODAS_PADRONIZACOES_DT, PADRONIZ_DT, DESCRICAO_DT FROM "
                   "DETALHE ORDER BY COD_DT"_s);
        q.Open();
        QStringList r;
        for (const QSqlRecord& l : q.Linhas()) {
            QStringList campos;
            // Trimmed, so that padding in a column does not get into the comparison.
            for (int i = 0; i < 5; ++i)
                campos << l.value(i).toString().trimmed();
            r << campos.join(u':');
        }
        return r;
    }
    // Reads the stored frames of row 1 in column order and turns each image back into the number
    // of the shot it shows, counted from 0: giro_1.jpg is shot 0.
    QList<int> Shots(int detalhe)
    {
        auto cat = Catalogo();
        TKvQuery q(cat.get(),
                   u"SELECT IMAGEM FROM DETALHE360 WHERE DETALHE = :D AND LINHA = 1 ORDER BY COLUNA"_s);
        q.SetParam(u"D"_s, detalhe);
        q.Open();
        QList<int> r;
        for (const QSqlRecord& l : q.Linhas()) {
            // The bounds are measured on the stored frame itself, since cropping may have moved
            // the content from where the shot had it.
            const QImage img = LerImagemDeDados(l.value(0).toByteArray(), u"quadro"_s);
            r << TesteGiro::ShotDe(img, Imagens::FindContentBounds(img).toRect());
        }
        return r;
    }

    // Each test gets its own fixture, so its own folder and installation; the folder is removed
    // with it.
    QTemporaryDir tmp;
    QString dir, pasta;
};
}  // namespace

// Both runs use the same folder, so the simulation's lines can be held against those of the run
// that stores.
TEST_F(AdminGiro, ADryRunPrintsEveryFileAndTheRealRunStoresFrameKFromItsFile)
{
    const TExecucao simulacao = Rodar({u"spin"_s, dir, u"1020"_s, u"01"_s, pasta, u"--dry-run"_s});
    ASSERT_EQ(simulacao.Codigo, 0) << simulacao.Erro.toStdString();
    EXPECT_TRUE(Detalhes().isEmpty());
    // Natural order: giro_2 after giro_1, giro_10 after giro_9; the note after them by name.
    ASSERT_EQ(simulacao.Saida.size(), 37 + 2) << simulacao.Saida.join(u'\n').toStdString();
    EXPECT_EQ(simulacao.Saida[0], u"giro_1.jpg | quadro 1"_s);
    EXPECT_EQ(simulacao.Saida[1], u"giro_2.jpg | quadro 2"_s);
    // Frame k comes from file (k - 1) * 36 / 25 in whole numbers, counted from 0. Frames 1 to 4
    // take files 0, 1, 2 and 4, so file 3, giro_4, is skipped and giro_5 becomes frame 4.
    EXPECT_EQ(simulacao.Saida[3], u"giro_4.jpg | não usado"_s);
    EXPECT_EQ(simulacao.Saida[4], u"giro_5.jpg | quadro 4"_s);
    // The last frame, 25, takes 24 * 36 / 25 = 34, which is giro_35; giro_36 is left over.
    EXPECT_EQ(simulacao.Saida[35], u"giro_36.jpg | não usado"_s);
    EXPECT_TRUE(simulacao.Saida[36].startsWith(u"leia-me.txt | não é uma imagem: "_s))
        << simulacao.Saida[36].toStdString();
    EXPECT_TRUE(simulacao.Saida[37].startsWith(u"recorte: "_s)) << simulacao.Saida[37].toStdString();
    // The counts must add up to the files: 25 + 11 + 1 = 37.
    EXPECT_EQ(simulacao.Saida[38],
              u"37 arquivo(s): 25 quadros, 11 não usados, 1 não são imagens, 0 quadro(s) com "
              "alerta. Simulação: nada foi gravado."_s);

    const TExecucao real =
        Rodar({u"spin"_s, dir, u"1020"_s, u"01"_s, pasta, u"--description"_s, u"Giro da bota"_s});
    ASSERT_EQ(real.Codigo, 0) << real.Erro.toStdString();
    // The file lines and the crop are the same in both runs; the summary at index 38 is left out
    // because it tells them apart.
    EXPECT_EQ(real.Saida.mid(0, 38), simulacao.Saida.mid(0, 38));
    const QStringList detalhes = Detalhes();
    ASSERT_EQ(detalhes.size(), 1);
    // The program chooses the code, so it is read from the row and then put into both expected
    // texts.
    const int codigo = detalhes[0].section(u':', 0, 0).toInt();
    EXPECT_EQ(detalhes[0], u"%1:3:N:01:Giro da bota"_s.arg(codigo));
    EXPECT_EQ(real.Saida.value(38),
              u"37 arquivo(s): 25 quadros, 11 não usados, 1 não são imagens, 0 quadro(s) com "
              "alerta. Detalhe 360º %1 gravado em 1020 / 01."_s.arg(codigo));
    QList<int> esperados;
    // Gives 0, 1, 2, 4, 5, 7 and so on up to 34.
    for (int k = 1; k <= 25; ++k)
        esperados << (k - 1) * 36 / 25;
    EXPECT_EQ(Shots(codigo), esperados);
    // Without a description the detail is called "Giro 360".
    ASSERT_EQ(Rodar({u"spin"_s, dir, u"1020"_s, u"01"_s, pasta}).Codigo, 0);
    // The second row is the newer detail, as the rows come ordered by code. If it is missing,
    // value() gives an empty string and the check fails without reading past the end.
    EXPECT_TRUE(Detalhes().value(1).endsWith(u":3:N:01:Giro 360"_s));
}

TEST_F(AdminGiro, TheVariantMayBeNamedByItsErpColourWithoutCaseOrAccents)
{
    Catalogo()->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) "
                              "VALUES (2, '1020', '02', 1)"_s);
    {
        // The block closes the ERP before the child has to open it.
        auto erp = Catalogo(u"DB"_s);
        erp->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('1020')"_s);
        // 03 has the same colour as 02 but is not in the catalog: 02 is the only one it can be.
        for (const QString& v : {u"('1020', '01', 'Preto')"_s, u"('1020', '02', 'Café Escuro')"_s,
                                 u"('1020', '03', 'Cafe escuro')"_s, u"('1020', '04', 'Azul')"_s})
            erp->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES "_s + v);
    }
    // "azul" exists in the ERP as 04 but not in the catalog, and is refused just like "verde",
    // which exists nowhere. "01" goes in as a code, not as a colour.
    const struct {
        QString cor;
        int codigo;
        QString variante;  // stored under, or the message on standard error
    } casos[] = {
        {u"cafe escuro"_s, 0, u"02"_s},
        {u"CAFÉ ESCURO"_s, 0, u"02"_s},
        {u"preto"_s, 0, u"01"_s},
        {u"01"_s, 0, u"01"_s},
        {u"azul"_s, 1, u"A referência 1020 não tem a padronização azul."_s},  // not in the catalog
        {u"verde"_s, 1, u"A referência 1020 não tem a padronização verde."_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cor.toStdString());
        // Details pile up from case to case, so each one is measured against the count just before
        // it.
        const int antes = int(Detalhes().size());
        const TExecucao r = Rodar({u"spin"_s, dir, u"1020"_s, c.cor, pasta});
        ASSERT_EQ(r.Codigo, c.codigo) << r.Erro.toStdString();
        if (c.codigo == 0) {
            const QStringList d = Detalhes();
            ASSERT_EQ(d.size(), antes + 1);
            // Field 3, counted from 0, is the variant; the last row is the detail just made.
            EXPECT_EQ(d.last().section(u':', 3, 3), c.variante);
            EXPECT_TRUE(r.Saida.last().endsWith(u"gravado em 1020 / %1."_s.arg(c.variante)))
                << r.Saida.last().toStdString();
        } else {
            EXPECT_TRUE(r.Erro.endsWith(c.variante)) << r.Erro.toStdString();
            EXPECT_EQ(Detalhes().size(), antes);
        }
    }
}

TEST_F(AdminGiro, WhatCannotBeMadeEndsWithAMessageAndStoresNothing)
{
    const QString poucas = tmp.filePath(u"poucas"_s);
    // One image short of the 25 that a spin needs.
    TesteGiro::Pasta(poucas, 24, "png", QSize(320, 240));
    const QString quebrada = tmp.filePath(u"quebrada"_s);
    QDir().mkpath(quebrada);
    // This installation has its Parametros.ini, so it gets past the check for a missing file and
    // fails only when the catalog is opened.
    QFile::copy(dir + u"/Parametros.ini"_s, quebrada + u"/Parametros.ini"_s);
    {
        // Changes the copy alone; the block ends the TIniFile before the child reads the file.
        TIniFile ini(quebrada + u"/Parametros.ini"_s);
        ini.WriteString(u"Paths"_s, u"DB_ZIVOVERO"_s, tmp.filePath(u"nao-existe.fdb"_s));
    }
    const struct {
        QStringList args;
        int codigo;
        QString erro;  // what standard error says
    } casos[] = {
        {{u"spin"_s, dir, u"1020"_s, u"01"_s}, 1, u"Uso: galvora-admin spin"_s},
        {{u"spin"_s, dir, u"1020"_s, u"01"_s, pasta, u"--depressa"_s},
         1,
         u"Opção desconhecida: --depressa"_s},
        {{u"spin"_s, dir, u"9999"_s, u"01"_s, pasta}, 1, u"Referência 9999 não encontrada no catálogo."_s},
        {{u"spin"_s, dir, u"1020"_s, u"77"_s, pasta}, 1, u"A referência 1020 não tem a padronização 77."_s},
        {{u"spin"_s, dir, u"1020"_s, u"01"_s, poucas},
         1,
         u"São necessárias pelo menos 25 imagens para um giro 360º; 24 encontrada(s). Nada foi gravado."_s},
        {{u"spin"_s, dir, u"1020"_s, u"01"_s, tmp.filePath(u"sumiu"_s)}, 1, u"A pasta \""_s},
        {{u"spin"_s, tmp.filePath(u"vazio"_s), u"1020"_s, u"01"_s, pasta},
         1,
         u"Parametros.ini não encontrado"_s},
        {{u"spin"_s, quebrada, u"1020"_s, u"01"_s, pasta},
         1,
         u"Não foi possível abrir os bancos da instalação: "_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TExecucao e = Rodar(c.args);
        // Not fatal, so one wrong case does not hide those after it.
        EXPECT_EQ(e.Codigo, c.codigo);
        EXPECT_TRUE(e.Erro.contains(c.erro)) << e.Erro.toStdString();
    }
    // Looked at once after all the refusals, in both tables: frames without a detail would show
    // only in DETALHE360.
    EXPECT_TRUE(Detalhes().isEmpty());
    auto cat = Catalogo();
    TKvQuery q(cat.get(), u"SELECT COUNT(*) FROM DETALHE360"_s);
    q.Open();
    EXPECT_EQ(q.AsInteger(u"COUNT"_s), 0);
}
