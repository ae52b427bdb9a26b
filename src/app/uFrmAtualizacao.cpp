#include "uFrmAtualizacao.h"

#include "uAtualizacao.h"
#include "uKvImage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QScreen>
#include <QUrl>
#include <limits>

namespace {
constexpr qint64 BufferLeitura = 1 << 20;
// A published digest is one line; anything longer is not one.
constexpr qint64 LimiteResumo = 4096;

QString Tamanho(qint64 bytes) { return QLocale().toString(bytes); }
}

TfrmAtualizacao::TfrmAtualizacao(const QString& pasta, const TInstalacao& instalacao, bool baixarAoMostrar,
                                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FPasta(pasta), FInstalacao(instalacao), FBaixarAoMostrar(baixarAoMostrar)
{
    setObjectName(QStringLiteral("frmAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização"));
    resize(363, 114);

    background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(rect());
    background->setAutoFillBackground(true);
    QPalette fundo = background->palette();
    fundo.setColor(QPalette::Window, QColor(0xFF, 0xF5, 0xEE));  // seashell
    background->setPalette(fundo);

    KvImage1 = new TKvImage(background);
    KvImage1->setObjectName(QStringLiteral("KvImage1"));
    KvImage1->setGeometry(16, 7, 89, 81);
    KvImage1->setAlignment(TKvImageAlignment::iaCenter);
    KvImage1->LoadFromResorce(QStringLiteral("atualizacao"));

    Label2 = new QLabel(QStringLiteral("Baixando as atualizações"), background);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(116, 15, 235, 17);
    QFont negrito = Label2->font();
    negrito.setBold(true);
    Label2->setFont(negrito);

    Label1 = new QLabel(QStringLiteral("Foi encontrada uma atualização. O sistema será atualizado "
                                       "automaticamente, aguarde."),
                        background);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(116, 31, 235, 57);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    progresso = new QProgressBar(background);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setGeometry(16, 87, 332, 20);
    progresso->setOrientation(Qt::Horizontal);
    progresso->setTextVisible(false);
    progresso->setRange(0, 100);
    progresso->setValue(0);

    Conexao = new QNetworkAccessManager(this);
    Conexao->setObjectName(QStringLiteral("Conexao"));

    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        QRect area = rect();
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
    FormCreate();
}

TfrmAtualizacao::~TfrmAtualizacao()
{
    if (FResposta) {
        FResposta->disconnect(this);
        FResposta->abort();
        FResposta->deleteLater();
    }
}

void TfrmAtualizacao::FormCreate() { FDestino = QDir(FPasta).filePath(Atualizacao::NomeAtualizacao()); }

void TfrmAtualizacao::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    background->setGeometry(rect());
    // The native window appears only after this handler; the download starts right after.
    if (FBaixarAoMostrar && !FIniciado) {
        FIniciado = true;
        QMetaObject::invokeMethod(this, &TfrmAtualizacao::FormShow, Qt::QueuedConnection);
    }
}

void TfrmAtualizacao::closeEvent(QCloseEvent* event)
{
    // Only the window itself closes it, when the transfer has ended.
    if (FPodeFechar)
        event->accept();
    else
        event->ignore();
}

void TfrmAtualizacao::FormShow() { Atualizar(); }

void TfrmAtualizacao::Atualizar()
{
    const QUrl url(Atualizacao::EnderecoDownload(FInstalacao));
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Falhar(QStringLiteral("O endereço de download das atualizações não é válido."));
        return;
    }
    // A new file each time: whatever stands at the name (an older download, a symbolic link) is
    // removed first, and the file is created exclusively, for its owner only.
    const QFileInfo antigo(FDestino);
    if ((antigo.exists() || antigo.isSymLink()) && !QFile::remove(FDestino)) {
        Falhar(QStringLiteral("Não foi possível substituir o arquivo \"%1\".")
                   .arg(QDir::toNativeSeparators(FDestino)));
        return;
    }
    FArquivo.setFileName(FDestino);
    if (!FArquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        FCriado = false;
        Falhar(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                   .arg(QDir::toNativeSeparators(FDestino), FArquivo.errorString()));
        return;
    }
    FCriado = true;
    FResumo.reset();
    FGravados = 0;
    FAnunciados = -1;

    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(FInstalacao.TempoLimiteMs);
    // Bytes on the wire are the bytes of the file: no transparent decompression.
    pedido.setRawHeader("Accept-Encoding", "identity");
    FResposta = Conexao->get(pedido);
    FResposta->setReadBufferSize(BufferLeitura);
    connect(FResposta, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant tamanho = FResposta->header(QNetworkRequest::ContentLengthHeader);
        ConexaoWorkBegin(tamanho.isValid() ? tamanho.toLongLong() : -1);
    });
    connect(FResposta, &QNetworkReply::readyRead, this, &TfrmAtualizacao::Receber);
    connect(FResposta, &QNetworkReply::downloadProgress, this,
            [this](qint64 recebidos, qint64) { ConexaoWork(recebidos); });
    connect(FResposta, &QNetworkReply::finished, this, &TfrmAtualizacao::ConexaoWorkEnd);
}

void TfrmAtualizacao::Receber()
{
    while (FResposta && FResposta->bytesAvailable() > 0) {
        const QByteArray bloco = FResposta->read(BufferLeitura);
        if (bloco.isEmpty())
            break;
        if (!FErroGravacao.isEmpty())
            continue;
        if (FArquivo.write(bloco) != bloco.size()) {
            FErroGravacao = FArquivo.errorString();
            FResposta->abort();
            return;
        }
        FResumo.addData(bloco);
        FGravados += bloco.size();
    }
}

void TfrmAtualizacao::ConexaoWorkBegin(qint64 total)
{
    // Redirections announce their own sizes; the last headers are the file's.
    FAnunciados = total;
    FEscala = total > std::numeric_limits<int>::max() ? 1024 : 1;
    progresso->setRange(0, total > 0 ? int(total / FEscala) : 0);
    progresso->setValue(0);
}

void TfrmAtualizacao::ConexaoWork(qint64 recebidos)
{
    if (progresso->maximum() > 0)
        progresso->setValue(int(std::min<qint64>(recebidos / FEscala, progresso->maximum())));
}

void TfrmAtualizacao::ConexaoWorkEnd()
{
    Receber();
    QNetworkReply* resposta = FResposta;
    FResposta = nullptr;
    resposta->deleteLater();
    const bool fechou = FArquivo.flush() && FArquivo.error() == QFileDevice::NoError;
    FArquivo.close();

    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString motivo;
    if (!FErroGravacao.isEmpty() || !fechou)
        motivo = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                     .arg(QDir::toNativeSeparators(FDestino),
                          FErroGravacao.isEmpty() ? FArquivo.errorString() : FErroGravacao);
    else if (resposta->error() == QNetworkReply::OperationCanceledError ||
             resposta->error() == QNetworkReply::TimeoutError)
        motivo = QStringLiteral("O servidor de atualizações não respondeu a tempo.");
    else if (status != 0 && status != 200)
        motivo = QStringLiteral("O servidor de atualizações respondeu com o código %1.").arg(status);
    else if (resposta->error() != QNetworkReply::NoError)
        motivo = QStringLiteral("A conexão com o servidor de atualizações falhou (%1).")
                     .arg(resposta->errorString());
    else if (status != 200)
        motivo = QStringLiteral("O servidor de atualizações não enviou uma resposta válida.");
    else if (FAnunciados >= 0 && FGravados != FAnunciados)
        motivo = QStringLiteral("A transferência foi interrompida: recebidos %1 de %2 bytes.")
                     .arg(Tamanho(FGravados), Tamanho(FAnunciados));
    else if (FGravados == 0)
        motivo = QStringLiteral("O servidor de atualizações enviou um arquivo vazio.");
    else if (FAnunciados < 0 && !resposta->rawHeader("Transfer-Encoding").toLower().contains("chunked"))
        // Without an announced length or a chunked transfer, a connection closed halfway looks
        // just like the end of the file.
        motivo =
            QStringLiteral("O servidor de atualizações não informou o tamanho do arquivo; não é possível "
                           "saber se ele chegou inteiro.");
    else
        motivo = Atualizacao::ConferirPrograma(FDestino);
    if (!motivo.isEmpty()) {
        Falhar(QStringLiteral("Não foi possível baixar a atualização.\n\n") + motivo);
        return;
    }

    if (progresso->maximum() <= 0)
        progresso->setRange(0, 1);
    progresso->setValue(progresso->maximum());

    // A digest in the settings wins; otherwise the one the server may publish beside the file.
    const QString esperado = FInstalacao.Sha256Atualizacao.trimmed().toLower();
    if (!esperado.isEmpty()) {
        Entregar(esperado);
        return;
    }
    QNetworkRequest pedido{QUrl(Atualizacao::EnderecoResumo(FInstalacao))};
    pedido.setTransferTimeout(FInstalacao.TempoLimiteMs);
    FResposta = Conexao->get(pedido);
    connect(FResposta, &QNetworkReply::downloadProgress, this, [this](qint64 recebidos, qint64) {
        if (recebidos > LimiteResumo)
            FResposta->abort();
    });
    connect(FResposta, &QNetworkReply::finished, this, &TfrmAtualizacao::ResumoRecebido);
}

void TfrmAtualizacao::ResumoRecebido()
{
    QNetworkReply* resposta = FResposta;
    FResposta = nullptr;
    resposta->deleteLater();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString motivo;
    QString publicado;
    if (status == 404 || status == 410) {
        // The server publishes no digest: the checks above are what there is.
        Entregar(QString());
        return;
    }
    if (resposta->error() == QNetworkReply::OperationCanceledError ||
        resposta->error() == QNetworkReply::TimeoutError)
        motivo =
            QStringLiteral("O servidor de atualizações não respondeu a tempo ao pedido do resumo SHA-256.");
    else if (status != 200 || resposta->error() != QNetworkReply::NoError)
        motivo = QStringLiteral("O resumo SHA-256 publicado com a atualização não pôde ser obtido (%1).")
                     .arg(status ? QStringLiteral("código %1").arg(status) : resposta->errorString());
    else if ((publicado = Atualizacao::LerResumoPublicado(resposta->read(LimiteResumo))).isEmpty())
        motivo = QStringLiteral("O resumo SHA-256 publicado com a atualização não pôde ser lido.");
    if (!motivo.isEmpty()) {
        Falhar(QStringLiteral("Não foi possível baixar a atualização.\n\n") + motivo +
               QStringLiteral(" O sistema não foi atualizado."));
        return;
    }
    Entregar(publicado);
}

void TfrmAtualizacao::Entregar(const QString& esperado)
{
    if (!esperado.isEmpty() && QString::fromLatin1(FResumo.result().toHex()) != esperado) {
        Falhar(QStringLiteral("O arquivo de atualização baixado não confere com o resumo SHA-256 esperado "
                              "e foi descartado. O sistema não foi atualizado."));
        return;
    }
    // Runnable by its owner only, and only now that it has passed every check.
    if (!FArquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        Falhar(QStringLiteral("Não foi possível tornar executável o arquivo \"%1\": %2")
                   .arg(QDir::toNativeSeparators(FDestino), FArquivo.errorString()));
        return;
    }
    QString erro;
    Encerrar();
    if (!Atualizacao::IniciarLauncher(FPasta, &erro)) {
        FErro = erro;
        emit Terminado();
        return;
    }
    FConcluido = true;
    emit Terminado();
}

void TfrmAtualizacao::Falhar(const QString& erro)
{
    if (FArquivo.isOpen())
        FArquivo.close();
    // Nothing incomplete or unverified stays behind to be run later; a file this window did not
    // create is not its to delete.
    if (FCriado)
        QFile::remove(FDestino);
    FErro = erro;
    Encerrar();
    emit Terminado();
}

void TfrmAtualizacao::Encerrar()
{
    if (FEncerrado)
        return;
    FEncerrado = true;
    FPodeFechar = true;
    close();
}
