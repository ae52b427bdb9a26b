#include "uInicio.h"

#include "uAplicacao.h"
#include "uAtualizacao.h"
#include "uConfigurarBanco.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEncerramento.h"
#include "uFrmAtualizacao.h"
#include "uImagens.h"
#include "uInicioLogin.h"
#include "uServicos.h"
#include "uZivovero.h"

#include <QIcon>
#include <QLocale>
#include <memory>

int ExecutarGalvora(int argc, char** argv)
{
    // 1. TamanhoImagem and TamanhoThumb are fixed constants of the image rules.
    // 2. The application object.
    TAplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Galvora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Galvora"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own texts (file dialogs, standard buttons, edit menus) in Portuguese too.
    CarregarTraducoesQt();
    const QString pasta = QCoreApplication::applicationDirPath();
    // Nothing before the login calls the Firebird client: a computer without it still shows the
    // login window, which says what is missing when the user tries to enter.
    // Before any connection: the Firebird client would otherwise take SIGINT and SIGTERM.
    Encerramento::Instalar();

    // 3. The catalog data module; nothing opens yet.
    TdmGlobal global(pasta);
    global.ConfigurarBanco = [pasta] {
        TfrmConfigurarBanco dlg(pasta);
        dlg.exec();
    };
    global.FalhaScript = [](int, const QString& mensagem, const QString& detalhe) {
        Mensagens::Erro(detalhe.isEmpty() ? mensagem : mensagem + QStringLiteral("\n\n") + detalhe);
    };

    // 4. Rendering switches. Qt chooses its own rendering back-end on every platform, so the
    // switches are read (and the file created when missing) but change nothing here.
    LerConfigRender(pasta);

    // 5 and 6. Version check and, when a newer version is published, the update hand-over, shown
    // in the update window.
    std::unique_ptr<TfrmAtualizacao> janelaAtualizacao;
    const auto mostrar = [&janelaAtualizacao](Atualizacao::TDownload& download) {
        janelaAtualizacao = std::make_unique<TfrmAtualizacao>();
        janelaAtualizacao->Acompanhar(download);
        janelaAtualizacao->show();
    };
    if (Atualizacao::VerificarEAtualizar(global, mostrar))
        return 0;

    // 7. The ERP data module and the login window, then the message loop.
    TdmExterno externo(&global);
    DefinirModulos(&global, &externo);
    int rc = 0;
    if (IniciarLogin())
        rc = app.exec();
    DefinirModulos(nullptr, nullptr);
    return rc;
}
