// The boxes page while another client works on the same ERP database through the test server:
// the other side removes a box or a grid row, changes a quantity or a description, or holds a row
// locked, and then this window types a quantity, edits the description, adds or removes a grid or
// removes the box. Afterwards the ERP holds no grid row without its box and nothing typed on
// either side was dropped without the user being told; the window shows what is stored.
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QUuid>
#include <future>
#include <thread>

#include "Fixture.h"
#include "Galeria.h"
#include "OutroCliente.h"
#include "uCaixa.h"
#include "uKvButton.h"
#include "uPaginaCaixas.h"
#include "uTabButton.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the other client does before this window acts.
enum class Outro { RemoveCaixa, RemoveGrade, MudaQuantidade, MudaDescricao, SeguraCaixa, SeguraNumero };
// What this window's user does then.
enum class Acao { Quantidade, Descricao, Tipo, AdicionarGrade, RemoverGrade, RemoverCaixa };

class CaixasConcorrencia : public Galeria {
protected:
    void SetUp() override
    {
        if (!Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        // As Galeria, with the ERP database reached through the test server, so that other
        // clients share it as they would in a studio.
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(u"config"_s)));
        QFile dirs(tmp.filePath(u"config/user-dirs.dirs"_s));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + Documentos().toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", tmp.filePath(u"config"_s).toUtf8());
        instalacao = std::make_unique<TInstalacaoTeste>();
        {
            TIniFile parametros(QDir(instalacao->Dir()).filePath(u"Parametros.ini"_s));
            erp = Teste::PrefixoServidor() + parametros.ReadString(u"Paths"_s, u"DB"_s, QString());
            parametros.WriteString(u"Paths"_s, u"DB"_s, erp);
            parametros.WriteInteger(u"Banco"_s, u"Chave"_s, 1);
            TIniFile inst(QDir(instalacao->Dir()).filePath(u"Instalacao.ini"_s));
            inst.WriteString(u"Banco"_s, u"Senha1"_s, Teste::SenhaServidor());
        }
        outro = Teste::Conectar(erp, Teste::SenhaServidor());
        for (const char* sql : {
                 "INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES ('22','T1','33 34 35 36 37')",
                 "UPDATE PRODUTO SET TAMANHO_PR='T1', TAM_INI_PR='34', TAM_FIM_PR='36'",
                 "ALTER SEQUENCE COD_PADRONIZ_GRADE RESTART WITH 100",
             })
            outro->ExecutarTexto(QString::fromUtf8(sql));
        Semear();

        modulos = std::make_unique<TModulos>(instalacao->Dir());
        janela = std::make_unique<TfrmGaleria>(&modulos->Global, &modulos->Externo);
        janela->resize(1600, 1000);
        janela->CarregarReferencias();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!janela->Faixa()->BuscandoMiniaturas(), 60000);
        ASSERT_TRUE(modulos->Externo.sqlConn->DatabaseName.startsWith(Teste::PrefixoServidor()));
        pagina = Parte<TPaginaCaixas>();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->SelecionarPagina(Teste::Controle<TTabButton>(&*janela, u"btPagina%1"_s.arg(2)));
        ASSERT_EQ(C<QStackedWidget>("paginas")->currentWidget(), C<QWidget>("pgCaixas"));
        TKvConnection::setEsperaBloqueio(700);
    }
    void TearDown() override
    {
        TKvConnection::setEsperaBloqueio(0);
        Galeria::TearDown();
        outro.reset();
    }

    // P01's box 1 ("PROPRIA") with grid rows 1 (34=6, 35=0, 36=0) and 3 (34=2), and box 2 of its group.
    void Semear()
    {
        for (const char* sql : {
                 "DELETE FROM PADRONIZ_GRADE_NUMERO",
                 "DELETE FROM PADRONIZ_GRADE",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                 "(1,'P01','PROPRIA','P')",
                 "INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES (2,'P02','DO "
                 "GRUPO','G')",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'34',6)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'35',0)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,1,'36',0)",
                 "INSERT INTO PADRONIZ_GRADE_NUMERO VALUES (1,3,'34',2)",
             })
            outro->ExecutarTexto(QString::fromUtf8(sql));
    }
    // The page shows P01 with box 1 selected, as read now.
    void Mostrar()
    {
        janela->Faixa()->SelecionarReferencia(Ref(u"P01"_s));
        QCoreApplication::processEvents();
        ASSERT_NE(Caixa(1), nullptr);
        Clicar(Caixa(1));
        ASSERT_EQ(pagina->SelectedBox(), Caixa(1));
        ASSERT_EQ(pagina->Grades().size(), 2);
    }

    TCaixa* Caixa(int codigo) const { return pagina->findChild<TCaixa*>(u"caixa%1"_s.arg(codigo)); }
    TGradeLayout* Grade(int ordem) const
    {
        for (TGradeLayout* g : pagina->Grades())
            if (g->Ordem() == ordem)
                return g;
        return nullptr;
    }
    QVariant Erp(const QString& sql) { return Teste::Valor(*outro, sql); }
    int Contar(const QString& sql) { return Erp(sql).toInt(); }
    // Grid rows whose box is gone.
    int Orfas()
    {
        return Contar(u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO N WHERE NOT EXISTS (SELECT 1 FROM "
                      "PADRONIZ_GRADE G WHERE G.COD_PG = N.GRADE_GN)"_s);
    }
    QVariant Quantidade34()
    {
        return Erp(
            u"SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1 AND ORDEM_GN=1 AND NUMERO_GN='34'"_s);
    }
    QString Descricao()
    {
        return Erp(u"SELECT DESCRICAO_PG FROM PADRONIZ_GRADE WHERE COD_PG=1"_s).toString();
    }

    void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    void Digitar(TGradeCol* c, const char* texto)
    {
        c->setFocus();
        TQuantidadeEdit* e = Teste::Controle<TQuantidadeEdit>(c, "FEdit");
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(texto));
    }
    void Fazer(Outro o, Teste::TOutroCliente& segurador)
    {
        switch (o) {
        case Outro::RemoveCaixa:
            outro->ExecutarTexto(u"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1"_s);
            outro->ExecutarTexto(u"DELETE FROM PADRONIZ_GRADE WHERE COD_PG=1"_s);
            break;
        case Outro::RemoveGrade:
            outro->ExecutarTexto(u"DELETE FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1 AND ORDEM_GN=1"_s);
            break;
        case Outro::MudaQuantidade:
            outro->ExecutarTexto(
                u"UPDATE PADRONIZ_GRADE_NUMERO SET QUANTIDADE_GN=9 WHERE GRADE_GN=1 AND ORDEM_GN=1 AND NUMERO_GN='34'"_s);
            break;
        case Outro::MudaDescricao:
            outro->ExecutarTexto(u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG='DE B' WHERE COD_PG=1"_s);
            break;
        case Outro::SeguraCaixa:
            segurador.Segurar(u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG='DE B' WHERE COD_PG=1"_s);
            break;
        case Outro::SeguraNumero:
            segurador.Segurar(
                u"UPDATE PADRONIZ_GRADE_NUMERO SET QUANTIDADE_GN=9 WHERE GRADE_GN=1 AND ORDEM_GN=1 AND NUMERO_GN='34'"_s);
            break;
        }
    }
    void Fazer(Acao a)
    {
        switch (a) {
        case Acao::Quantidade:
            // Two keystrokes: each one is a write.
            Digitar(Grade(1)->ColList()[0], "12");
            break;
        case Acao::Descricao: {
            QLineEdit* e = C<QLineEdit>("edtCaixaDescricao");
            e->setFocus();
            e->end(false);
            QTest::keyClicks(e, u"x"_s);
            break;
        }
        case Acao::Tipo:
            C<QComboBox>("cbTipoCaixa")->setCurrentIndex(2);
            break;
        case Acao::AdicionarGrade:
            Clicar(C<TKvButton>("btAdicionarGrade"));
            break;
        case Acao::RemoverGrade:
            Grade(1)->setFocus();
            Mensagens::ResponderProxima(true);
            Clicar(C<TKvButton>("btExcluirGrade"));
            break;
        case Acao::RemoverCaixa:
            Mensagens::ResponderProxima(true);
            Clicar(C<TKvButton>("btCaixaRemover"));
            break;
        }
    }
    // The messages shown but the confirmations the actions ask before they write.
    QList<Mensagens::Mostrada> Contadas() const
    {
        QList<Mensagens::Mostrada> r;
        for (const auto& m : Mensagens::Mostradas())
            if (!m.texto.startsWith(u"Deseja excluir"_s))
                r << m;
        return r;
    }

    QString erp;
    std::unique_ptr<TKvConnection> outro;
    TPaginaCaixas* pagina = nullptr;
};

const QString Bloqueado = u"O registro está sendo alterado por outro usuário"_s;
const QString CaixaRemovida = u"Esta caixa foi removida por outro usuário."_s;
const QString GradeRemovida = u"Esta grade foi removida por outro usuário."_s;

TEST_F(CaixasConcorrencia, WritesTellWhatAnotherUserDidAndLeaveNoOrphanOrSilentLoss)
{
    const struct {
        const char* nome;
        Outro outro;
        Acao acao;
        QString mensagem;  // the one message (an error), from its start
        // Afterwards in the ERP (-1 / nullptr: not checked)...
        bool caixa;
        int linhas;  // grid rows of box 1
        int quantidade34;
        const char* descricao;
        // ... and in the window, once it read the boxes again.
        int grades;      // grid rows shown for box 1 (-1: box 1 not listed)
        int mostrada34;  // quantity of 34 shown in grid row 1
    } casos[] = {
        {"removed box, quantity", Outro::RemoveCaixa, Acao::Quantidade, CaixaRemovida, false, 0, -1, nullptr,
         -1, -1},
        {"removed box, description", Outro::RemoveCaixa, Acao::Descricao, CaixaRemovida, false, 0, -1,
         nullptr, -1, -1},
        {"removed box, kind", Outro::RemoveCaixa, Acao::Tipo, CaixaRemovida, false, 0, -1, nullptr, -1, -1},
        {"removed box, new grid", Outro::RemoveCaixa, Acao::AdicionarGrade, CaixaRemovida, false, 0, -1,
         nullptr, -1, -1},
        {"removed box, grid removed", Outro::RemoveCaixa, Acao::RemoverGrade, CaixaRemovida, false, 0, -1,
         nullptr, -1, -1},
        {"removed box, box removed", Outro::RemoveCaixa, Acao::RemoverCaixa, CaixaRemovida, false, 0, -1,
         nullptr, -1, -1},
        {"removed grid, quantity", Outro::RemoveGrade, Acao::Quantidade, GradeRemovida, true, 1, -1,
         "PROPRIA", 1, -1},
        {"removed grid, grid removed", Outro::RemoveGrade, Acao::RemoverGrade, GradeRemovida, true, 1, -1,
         "PROPRIA", 1, -1},
        // Adding is not editing what the window shows: the new grid comes after the highest stored.
        {"removed grid, new grid", Outro::RemoveGrade, Acao::AdicionarGrade, QString(), true, 4, -1,
         "PROPRIA", 3, -1},
        {"locked box, quantity", Outro::SeguraCaixa, Acao::Quantidade, Bloqueado, true, 4, 6, "PROPRIA", 2,
         6},
        {"locked box, description", Outro::SeguraCaixa, Acao::Descricao, Bloqueado, true, 4, 6, "PROPRIA", 2,
         6},
        {"locked box, kind", Outro::SeguraCaixa, Acao::Tipo, Bloqueado, true, 4, 6, "PROPRIA", 2, 6},
        {"locked box, new grid", Outro::SeguraCaixa, Acao::AdicionarGrade, Bloqueado, true, 4, 6, "PROPRIA",
         2, 6},
        {"locked box, grid removed", Outro::SeguraCaixa, Acao::RemoverGrade, Bloqueado, true, 4, 6, "PROPRIA",
         2, 6},
        {"locked box, box removed", Outro::SeguraCaixa, Acao::RemoverCaixa, Bloqueado, true, 4, 6, "PROPRIA",
         2, 6},
        {"locked size, quantity", Outro::SeguraNumero, Acao::Quantidade, Bloqueado, true, 4, 6, "PROPRIA", 2,
         6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Semear();
        ASSERT_NO_FATAL_FAILURE(Mostrar());
        Mensagens::LimparMostradas();
        {
            Teste::TOutroCliente segurador(erp, Teste::SenhaServidor());
            Fazer(c.outro, segurador);
            Fazer(c.acao);
            // The other side's transaction ends before the checks read.
            segurador.Soltar();
        }
        QCoreApplication::processEvents();

        const auto mostradas = Contadas();
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(mostradas.isEmpty());
        } else {
            // One message, however many keystrokes met the same fault.
            ASSERT_EQ(mostradas.size(), 1);
            EXPECT_EQ(mostradas[0].tipo, Mensagens::Tipo::Erro);
            EXPECT_TRUE(mostradas[0].texto.startsWith(c.mensagem)) << mostradas[0].texto.toStdString();
        }
        EXPECT_EQ(Orfas(), 0);
        EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM PADRONIZ_GRADE WHERE COD_PG=1"_s), c.caixa ? 1 : 0);
        EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1"_s), c.linhas);
        if (c.quantidade34 >= 0) {
            EXPECT_EQ(Quantidade34().toInt(), c.quantidade34);
        }
        if (c.descricao) {
            EXPECT_EQ(Descricao(), QString::fromUtf8(c.descricao));
        }

        // The window shows what is stored, and still works.
        if (c.grades < 0) {
            EXPECT_EQ(Caixa(1), nullptr);
            EXPECT_EQ(pagina->SelectedBox(), Caixa(2));
            continue;
        }
        ASSERT_NE(Caixa(1), nullptr);
        EXPECT_EQ(pagina->SelectedBox(), Caixa(1));
        EXPECT_EQ(C<QLineEdit>("edtCaixaDescricao")->text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(Caixa(1)->Text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(Erp(u"SELECT TIPO_PG FROM PADRONIZ_GRADE WHERE COD_PG=1"_s).toString(), u"P"_s);
        EXPECT_EQ(C<QComboBox>("cbTipoCaixa")->currentText(), u"Produto"_s);
        EXPECT_EQ(pagina->Grades().size(), c.grades);
        if (c.mostrada34 >= 0) {
            ASSERT_NE(Grade(1), nullptr);
            EXPECT_EQ(int(Grade(1)->ColList()[0]->Quantidade()), c.mostrada34);
        }
        Mensagens::LimparMostradas();
        Digitar(pagina->Grades().last()->ColList()[1], "5");
        EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
        EXPECT_EQ(Erp(u"SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1 AND ORDEM_GN=%1 AND "
                      "NUMERO_GN='35'"_s.arg(pagina->Grades().last()->Ordem()))
                      .toInt(),
                  5);
    }
}

TEST_F(CaixasConcorrencia, AValueAnotherUserChangedIsKeptOrShownAsTheUserChooses)
{
    const QString pergunta = u"Deseja manter a sua alteração?"_s;
    const struct {
        const char* nome;
        Outro outro;
        Acao acao;
        bool manter;  // the answer: keep this window's value
        const char* mensagem;
        int quantidade34;  // in the ERP and shown afterwards
        const char* descricao;
    } casos[] = {
        {"quantity, kept", Outro::MudaQuantidade, Acao::Quantidade, true,
         "Esta grade foi alterada por outro usuário.", 12, "PROPRIA"},
        {"quantity, theirs", Outro::MudaQuantidade, Acao::Quantidade, false,
         "Esta grade foi alterada por outro usuário.", 9, "PROPRIA"},
        {"description, kept", Outro::MudaDescricao, Acao::Descricao, true,
         "Esta caixa foi alterada por outro usuário.", 6, "PROPRIAX"},
        {"description, theirs", Outro::MudaDescricao, Acao::Descricao, false,
         "Esta caixa foi alterada por outro usuário.", 6, "DE B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Semear();
        ASSERT_NO_FATAL_FAILURE(Mostrar());
        Mensagens::LimparMostradas();
        Teste::TOutroCliente nenhum(erp, Teste::SenhaServidor());
        Fazer(c.outro, nenhum);
        Mensagens::ResponderProxima(c.manter);
        Fazer(c.acao);
        QCoreApplication::processEvents();

        // One question, however many keystrokes followed.
        ASSERT_EQ(Mensagens::Mostradas().size(), 1);
        EXPECT_EQ(Mensagens::Mostradas()[0].tipo, Mensagens::Tipo::Pergunta);
        EXPECT_TRUE(Mensagens::Mostradas()[0].texto.startsWith(QString::fromUtf8(c.mensagem)));
        EXPECT_TRUE(Mensagens::Mostradas()[0].texto.contains(pergunta));
        EXPECT_EQ(Quantidade34().toInt(), c.quantidade34);
        EXPECT_EQ(Descricao(), QString::fromUtf8(c.descricao));
        ASSERT_NE(Caixa(1), nullptr);
        EXPECT_EQ(int(Grade(1)->ColList()[0]->Quantidade()), c.quantidade34);
        EXPECT_EQ(C<QLineEdit>("edtCaixaDescricao")->text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(Caixa(1)->Text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(Orfas(), 0);

        // What the window shows now is what it read: the next edit is stored without a question.
        Mensagens::LimparMostradas();
        Fazer(c.acao);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
        if (c.acao == Acao::Quantidade) {
            EXPECT_EQ(Quantidade34().toInt(), 12);
        } else {
            EXPECT_EQ(Descricao(), QString::fromUtf8(c.descricao) + u"X"_s);
        }
    }
}

TEST_F(CaixasConcorrencia, TwoWindowsOnOneBoxKeepEachOthersEdits)
{
    // A second program on the same ERP edits through its own data module: the kind, then a quantity
    // of another size. Each of this window's writes then sees what changed.
    TdmGlobal global(instalacao->Dir());
    TdmExterno b(&global);
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    b.AtualizarCaixaNumero(1, 1, u"35"_s, 4, 0);
    Mensagens::LimparMostradas();
    // A different size of the same grid row: nothing of B's is touched, no question.
    Digitar(Grade(1)->ColList()[0], "7");
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty());
    EXPECT_EQ(Quantidade34().toInt(), 7);
    EXPECT_EQ(Erp(u"SELECT QUANTIDADE_GN FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1 AND ORDEM_GN=1 AND "
                  "NUMERO_GN='35'"_s)
                  .toInt(),
              4);

    // B changes the kind; this window's kind change meets it and, answered No, shows B's.
    TCaixaInfo lida;
    lida.Descricao = u"PROPRIA"_s;
    lida.Exibir = u"P"_s;
    b.AtualizarCaixa(1, u"PROPRIA"_s, u"L"_s, &lida);
    Mensagens::ResponderProxima(false);
    C<QComboBox>("cbTipoCaixa")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mensagens::UltimaMensagem().section(u'\n', 0, 0),
              u"Esta caixa foi alterada por outro usuário."_s);
    EXPECT_EQ(Erp(u"SELECT TIPO_PG FROM PADRONIZ_GRADE WHERE COD_PG=1"_s).toString(), u"L"_s);
    EXPECT_EQ(C<QComboBox>("cbTipoCaixa")->currentText(), u"Linha"_s);
    // B's own stale write now meets this window's: kind Alterado, nothing stored.
    try {
        b.AtualizarCaixa(1, u"DE B"_s, u"P"_s, &lida);
        ADD_FAILURE() << "a gravação de B não viu a alteração";
    } catch (const TErroBanco& e) {
        EXPECT_EQ(e.Tipo(), TTipoErroBanco::Alterado);
    }
    EXPECT_EQ(Descricao(), u"PROPRIA"_s);

    // B removes the box; its grid rows cannot come back through B's stale writes either.
    b.ExcluirCaixa(1);
    for (const auto& escrita : std::initializer_list<std::function<void()>>{
             [&] { b.AtualizarCaixaNumero(1, 1, u"34"_s, 3, 7); },
             [&] { b.AtualizarCaixaNumero(1, 1, u"34"_s, 3); },
             [&] { b.InserirCaixaGrade(1, b.GradePadronizacao(u"P01"_s, QString())); },
             [&] { b.ExcluirGaixaGrade(1, 3); },
             [&] { b.ExcluirCaixa(1); },
             [&] { b.AtualizarCaixa(1, u"X"_s, u"P"_s); },
         }) {
        try {
            escrita();
            ADD_FAILURE() << "gravou numa caixa removida";
        } catch (const TErroBanco& e) {
            EXPECT_EQ(e.Tipo(), TTipoErroBanco::Removido);
            EXPECT_EQ(e.Mensagem(), CaixaRemovida);
        }
    }
    EXPECT_EQ(Orfas(), 0);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM PADRONIZ_GRADE_NUMERO WHERE GRADE_GN=1"_s), 0);
}

TEST_F(CaixasConcorrencia, AWriteThatWaitedForAnotherUsersShortOneGoesThroughAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    // The other user's write ends (stored) while this window's waits for the box.
    TKvConnection::setEsperaBloqueio(10000);
    std::promise<void> segurando;
    std::thread b([&segurando, local = erp, senha = Teste::SenhaServidor()] {
        Teste::TOutroCliente s(local, senha);
        s.Segurar(u"UPDATE PADRONIZ_GRADE SET DESCRICAO_PG='DE B' WHERE COD_PG=1"_s);
        segurando.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        s.Soltar(true);
    });
    segurando.get_future().wait();
    Mensagens::LimparMostradas();
    Digitar(Grade(1)->ColList()[0], "7");
    b.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Quantidade34().toInt(), 7);
    EXPECT_EQ(Descricao(), u"DE B"_s);
    EXPECT_EQ(int(Grade(1)->ColList()[0]->Quantidade()), 7);
}

}  // namespace
