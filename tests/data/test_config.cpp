// Configuration files, installation settings and the byte routines of the login and ERP location.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <stdexcept>

#include "uCp1252.h"
#include "uDmGLobal.h"
#include "uFuncoes.h"
#include "uIniFile.h"
#include "uZivovero.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// WriteOnly empties an existing file first, so a test can call this again on the same path to
// replace the contents. Text mode is not requested, so "\r\n" and "\n" reach the disk as given. A
// failed ASSERT_TRUE returns from this helper, not from the test that called it. The QFile
// destructor flushes and closes, so the bytes are there when the code under test reads them.
void escrever(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
// A file that can't be opened gives an empty array, the same as an empty file. Comparing the
// result with non-empty contents therefore also proves that the file exists.
QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// Lookup ignores case in section and key. A write keeps the section header as it stands
// ("[PATHS]") but puts the caller's spelling of the key on the line it replaces, so "db" becomes
// "DB".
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

    // Three places a write can land: an existing key is replaced on its own line, a new key goes
    // after the section's last entry and before the blank line that separates it from [Vendas],
    // and a new section is added at the end after a blank line.
    ini.WriteString(u"Paths"_s, u"DB"_s, u"novo.fdb"_s);
    ini.WriteString(u"Paths"_s, u"DB_ZIVOVERO"_s, u"cat.fdb"_s);
    ini.WriteInteger(u"Banco"_s, u"CHAVE"_s, 2);
    EXPECT_EQ(ler(p),
              QByteArray("; arquivo de outro programa\r\n[PATHS]\r\nDB=novo.fdb\r\nOutro=valor\r\n"
                         "DB_ZIVOVERO=cat.fdb\r\n\r\n[Vendas]\r\nLoja=7\r\n\r\n[Banco]\r\nCHAVE=2\r\n"));
    EXPECT_EQ(ini.ReadInteger(u"banco"_s, u"Chave"_s, -1), 2);
}

// Byte 0xE7 followed by 'a' is not valid UTF-8, so decoding the file as UTF-8 and writing it back
// would change the name. The added lines also end in "\n" here, following the file's own line
// ends, where the test above expects "\r\n".
TEST(IniFile, KeepsAnsiTextOfOtherProgramsAsBytes)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"x.ini"_s);
    // The letters 'a' and 'd' are written as \x61 and \x64 because a hex escape in C++ takes as
    // many hex digits as follow: "\xE7ad" would be read as one number too large for a char. The
    // 'o' is no hex digit and ends the last escape.
    escrever(p, "[Empresa]\nNome=Cal\xE7\x61\x64os\n");
    TIniFile ini(p);
    ini.WriteString(u"Banco"_s, u"Chave"_s, u"1"_s);
    EXPECT_EQ(ler(p), QByteArray("[Empresa]\nNome=Cal\xE7\x61\x64os\n\n[Banco]\nChave=1\n"));
}

// One case: the line is put into the file verbatim, and senha is the password expected, with ""
// where none is selected.
struct CasoChave {
    const char* linha;  // the [Banco] section's content
    const char* senha;
};

class SelecaoSenha : public ::testing::TestWithParam<CasoChave> {};

// The two files share the work: Instalacao.ini holds the four passwords, Parametros.ini holds the
// number that picks one. With Chave=2 the result is Senha2, "dois". Constructing TdmGlobal is
// enough to ask for it; no connection is opened.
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

// Besides 1 to 4 in different spellings of the key, the cases cover a number past the range, an
// empty value, a missing line and text that is no number. Those four give an empty password
// instead of falling back to the first one.
INSTANTIATE_TEST_SUITE_P(Chaves, SelecaoSenha,
                         ::testing::Values(CasoChave{"Chave=1", "um"}, CasoChave{"Chave=2", "dois"},
                                           CasoChave{"chave=3", "tres"}, CasoChave{"CHAVE=4", "quatro"},
                                           CasoChave{"Chave=5", ""}, CasoChave{"Chave=", ""},
                                           CasoChave{"", ""}, CasoChave{"Chave=abc", ""}));

// Reading has a side effect: a folder without the file gets one. The two settings that default to
// true are written, and the two that default to false are left out, so a reader must supply their
// defaults itself.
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

// Defaults apply key by key, not to the file as a whole: Direct2D is absent and stays true
// although GPUCanvas is set to 0. The lower-case names and bare "\n" in the sample would change
// under a rewrite, so the byte comparison at the end would show it.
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
    // The length counts modulo 256: 256 bytes count as 0 and give empty text, while 257 count as
    // 1, so a single character comes out.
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
    // EXPECT_THROW checks the type alone, so the call is repeated here to compare the message,
    // accents included.
    try {
        FormatarSenha("", "x", a, b);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Usuário inválido para formatação da senha");
    }
}

// Both fields are repeated until they are 10 characters long, and the two lists then choose, for
// each of the 30 result bytes, which character of which field to add. A list entry holds whether
// it points to the user name, then a position counted from 1.
TEST(FormatarSenha, PadsNameAndPasswordAndAddsCodeUnitsOfTheSecondList)
{
    // "AB"/"12": U = "AB12AB12AB", P = "12AB12AB12". First byte: P1 ('1') + P10 ('2').
    const QByteArray r = FormatarSenha("AB", "12", TInstalacao::ListaPadraoA(), TInstalacao::ListaPadraoB());
    ASSERT_EQ(r.size(), 30);
    EXPECT_EQ(static_cast<unsigned char>(r[0]), 0x31 + 0x32);

    // The second list's byte counts by its Windows-1252 code unit: 0x80 is U+20AC.
    TListaPosicoes soP1, soU1;
    // With these lists the first term comes from password character 1 and the second from name
    // character 1, whatever the byte. 0x61 + 0x20AC is 0x210D, and its low byte 0x0D is stored.
    // Adding the raw byte 0x80 would give 0xE1 instead.
    soP1.fill({false, 1});
    soU1.fill({true, 1});
    const QByteArray euro = FormatarSenha("\x80", "a", soP1, soU1);
    EXPECT_EQ(static_cast<unsigned char>(euro[0]), (0x61 + 0x20AC) & 0xFF);
}

TEST(Instalacao, DefaultListsFollowTheAlternationRules)
{
    for (const auto& lista : {TInstalacao::ListaPadraoA(), TInstalacao::ListaPadraoB()}) {
        // Sets drop duplicates, so a size of 10 after ten insertions proves that no position is
        // used twice within the first 20 entries.
        QSet<int> p20, u20, p10, u10;
        for (int i = 0; i < 30; ++i) {
            // The alternation turns round at index 20. Entries 0, 2, 4 point to the password and
            // 1, 3, 5 to the name, but 20 points to the name and 21 to the password.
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

// A silent update server holds each request for the time-out: a value in the file never makes
// that wait endless, nor too short to reach a server at all.
TEST(Instalacao, TempoLimiteIsKeptWithinOneToThirtySeconds)
{
    QTemporaryDir dir;
    const QString ini = QDir(dir.path()).filePath(u"Instalacao.ini"_s);
    // Positive numbers are pulled to the nearest bound, so 1 becomes 1000 and 30001 becomes 30000.
    // Zero, negative numbers, text and a missing key take the default 4000, not the lower bound. A
    // null valor stands for the missing key.
    const struct {
        const char* valor;
        int esperado;
    } casos[] = {{"2147483647", 30000}, {"30001", 30000}, {"30000", 30000}, {"5000", 5000},
                 {"1000", 1000},        {"1", 1000},      {"0", 4000},      {"-5", 4000},
                 {"-2147483648", 4000}, {"nada", 4000},   {nullptr, 4000}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(missing)");
        escrever(ini, c.valor ? "[Atualizacao]\r\nTempoLimiteMs=" + QByteArray(c.valor) + "\r\n"
                              : QByteArray("[Atualizacao]\r\n"));
        EXPECT_EQ(TInstalacao::Ler(dir.path()).TempoLimiteMs, c.esperado);
    }
}

// Instalacao.ini holds the database passwords: it is owner-only from before its first byte, written
// in one step, and a write that fails leaves nothing others can read.
class InstalacaoGravada : public ::testing::Test {
protected:
    // These settings belong to the whole process, so the old values are kept in the fixture for
    // TearDown. SIGXFSZ has to be ignored because its default action ends the process when a write
    // passes the size limit; ignored, the write fails with an error the code can report.
    void SetUp() override
    {
        FUmask = umask(0);  // whatever the process would let others have
        FSinal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &FLimite), 0);
    }
    // Runs even when a failed ASSERT leaves the test early, so a lowered limit does not reach
    // later tests. The limit goes back before the signal handler: the other way round, a write in
    // between could end the process.
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &FLimite);
        std::signal(SIGXFSZ, FSinal);
        umask(FUmask);
    }
    // The values differ from one another so that swapped fields show up on reading back.
    // TempoLimiteMs lies between 1000 and 30000, as otherwise Ler would return another number than
    // the one written.
    static TInstalacao Exemplo()
    {
        TInstalacao inst;
        inst.Senhas = {u"um"_s, u"dois"_s, u"três"_s, u"quatro"_s};
        inst.StartKey = 11;
        inst.MultKey = 22;
        inst.AddKey = 33;
        inst.ListaA = TInstalacao::ListaPadraoA();
        inst.ListaB = TInstalacao::ListaPadraoB();
        inst.ServidorAtualizacao = u"http://atualizacoes.exemplo"_s;
        inst.TempoLimiteMs = 7000;
        inst.Sha256Atualizacao = QString(64, u'a');
        return inst;
    }
    static constexpr QFileDevice::Permissions Outros =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QTemporaryDir FDir;
    mode_t FUmask = 0;
    void (*FSinal)(int) = nullptr;
    rlimit FLimite{};
};

TEST_F(InstalacaoGravada, OwnerOnlyAndReadBackWhole)
{
    const QString ini = QDir(FDir.path()).filePath(u"Instalacao.ini"_s);
    for (int vez = 0; vez < 2; ++vez) {
        // The second time over an older copy that everyone could read.
        if (vez == 1) {
            // Qt packs permissions as hex digits for owner, user, group and other, with 4 for read
            // and 2 for write. 0x6666 is thus read and write for everybody, and the second Gravar
            // must not inherit it.
            ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::Permissions(0x6666)));
        }
        Exemplo().Gravar(FDir.path());
        EXPECT_FALSE(QFile::permissions(ini) & Outros) << vez;
        const TInstalacao lida = TInstalacao::Ler(FDir.path());
        EXPECT_EQ(lida.Senhas, Exemplo().Senhas);
        EXPECT_EQ(lida.StartKey, 11);
        EXPECT_EQ(lida.MultKey, 22);
        EXPECT_EQ(lida.AddKey, 33);
        EXPECT_EQ(TInstalacao::EscreverLista(lida.ListaB),
                  TInstalacao::EscreverLista(TInstalacao::ListaPadraoB()));
        EXPECT_EQ(lida.ServidorAtualizacao, u"http://atualizacoes.exemplo"_s);
        EXPECT_EQ(lida.TempoLimiteMs, 7000);
        EXPECT_EQ(lida.Sha256Atualizacao, QString(64, u'a'));
    }
    // After two writes the folder holds the one file, so no temporary or backup copy with the
    // passwords stays behind. Hidden entries are listed because such a copy may start with a dot.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Instalacao.ini"_s});
}

TEST_F(InstalacaoGravada, AFailedWriteLeavesNothingOthersCanRead)
{
    // Room for the first lines only, as on a disk that fills up halfway.
    for (const rlim_t limite : {rlim_t(0), rlim_t(40), rlim_t(200)}) {
        SCOPED_TRACE(limite);
        // A new folder per limit, so that what one round leaves cannot affect the check that the
        // final file does not exist.
        QTemporaryDir dir;
        // Lowers the soft limit and keeps the hard one, because a process without privileges could
        // not raise a lowered hard limit again.
        const rlimit r{limite, FLimite.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
        EXPECT_THROW(Exemplo().Gravar(dir.path()), std::runtime_error);
        setrlimit(RLIMIT_FSIZE, &FLimite);
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(f.permissions() & Outros) << f.fileName().toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(u"Instalacao.ini"_s)));
    }
}

// The same for every INI file written: a rewrite that runs out of room keeps the previous file.
TEST_F(InstalacaoGravada, AnIniRewriteThatFailsKeepsThePreviousFile)
{
    const QString caminho = QDir(FDir.path()).filePath(u"Parametros.ini"_s);
    const QByteArray antes = "[Paths]\r\nDB=" + QByteArray(100, 'a') + "\r\n";
    escrever(caminho, antes);
    // The old file is 9 + 3 + 100 + 2 = 114 bytes, so the limit is 134. The new contents need 214
    // and run out of room partway, after the old file's size has been passed. Writing over the old
    // file directly would have destroyed it by then.
    const rlimit r{rlim_t(antes.size() + 20), FLimite.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    TIniFile ini(caminho);
    EXPECT_THROW(ini.WriteString(u"Paths"_s, u"DB"_s, QString(200, u'b')), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &FLimite);
    EXPECT_EQ(ler(caminho), antes);
}

// Covers the bytes to which Windows-1252 assigns no character, which must still decode to
// something that encodes back to the same byte. In the other direction, a character outside the
// code page becomes '?'.
TEST(Cp1252, RoundTripsEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
    EXPECT_EQ(Cp1252::encode(QStringLiteral("ação€中")), QByteArray("a\xE7\xE3o\x80?"));
}

// Parametros.ini there but unreadable (a folder in its place; as root, permissions are no obstacle):
// every connection says that file can't be read, never that no database is configured.
TEST(Parametros, AFileThatCannotBeReadIsNamedAsSuch)
{
    QTemporaryDir dir;
    // Constructing TdmGlobal must still succeed with this folder in place; the error is due when a
    // connection opens.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Parametros.ini"_s));
    TdmGlobal global(dir.path());
    for (TKvConnection* c : {global.sqlConn, global.sqlConnAcesso}) {
        try {
            c->Open();
            // Without this line an Open that succeeds would skip the catch block and let the test
            // pass.
            ADD_FAILURE() << "abriu sem Parametros.ini legível";
        } catch (const TErroBanco& e) {
            EXPECT_TRUE(e.Mensagem().contains(u"Parametros.ini"_s)) << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(u"é uma pasta"_s)) << e.Mensagem().toStdString();
        }
    }
}
