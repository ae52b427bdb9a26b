// The login window on a real installation: messages, key handling, the ERP location chosen by
// Enter or F1, and failures while the catalog window is created.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Controles.h"
#include "Ambiente.h"
#include "Fixture.h"
#include "uCp1252.h"
#include "uEsquema.h"
#include "uIniFile.h"
#include "uKvImage.h"
#include "uLogin.h"
#include "uFaixaReferencias.h"
#include "uPrincipal.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The installation is created once per suite and shared by its tests, while the modules and the
// login window are new for each test. Whatever a test writes to the installation is therefore
// still there for the next one, so a test that changes it has to put it back.
class Login : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Instalacao = new TInstalacaoTeste(); }
    static void TearDownTestSuite()
    {
        delete Instalacao;
        Instalacao = nullptr;
    }
    // The modules exist before the window and TearDown destroys them after it, so the window never
    // outlives them. A failed assertion here skips the test body, but TearDown still runs, and
    // resetting an empty pointer does no harm.
    void SetUp() override
    {
        modulos = std::make_unique<TModulos>(Instalacao->Dir());
        login = std::make_unique<TfrmLogin>();
        login->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(login.get()));
        // Cleared last, because the tests count the messages shown and expect exactly one after a
        // failed login.
        Mensagens::LimparMostradas();
    }
    void TearDown() override
    {
        login.reset();
        modulos.reset();
    }
    // Types as a user does: the name, Enter, the password, then the key that starts the login.
    void Digitar(const QString& usuario, const QString& senha, Qt::Key tecla = Qt::Key_Return)
    {
        QTest::keyClicks(Teste::Controle<QLineEdit>(login.get(), "edtUsuario"), usuario);
        QTest::keyClick(Teste::Controle<QLineEdit>(login.get(), "edtUsuario"), Qt::Key_Return);
        QTest::keyClicks(Teste::Controle<QLineEdit>(login.get(), "edtSenha"), senha);
        // The keys go straight to each field, so the password is typed correctly even if Enter in
        // the name did not move the focus. An empty string types nothing and leaves only the
        // Enter.
        QTest::keyClick(Teste::Controle<QLineEdit>(login.get(), "edtSenha"), tecla);
    }
    // Waits until the loading window has filled and shown the catalog window.
    bool EsperarGaleria()
    {
        // No catalog window exists after a refused login, so this answers false at once instead of
        // waiting for the full minute.
        TfrmGaleria* g = login->Galeria();
        if (!g)
            return false;
        // The spy is attached after the login key was handled, so this relies on the signal coming
        // later, from the event loop that wait() runs.
        QSignalSpy carregada(g, &TfrmGaleria::ReferenciasCarregadas);
        return carregada.wait(60000) && g->isVisible();
    }

    static TInstalacaoTeste* Instalacao;
    ServicosDeTeste servicos;
    std::unique_ptr<TModulos> modulos;
    std::unique_ptr<TfrmLogin> login;
};
TInstalacaoTeste* Login::Instalacao = nullptr;

// The strings are UTF-8 and are read with fromUtf8. The first one becomes the suffix of the test
// name, so it must be unique and hold only letters and digits.
struct CasoLogin {
    const char* nome;
    const char* usuario;
    const char* senha;
    const char* mensagem;  // "" = the catalog window opens
};

class LoginCasos : public Login, public ::testing::WithParamInterface<CasoLogin> {};

TEST_P(LoginCasos, MessageOrCatalogWindow)
{
    const CasoLogin c = GetParam();
    Digitar(QString::fromUtf8(c.usuario), QString::fromUtf8(c.senha));
    // An empty message selects the success branch, which returns before the checks for a refused
    // login.
    if (!*c.mensagem) {
        ASSERT_TRUE(EsperarGaleria()) << Mensagens::UltimaMensagem().toStdString();
        EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
        EXPECT_FALSE(login->isVisible());
        EXPECT_EQ(login->Galeria()->Faixa()->RefList().size(), Amostra::NumProdutos);
        EXPECT_EQ(frmGaleria(), login->Galeria());
        return;
    }
    // An assertion rather than an expectation, since the next line reads element 0 and would be
    // out of range on an empty list.
    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Erro);
    EXPECT_EQ(Mensagens::UltimaMensagem(), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(login->Galeria(), nullptr);
    EXPECT_TRUE(login->isVisible());
    // Fields stay as they were.
    EXPECT_EQ(Teste::Controle<QLineEdit>(login.get(), "edtUsuario")->text(),
              QString::fromUtf8(c.usuario).toUpper());
    // The password keeps its case, while the name is compared in capitals: "gerente" typed key by
    // key reads "GERENTE".
    EXPECT_EQ(Teste::Controle<QLineEdit>(login.get(), "edtSenha")->text(), QString::fromUtf8(c.senha));
}

// The wrong password differs from the right one only in its capital G, so this case also fixes
// that passwords are case sensitive.
INSTANTIATE_TEST_SUITE_P(
    Usuarios, LoginCasos,
    ::testing::Values(CasoLogin{"Master", "gerente", "galvora", ""},  // MASTER, no OPCOES row needed
                      CasoLogin{"Permitido", "estudio", "foto2027",
                                ""},  // FOTOGRAFIA holds Galvora1 (substring rule)
                      CasoLogin{"SemPermissao", "vendedor", "vendas",
                                "O usuário não possui permissões para acessar o sistema."},
                      CasoLogin{"MasterSeguidoDeTexto", "supervisor", "chefe",
                                "O usuário não possui permissões para acessar o sistema."},
                      CasoLogin{"UsuarioVazio", "", "galvora", "É necessário informar o usuário"},
                      CasoLogin{"SenhaVazia", "gerente", "", "É necessário informar a senha"},
                      CasoLogin{"SenhaErrada", "gerente", "Galvora", "Usuário ou senha inválidos."}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Login, UserNameKeysAreCapitalisedAndLimited)
{
    // Key and text are sent separately so that accented letters arrive too: 'a' goes as key 65
    // with the text "a", and 'ç' (231) as an unknown key with its text. Of the 14 characters sent,
    // the first 10 are kept.
    for (QChar ch : u"açãoabcdefghij"_s) {
        const Qt::Key k = ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, Teste::Controle<QLineEdit>(login.get(), "edtUsuario"), k,
                            QString(ch), Qt::NoModifier);
    }
    // a-z become capitals; accented letters stay as typed; at most 10 characters.
    EXPECT_EQ(Teste::Controle<QLineEdit>(login.get(), "edtUsuario")->text(), u"AçãOABCDEF"_s);
    QTest::keyClicks(Teste::Controle<QLineEdit>(login.get(), "edtSenha"), u"abcdefghijkl"_s);
    EXPECT_EQ(Teste::Controle<QLineEdit>(login.get(), "edtSenha")->text(), u"abcdefghij"_s);
    EXPECT_EQ(Teste::Controle<QLineEdit>(login.get(), "edtSenha")->echoMode(), QLineEdit::Password);
}

TEST_F(Login, PastedLowerCaseNameIsNotCapitalised)
{
    // insert() changes the text without any key event, so the capitalising is bypassed. The name
    // and password that work when typed are then refused, which shows that the name is matched by
    // case.
    Teste::Controle<QLineEdit>(login.get(), "edtUsuario")->insert(u"gerente"_s);
    QTest::keyClicks(Teste::Controle<QLineEdit>(login.get(), "edtSenha"), u"galvora"_s);
    EXPECT_FALSE(login->Login(true));
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Usuário ou senha inválidos."_s);
}

TEST_F(Login, EnterInUserNameMovesToPasswordAndF1ThereDoesNothing)
{
    // hasFocus() is true only in the active window, so without this the last check could fail
    // although the focus moved.
    login->activateWindow();
    Teste::Controle<QLineEdit>(login.get(), "edtUsuario")->setFocus();
    QTest::keyClicks(Teste::Controle<QLineEdit>(login.get(), "edtUsuario"), u"gerente"_s);
    // The password is still empty here, so a login started by this key would show a message.
    QTest::keyClick(Teste::Controle<QLineEdit>(login.get(), "edtUsuario"), Qt::Key_F1);
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
    EXPECT_EQ(login->Galeria(), nullptr);
    QTest::keyClick(Teste::Controle<QLineEdit>(login.get(), "edtUsuario"), Qt::Key_Return);
    EXPECT_TRUE(Teste::Controle<QLineEdit>(login.get(), "edtSenha")->hasFocus());
}

TEST_F(Login, CloseGlyphClosesTheWindow)
{
    QTest::mouseClick(Teste::Controle<TKvImage>(login.get(), "btnClose"), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(login->isVisible());
}

// A catalog connection that cannot open: the driver's message, and the window stays usable.
struct CasoConexao {
    const char* nome;
    const char* local;  // relative to the installation folder, or a full server string
};

class LoginConexao : public Login, public ::testing::WithParamInterface<CasoConexao> {};

TEST_P(LoginConexao, DriverMessageThenAnotherTry)
{
    TIniFile ini(Instalacao->Local("Parametros.ini"));
    const QString original = ini.ReadString(u"Paths"_s, u"DB_ZIVOVERO"_s, QString());
    QString local = QString::fromUtf8(GetParam().local);
    // A colon marks a full server string, used as it is; "nao-existe.fdb" has none and becomes a
    // path in the installation folder.
    if (!local.contains(u':'))
        local = Instalacao->Local(GetParam().local);
    ini.WriteString(u"Paths"_s, u"DB_ZIVOVERO"_s, local);
    Digitar(u"gerente"_s, u"galvora"_s);
    // Restored before the first assertion, because a failed one leaves the test early and the
    // shared installation would keep the bad location. The second try depends on it too: the same
    // modules must read the location again at each login.
    ini.WriteString(u"Paths"_s, u"DB_ZIVOVERO"_s, original);

    ASSERT_EQ(Mensagens::Mostradas().size(), 1);
    const QString msg = Mensagens::UltimaMensagem();
    EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Erro);
    EXPECT_FALSE(msg.trimmed().isEmpty());
    // The driver's wording is not fixed, so the test only requires some text that does not begin
    // like one of the login's own messages.
    EXPECT_FALSE(msg.startsWith(u"Usuário"_s) || msg.startsWith(u"É necessário"_s) ||
                 msg.startsWith(u"O usuário"_s))
        << msg.toStdString();
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->Galeria(), nullptr);
    EXPECT_EQ(frmGaleria(), nullptr);

    Mensagens::LimparMostradas();
    // Both fields still hold what was typed, so one Enter in the password repeats the whole login.
    QTest::keyClick(Teste::Controle<QLineEdit>(login.get(), "edtSenha"), Qt::Key_Return);
    ASSERT_TRUE(EsperarGaleria()) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_FALSE(login->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Falhas, LoginConexao,
                         ::testing::Values(CasoConexao{"ArquivoAusente", "nao-existe.fdb"},
                                           CasoConexao{"ServidorParado",
                                                       "127.0.0.1/1:/tmp/galvora-nenhum.fdb"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Enter takes the ERP location from Parametros.ini, F1 the one stored in BD_PRINCIPAL.
class LoginLocalErp : public ::testing::TestWithParam<bool> {};

TEST_P(LoginLocalErp, KeyDecidesWhichErpOpens)
{
    const bool enter = GetParam();
    // This test has an installation of its own, since it stores a location in BD_PRINCIPAL that
    // would otherwise stay for other tests.
    TInstalacaoTeste inst(false);
    const QString outro = inst.Local("erp2.fdb");
    // A second, real ERP database, so that either key can log in and only the opened path tells
    // them apart.
    Esquema::CriarBanco(outro, QString(), Esquema::ErpBase());
    inst.Executar("ACESSO", u"INSERT INTO BD_PRINCIPAL (SENHA) VALUES (:P0)"_s,
                  {Teste::EmbaralharLocal(inst.Dir(), outro)});

    // Locals are destroyed in reverse order: the window first, then the modules, the services and
    // finally the installation they use.
    ServicosDeTeste servicos;
    TModulos m(inst.Dir());
    TfrmLogin login;
    login.show();
    QTest::keyClicks(Teste::Controle<QLineEdit>(&login, "edtUsuario"), u"gerente"_s);
    QTest::keyClicks(Teste::Controle<QLineEdit>(&login, "edtSenha"), u"galvora"_s);
    QTest::keyClick(Teste::Controle<QLineEdit>(&login, "edtSenha"), enter ? Qt::Key_Return : Qt::Key_F1);
    // Must hold before the spy is built on this pointer.
    ASSERT_NE(login.Galeria(), nullptr) << Mensagens::UltimaMensagem().toStdString();
    QSignalSpy carregada(login.Galeria(), &TfrmGaleria::ReferenciasCarregadas);
    ASSERT_TRUE(carregada.wait(60000));
    EXPECT_EQ(m.Global.EnterModo, enter);
    // With Enter the open database is erp.fdb, with F1 it is erp2.fdb.
    EXPECT_EQ(m.Externo.sqlConn->DatabaseName, enter ? inst.Local("erp.fdb") : outro);
}

INSTANTIATE_TEST_SUITE_P(Teclas, LoginLocalErp, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "Enter" : "F1"); });
}
