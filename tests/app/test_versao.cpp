// Versions, the command list's hexadecimal form and the version service.
#include "ServidorHttp.h"
#include "uAtualizacao.h"
#include "uInstalacao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Atualizacao;

namespace {
// One row of the comparison table: the text as the service might send it, the running version, and
// whether CompareVersion must report an update.
struct CasoVersao {
    const char* publicada;
    const char* atual;
    bool maisNova;
};
// googletest finds this overload by argument type when it prints a parameter. Percent-encoding
// keeps quotes and line ends on one printable line: "2.0.37" in quotes becomes %222.0.37%22.
void PrintTo(const CasoVersao& c, std::ostream* os)
{
    *os << QByteArray(c.publicada).toPercentEncoding(".").constData() << " x " << c.atual;
}

class CompareVersionTeste : public ::testing::TestWithParam<CasoVersao> {};

TEST_P(CompareVersionTeste, Compara)
{
    const CasoVersao c = GetParam();
    EXPECT_EQ(CompareVersion(QString::fromUtf8(c.publicada), QString::fromUtf8(c.atual)), c.maisNova)
        << c.publicada << " x " << c.atual;
}

// Parts compare as numbers: 2.0.9 is older than 2.0.36 because 9 < 36, and 2.0.100 is newer. Text
// that can't be read as a version on either side gives false, so a bad reply does not announce an
// update. The last case has a first part too large for 64 bits and must be refused, not wrapped
// into some other number.
INSTANTIATE_TEST_SUITE_P(
    Casos, CompareVersionTeste,
    ::testing::Values(
        CasoVersao{"2.0.37", "2.0.36", true}, CasoVersao{"\"2.0.37\"", "2.0.36", true},
        CasoVersao{"2.1.0", "2.0.36", true}, CasoVersao{"\"2.1.0\"", "2.0.36", true},
        CasoVersao{"3.0.0", "2.0.36", true}, CasoVersao{"2.0.36", "2.0.36", false},
        CasoVersao{"\"2.0.36\"", "2.0.36", false}, CasoVersao{"2.0.9", "2.0.36", false},  // numbers, not text
        CasoVersao{"1.9.99", "2.0.36", false}, CasoVersao{"2.0.100", "2.0.36", true},
        CasoVersao{"", "2.0.36", false}, CasoVersao{"2.0.37.5", "2.0.36", true},  // only three parts count
        CasoVersao{"2.0.36.5", "2.0.36", false},
        CasoVersao{"2.0", "2.0.36", false},  // two parts: not a version
        CasoVersao{"<html><body>2.0.99</body></html>", "2.0.36", false}, CasoVersao{"2.0.x", "2.0.36", false},
        CasoVersao{"2..37", "2.0.36", false}, CasoVersao{"-3.0.0", "2.0.36", false},
        CasoVersao{"2.0.37", "", false},           // the running version must be readable too
        CasoVersao{"2.0.37\r\n", "2.0.36", true},  // a line end after the reply
        CasoVersao{"99999999999999999999.0.0", "2.0.36", false}));

struct CasoHex {
    QString texto;
    const char* hex;
};

TEST(StringToHex, CodigosReduzidosAoByteBaixo)
{
    // Each UTF-16 code unit gives exactly two upper-case digits. The line feed must therefore come
    // out as 0A, and U+0100, whose low byte is zero, as 00 and not as nothing.
    const CasoHex casos[] = {
        {QString(), ""},
        {QStringLiteral("[{\"command"), "5B7B22636F6D6D616E64"},
        {QStringLiteral("$APP_PATH/"), "244150505F504154482F"},
        {QString(QChar(0x00E9)), "E9"},  // é
        {QString(QChar(0x20AC)), "AC"},  // €: only the low 8 bits of the code unit
        {QString(QChar(0x0100)), "00"},
        {QStringLiteral("\n\t"), "0A09"},
    };
    for (const CasoHex& c : casos)
        EXPECT_EQ(StringToHex(c.texto).toStdString(), std::string(c.hex)) << c.texto.toStdString();
}

TEST(ComandosAtualizacao, TextoDaListaComONomeDaPlataforma)
{
    // The comparison is on the exact text, so key order, spacing and the unquoted numbers all
    // count, not just the meaning of the JSON.
    QString esperado = QStringLiteral(
        "[{\"command\":\"closeapp\",\"source\":\"Galvora.exe\",\"retry\":4,\"interval\":1000},"
        "{\"command\":\"wait\",\"time\":1000},{\"command\":\"delete\",\"source\":\"$APP_PATH/Galvora.exe\"},"
        "{\"command\":\"move\",\"source\":\"$APP_PATH/Galvora_update.exe\",\"destiny\":\"$APP_PATH/"
        "Galvora.exe\"},"
        "{\"command\":\"wait\",\"time\":500},{\"command\":\"runfile\",\"source\":\"$APP_PATH/Galvora.exe\","
        "\"directory\":\"$APP_PATH/\",\"show\":0,\"params\":\"\"}]");
#ifndef _WIN32
    // Outside Windows the programs have no extension, so $APP_PATH/Galvora_update.exe is expected
    // as $APP_PATH/Galvora_update.
    esperado.replace(QStringLiteral(".exe"), QString());
#endif
    EXPECT_EQ(ComandosAtualizacao().toStdString(), esperado.toStdString());
#ifndef _WIN32
    EXPECT_EQ(NomePrograma(), QStringLiteral("Galvora"));
    EXPECT_EQ(NomeAtualizacao(), QStringLiteral("Galvora_update"));
    EXPECT_EQ(NomeLauncher(), QStringLiteral("SornelLauncher"));
#endif

    // StringToHex keeps only low bytes, which loses nothing here because the list is plain ASCII.
    // Two digits per character must therefore decode back to the same JSON array, with its six
    // commands.
    const QString hex = StringToHex(ComandosAtualizacao());
    EXPECT_TRUE(hex.startsWith(QStringLiteral("5B7B22636F6D6D616E64")));
    EXPECT_EQ(hex.size(), 2 * ComandosAtualizacao().size());
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromHex(hex.toLatin1()));
    ASSERT_TRUE(doc.isArray());
    EXPECT_EQ(doc.array().size(), 6);
}

// The version service, against the test's own server.
struct CasoServico {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* nome;
    Rota rota;
    const char* resposta;  // what VerificarVersao gives
    bool atualiza;         // CompareVersion(resposta, "2.0.36")
};
// Without this overload googletest would fall back to dumping the bytes of the struct.
void PrintTo(const CasoServico& c, std::ostream* os) { *os << c.nome; }

class VerificarVersaoTeste : public ::testing::TestWithParam<CasoServico> {};

TEST_P(VerificarVersaoTeste, RespostaDoServico)
{
    const CasoServico c = GetParam();
    ServidorHttp servidor;
    servidor.Definir(QString::fromLatin1(CaminhoVersao), c.rota);
    TInstalacao inst;
    // The address ends in a slash here and has none in the HTTPS test below. The request recorded
    // by the server must still be exactly GET plus CaminhoVersao.
    inst.ServidorAtualizacao = servidor.Endereco() + u'/';
    // Bounds how long the Modo::Muda case can hold up the run, while the other cases have to be
    // answered within the same limit.
    inst.TempoLimiteMs = 400;

    const QString resposta = VerificarVersao(inst);
    EXPECT_EQ(resposta.toStdString(), std::string(c.resposta));
    EXPECT_EQ(CompareVersion(resposta, QStringLiteral("2.0.36")), c.atualiza);
    // Exactly one request, even when the reply is an error: a failure is not retried. The
    // assertion also protects first() from an empty list.
    ASSERT_EQ(servidor.Pedidos().size(), 1);
    EXPECT_EQ(servidor.Pedidos().first().toStdString(), std::string("GET ") + CaminhoVersao);
}

// The escapes are the UTF-8 bytes of ç and ã. The letter o after the last one is not a hexadecimal
// digit, so the escape ends where it should.
const QByteArray Html = "<!DOCTYPE html><html><body><h1>Manuten\xc3\xa7\xc3\xa3o</h1></body></html>";

// The error replies carry a newer version in the body, so using the body without checking the
// status would fail here. The oversized one is 3.0.0 followed by 102400 spaces: it must be dropped
// whole, since cutting it short would still leave a readable 3.0.0.
INSTANTIATE_TEST_SUITE_P(
    Casos, VerificarVersaoTeste,
    ::testing::Values(
        CasoServico{"Nova", Rota{200, "2.0.37", "text/plain"}, "2.0.37", true},
        CasoServico{"NovaJson", Rota{200, "\"2.1.0\"", "application/json"}, "\"2.1.0\"", true},
        CasoServico{"Igual", Rota{200, "2.0.36", "text/plain"}, "2.0.36", false},
        CasoServico{"DuasPartes", Rota{200, "2.0", "text/plain"}, "2.0", false},
        CasoServico{"Html", Rota{200, Html, "text/html"},
                    "<!DOCTYPE html><html><body><h1>Manutenção</h1></body></html>", false},
        CasoServico{"Vazia", Rota{200, "", "text/plain"}, "", false},
        CasoServico{"NaoEncontrado", Rota{404, "2.0.37", "text/plain"}, "", false},
        CasoServico{"ErroDoServidor", Rota{500, "3.0.0", "text/plain"}, "", false},
        CasoServico{"Cortada", Rota{200, "2.0.37-----", "text/plain", Rota::Modo::Cortada}, "", false},
        CasoServico{"GrandeDemais", Rota{200, "3.0.0" + QByteArray(100 * 1024, ' '), "text/plain"}, "",
                    false},
        CasoServico{"TempoEsgotado", Rota{200, "3.0.0", "text/plain", Rota::Modo::Muda}, "", false}),
    [](const ::testing::TestParamInfo<CasoServico>& i) { return std::string(i.param.nome); });

TEST(VerificarVersao, HttpsSoComCertificadoConfiavel)
{
    ServidorHttp servidor(true);
    servidor.Definir(QString::fromLatin1(CaminhoVersao), Rota{200, "2.0.37", "text/plain"});
    TInstalacao inst;
    inst.ServidorAtualizacao = servidor.Endereco();
    inst.TempoLimiteMs = 3000;
    ASSERT_TRUE(inst.ServidorAtualizacao.startsWith(QStringLiteral("https://")));
    EXPECT_EQ(VerificarVersao(inst), QString()) << "an untrusted certificate is a failure";
    // The refusal has to be checked before this object exists. Server and settings stay the same
    // for the second call, so the certificate alone explains the different result.
    ConfiarNoCertificadoTeste confiar;
    EXPECT_EQ(VerificarVersao(inst), QStringLiteral("2.0.37"));
}

// Every failure ends in the same empty text, which CompareVersion takes as no update. QString()
// equals any empty string, so these checks don't tell null from empty.
TEST(VerificarVersao, SemServidorOuForaDoArRespondeVazio)
{
    TInstalacao inst;
    EXPECT_EQ(VerificarVersao(inst), QString());  // no server set: no request at all
    inst.ServidorAtualizacao = QStringLiteral("http://127.0.0.1:%1").arg(PortaFechada());
    EXPECT_EQ(VerificarVersao(inst), QString());
    inst.ServidorAtualizacao = QStringLiteral("file:///etc");
    EXPECT_EQ(VerificarVersao(inst), QString());
}
}  // namespace
