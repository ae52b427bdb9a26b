// Configuration files, installation settings and the byte routines of the login and ERP location.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "uCp1252.h"
#include "uDmGLobal.h"
#include "uFuncoes.h"
#include "uIniFile.h"
#include "uZivovero.h"

using namespace Qt::Literals::StringLiterals;

namespace {
void escrever(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(IniFile, ReadsWithoutRegardToCaseAndKeepsOtherLinesWhenWriting)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"Parametros.ini"_s);
    escrever(
        p,
        "; arquivo de outro programa\r\n[PATHS]\r\ndb=erp.fdb\r\nOutro=valor\r\n\r\n[Vendas]\r\nLoja=7\r\n");
    TIniFile ini(p);
    EXPECT_EQ(ini.ReadString(u"Paths"_s, u"DB"_s, u"x"_s), u"erp.fdb"_s);
    EXPECT_EQ(ini.ReadString(u"paths"_s, u"faltando"_s, u"padrao"_s), u"padrao"_s);

    ini.WriteString(u"Paths"_s, u"DB"_s, u"novo.fdb"_s);
    ini.WriteString(u"Paths"_s, u"DB_ZIVOVERO"_s, u"cat.fdb"_s);
    ini.WriteInteger(u"Banco"_s, u"CHAVE"_s, 2);
    EXPECT_EQ(ler(p),
              QByteArray("; arquivo de outro programa\r\n[PATHS]\r\nDB=novo.fdb\r\nOutro=valor\r\n"
                         "DB_ZIVOVERO=cat.fdb\r\n\r\n[Vendas]\r\nLoja=7\r\n\r\n[Banco]\r\nCHAVE=2\r\n"));
    EXPECT_EQ(ini.ReadInteger(u"banco"_s, u"Chave"_s, -1), 2);
}

TEST(IniFile, KeepsAnsiTextOfOtherProgramsAsBytes)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"x.ini"_s);
    escrever(p, "[Empresa]\nNome=Cal\xE7\x61\x64os\n");
    TIniFile ini(p);
    ini.WriteString(u"Banco"_s, u"Chave"_s, u"1"_s);
    EXPECT_EQ(ler(p), QByteArray("[Empresa]\nNome=Cal\xE7\x61\x64os\n\n[Banco]\nChave=1\n"));
}

struct CasoChave {
    const char* linha;  // the [Banco] section's content
    const char* senha;
};

class SelecaoSenha : public ::testing::TestWithParam<CasoChave> {};

TEST_P(SelecaoSenha, ChaveSelectsOneOfFourPasswordsOrNone)
{
    QTemporaryDir dir;
    escrever(dir.filePath(u"Instalacao.ini"_s),
             "[Banco]\nSenha1=um\nSenha2=dois\nSenha3=tres\nSenha4=quatro\n");
    escrever(dir.filePath(u"Parametros.ini"_s),
             QByteArray("[Paths]\nDB=x\n[Banco]\n") + GetParam().linha + "\n");
    TdmGlobal g(dir.path());
    EXPECT_EQ(g.SenhaSelecionada(), QString::fromLatin1(GetParam().senha));
}

INSTANTIATE_TEST_SUITE_P(Chaves, SelecaoSenha,
                         ::testing::Values(CasoChave{"Chave=1", "um"}, CasoChave{"Chave=2", "dois"},
                                           CasoChave{"chave=3", "tres"}, CasoChave{"CHAVE=4", "quatro"},
                                           CasoChave{"Chave=5", ""}, CasoChave{"Chave=", ""},
                                           CasoChave{"", ""}, CasoChave{"Chave=abc", ""}));

TEST(Zivovero, CreatedWithTwoEntriesWhenMissing)
{
    QTemporaryDir dir;
    const TConfigRender r = LerConfigRender(dir.path());
    EXPECT_TRUE(r.GPUCanvas);
    EXPECT_TRUE(r.Direct2D);
    EXPECT_FALSE(r.GlobalUseDXInDX9Mode);
    EXPECT_FALSE(r.GlobalUseDXSoftware);
    EXPECT_EQ(ler(dir.filePath(u"Zivovero.ini"_s)), QByteArray("[CONFIG]\r\nGPUCanvas=1\r\nDirect2D=1\r\n"));
}

TEST(Zivovero, ExistingFileReadWithDefaultsAndNeverRewritten)
{
    QTemporaryDir dir;
    const QByteArray conteudo = "[config]\ngpucanvas=0\nGlobalUseDXSoftware=1\n";
    escrever(dir.filePath(u"Zivovero.ini"_s), conteudo);
    const TConfigRender r = LerConfigRender(dir.path());
    EXPECT_FALSE(r.GPUCanvas);
    EXPECT_TRUE(r.Direct2D);
    EXPECT_FALSE(r.GlobalUseDXInDX9Mode);
    EXPECT_TRUE(r.GlobalUseDXSoftware);
    EXPECT_EQ(ler(dir.filePath(u"Zivovero.ini"_s)), conteudo);
}

TEST(DecryptSTR, KnownPairsAndLengthModulo256)
{
    // Key byte is bits 8..15 of the running key; the key advances with the scrambled byte:
    // 0x41 ^ 0x12 = 'S', then K = (0x1200 + 0x41) * 1 + 0x100 = 0x1341 and 0x42 ^ 0x13 = 'Q'.
    EXPECT_EQ(DecryptSTR("AB", 0x1200, 1, 0x100), u"SQ"_s);
    EXPECT_EQ(DecryptSTR("", 981, 12674, 35891), u""_s);
    EXPECT_EQ(DecryptSTR(QByteArray(256, 'x'), 981, 12674, 35891), u""_s);
    EXPECT_EQ(DecryptSTR(QByteArray(257, 'x'), 0, 0, 0), u"x"_s);
    // The multiplication wraps at 32 bits instead of overflowing.
    EXPECT_EQ(DecryptSTR(QByteArray("\x01\x01", 2), 0x7FFFFF00, 0x7FFFFFFF, 0x7FFFFFFF).size(), 2);
    // Bytes come out as Windows-1252 characters.
    EXPECT_EQ(DecryptSTR(QByteArray("\x80", 1), 0, 0, 0), QString(QChar(0x20AC)));
}

TEST(FormatarSenha, RefusesEmptyFields)
{
    const auto a = TInstalacao::ListaPadraoA(), b = TInstalacao::ListaPadraoB();
    EXPECT_THROW(FormatarSenha("", "x", a, b), std::runtime_error);
    EXPECT_THROW(FormatarSenha("x", "", a, b), std::runtime_error);
    try {
        FormatarSenha("", "x", a, b);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Usuário inválido para formatação da senha");
    }
}

TEST(FormatarSenha, PadsNameAndPasswordAndAddsCodeUnitsOfTheSecondList)
{
    // "AB"/"12": U = "AB12AB12AB", P = "12AB12AB12". First byte: P1 ('1') + P10 ('2').
    const QByteArray r = FormatarSenha("AB", "12", TInstalacao::ListaPadraoA(), TInstalacao::ListaPadraoB());
    ASSERT_EQ(r.size(), 30);
    EXPECT_EQ(static_cast<unsigned char>(r[0]), 0x31 + 0x32);

    // The second list's byte counts by its Windows-1252 code unit: 0x80 is U+20AC.
    TListaPosicoes soP1, soU1;
    soP1.fill({false, 1});
    soU1.fill({true, 1});
    const QByteArray euro = FormatarSenha("\x80", "a", soP1, soU1);
    EXPECT_EQ(static_cast<unsigned char>(euro[0]), (0x61 + 0x20AC) & 0xFF);
}

TEST(Instalacao, DefaultListsFollowTheAlternationRules)
{
    for (const auto& lista : {TInstalacao::ListaPadraoA(), TInstalacao::ListaPadraoB()}) {
        QSet<int> p20, u20, p10, u10;
        for (int i = 0; i < 30; ++i) {
            const bool usuarioEsperado = i < 20 ? (i % 2 == 1) : (i % 2 == 0);
            EXPECT_EQ(lista[i].DoUsuario, usuarioEsperado) << i;
            auto& conj = i < 20 ? (lista[i].DoUsuario ? u20 : p20) : (lista[i].DoUsuario ? u10 : p10);
            conj.insert(lista[i].Posicao);
        }
        EXPECT_EQ(p20.size(), 10);
        EXPECT_EQ(u20.size(), 10);
        EXPECT_EQ(p10, (QSet<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(u10, (QSet<int>{1, 2, 3, 4, 5}));
    }
    EXPECT_NE(TInstalacao::EscreverLista(TInstalacao::ListaPadraoA()),
              TInstalacao::EscreverLista(TInstalacao::ListaPadraoB()));
}

TEST(Cp1252, RoundTripsEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
    EXPECT_EQ(Cp1252::encode(QStringLiteral("ação€中")), QByteArray("a\xE7\xE3o\x80?"));
}
