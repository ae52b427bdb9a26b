// galvora-admin as a child process on an installation whose databases were created with the default
// character set NONE and filled by the ERP's own program (Windows-1252 bytes): what the commands print
// and write names the colours as the ERP shows them, and what they store is Windows-1252 too.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "Fixture.h"
#include "QuadrosGiro.h"
#include "uBanco.h"
#include "uCp1252.h"
#include "uEsquema.h"
#include "uIniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Each test builds a temporary installation, runs the upgrade command on it, then fills it: the
// ERP database gets the names as Windows-1252 bytes, the catalog only the matching product and
// variant codes. A colour in the coverage report has therefore crossed from one database to the
// other. The tests call the program through Rodar and judge its exit code, its text, the CSV and
// the raw bytes in DETALHE.
struct TExecucao {
    int Codigo = -1;
    QString Saida, Erro;
};

// A failed start, a crash or a run over 180 seconds comes back as code -1, which matches neither
// the 0 nor the 1 the tests expect, with the reason in Erro.
TExecucao Rodar(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(GALVORA_ADMIN_EXE), args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, {}, u"galvora-admin não terminou: "_s + p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class AdminCharset : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tmp.filePath(u"inst"_s);
        Esquema::TOpcoesInstalacao o;
        o.Charset = u"NONE"_s;
        Esquema::CriarInstalacao(dir, o);
        const TExecucao upgrade = Rodar({u"upgrade"_s, dir});
        ASSERT_EQ(upgrade.Codigo, 0) << upgrade.Erro.toStdString();
        // Each statement is encoded whole: Ç becomes the single byte C7, and the curly quotes
        // become 93 and 94, which Latin-1 would read as control characters.
        for (
            const QString& sql : {
                u"INSERT INTO TABELA VALUES ('03', 'V26', 'VERÃO 26')"_s,
                u"INSERT INTO PRODUTO (COD_PR, DESC_PR, COLECAO_PR) VALUES ('100', 'Bota ação', 'V26')"_s,
                u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('100', '01', 'CAFÉ')"_s,
                u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('100', '02', "
                "'AÇÚCAR “MASCAVO”')"_s,
            })
            Teste::ExecutarComCharset(Local("DB"), QString(), "WIN1252", Cp1252::encode(sql));
        auto cat = Conectar("DB_ZIVOVERO");
        cat->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('100')"_s);
        cat->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) "
                           "VALUES (1, '100', '01', 1)"_s);
        cat->ExecutarTexto(u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, RESOLUCAO_PP) "
                           "VALUES (2, '100', '02', 1)"_s);
    }
    // Gives an empty string when the key is missing from the Paths section.
    QString Local(const char* chave) const
    {
        return TIniFile(QDir(dir).filePath(u"Parametros.ini"_s))
            .ReadString(u"Paths"_s, QString::fromLatin1(chave), QString());
    }
    std::unique_ptr<TKvConnection> Conectar(const char* chave) const
    {
        return Teste::Conectar(Local(chave), QString());
    }
    // The detail descriptions as stored, byte for byte.
    QList<QByteArray> Descricoes() const
    {
        auto cat = Conectar("DB_ZIVOVERO");
        // The cast to OCTETS drops the character set and the binary blob keeps the driver from
        // decoding, so an é stored as Windows-1252 arrives as the one byte E9.
        TKvQuery q(cat.get(), u"SELECT CAST(CAST(DESCRICAO_DT AS VARCHAR(100) CHARACTER SET OCTETS) AS BLOB "
                              "SUB_TYPE 0) FROM DETALHE ORDER BY COD_DT"_s);
        q.Open();
        QList<QByteArray> r;
        for (const QSqlRecord& l : q.Linhas())
            r << l.value(0).toByteArray();
        return r;
    }

    QTemporaryDir tmp;
    QString dir;
};
}  // namespace

TEST_F(AdminCharset, CoverageNamesTheColoursAsTheErpShowsThem)
{
    const QString csv = tmp.filePath(u"cobertura.csv"_s);
    const TExecucao r = Rodar({u"coverage"_s, dir, u"--csv"_s, csv});
    ASSERT_EQ(r.Codigo, 0) << r.Erro.toStdString();
    EXPECT_TRUE(r.Saida.contains(u"VERÃO 26"_s)) << r.Saida.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(u"100;01;CAFÉ;"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"100;02;AÇÚCAR “MASCAVO”;"_s)) << texto.toStdString();
    // fromUtf8 turns malformed input into U+FFFD, so a raw C9 written for É before the semicolon
    // would be caught here.
    EXPECT_FALSE(texto.contains(QChar(0xFFFD))) << texto.toStdString();
}

TEST_F(AdminCharset, SpinStoresItsDescriptionAsTheErpWouldAndRefusesWhatItCannotHold)
{
    const QString pasta = tmp.filePath(u"mesa"_s);
    // Both runs use this same folder, so the description is the only difference between the
    // refusal and the success.
    TesteGiro::Pasta(pasta, 25, "jpg", QSize(320, 240));

    // The arrow, U+2192, has no byte in Windows-1252.
    const TExecucao seta =
        Rodar({u"spin"_s, dir, u"100"_s, u"01"_s, pasta, u"--description"_s, u"Giro → frente"_s});
    EXPECT_EQ(seta.Codigo, 1) << seta.Saida.toStdString();
    EXPECT_TRUE(seta.Erro.contains(u"→"_s)) << seta.Erro.toStdString();
    // The refusal must leave no row behind; the one-row comparison at the end also depends on
    // this.
    EXPECT_TRUE(Descricoes().isEmpty());

    const TExecucao r =
        Rodar({u"spin"_s, dir, u"100"_s, u"01"_s, pasta, u"--description"_s, u"Visão café"_s});
    ASSERT_EQ(r.Codigo, 0) << r.Erro.toStdString();
    // Ten characters must be ten bytes, with ã as E3 and é as E9; UTF-8 would take twelve.
    EXPECT_EQ(Descricoes(), QList<QByteArray>{Cp1252::encode(u"Visão café"_s)});
}
