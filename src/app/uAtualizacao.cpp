/*
 * Asks the update server for its version and, when that calls for an update, downloads the new
 * program beside the installed one and leaves the swap to a separate launcher process.
 * VerificarEAtualizar writes the launcher first, then runs a TDownload in a local event loop. The
 * download goes through Iniciar, Receber and Fim, then ResumoRecebido when no digest is
 * configured, and ends in Entregar or Falhar. FResposta holds the one request in progress, first
 * the file and then its digest, and is cleared as each finishes.
 */
#include "uAtualizacao.h"

#include "uDmGLobal.h"
#include "uInstalacao.h"
#include "uServicos.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

// The launcher executable, compiled into this program by the build (see EmbutirLauncher.cmake).
static void IniciarRecursoLauncher() { Q_INIT_RESOURCE(sornel_launcher); }

namespace {
#ifdef _WIN32
const QString Sufixo = QStringLiteral(".exe");
#else
const QString Sufixo;
#endif

// A version text is a few bytes; anything longer is not a version and is not read further.
constexpr qint64 LimiteRespostaVersao = 64 * 1024;
// 1 MiB (1,048,576 bytes): both the reply's buffer limit and the largest block Receber takes at
// once.
constexpr qint64 BufferLeitura = 1 << 20;
// A published digest is one line; anything longer is not one.
constexpr qint64 LimiteResumo = 4096;

QString TextoBytes(qint64 bytes) { return QLocale().toString(bytes); }

// Trailing slashes are dropped because the paths appended by the address builders begin with one.
// A setting that is blank or only slashes gives an empty text, which the builders pass on as an
// empty address.
QString Servidor(const TInstalacao& inst)
{
    QString s = inst.ServidorAtualizacao.trimmed();
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// QUrl keeps the scheme in lower case, so an address typed with "HTTP" passes as well. A relative
// address has no host and is refused.
bool EnderecoAceito(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

#ifdef _WIN32
// The launcher restarts the program with the show-window value 0 (hidden). Windows applies a
// starting process's show value to its first shown top-level window, which would keep the login
// window invisible; a throw-away window takes that first show instead.
void ConsumirExibicaoInicial()
{
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    GetStartupInfoW(&info);
    // Only a start that carries a show value, and a hidden one, needs the extra window.
    if (!(info.dwFlags & STARTF_USESHOWWINDOW) || info.wShowWindow != SW_HIDE)
        return;
    // Zero-sized and far off the screen, so nothing is seen while it takes the first show.
    HWND janela = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, -32000, -32000, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (janela) {
        // Windows may put the startup value in place of SW_SHOWNORMAL here; later windows then get
        // the value they ask for.
        ShowWindow(janela, SW_SHOWNORMAL);
        DestroyWindow(janela);
    }
}
#endif

// Test switch: GALVORA_MENSAGENS_STDERR=1 records the messages instead of showing them and writes
// them to standard error, so that a child process never blocks on a message box.
bool MensagensNoStderr() { return qEnvironmentVariableIntValue("GALVORA_MENSAGENS_STDERR") == 1; }

void MostrarErro(const QString& texto)
{
    Mensagens::Erro(texto);
    if (MensagensNoStderr())
        std::fprintf(stderr, "Mensagem de erro: %s\n", texto.toUtf8().constData());
}
}  // namespace

namespace Atualizacao {
QString NomePrograma() { return QStringLiteral("Galvora") + Sufixo; }
QString NomeAtualizacao() { return QStringLiteral("Galvora_update") + Sufixo; }
QString NomeLauncher() { return QStringLiteral("SornelLauncher") + Sufixo; }

// Without a configured server the address is empty, VerificarVersao refuses it and no request is
// made.
QString EnderecoVersao(const TInstalacao& inst)
{
    const QString s = Servidor(inst);
    return s.isEmpty() ? QString() : s + QStringLiteral("/services/index.php/versao/listar?programa=GALVORA");
}

// The server is asked for the installed program's own name, suffix included; the local copy is
// saved under NomeAtualizacao, so the running executable is not touched by the download.
QString EnderecoDownload(const TInstalacao& inst)
{
    const QString s = Servidor(inst);
    return s.isEmpty() ? QString() : s + QStringLiteral("/atualizacoes/") + NomePrograma();
}

// The digest's name is the download's with an ending added: Galvora.exe gives Galvora.exe.sha256.
QString EnderecoResumo(const TInstalacao& inst)
{
    const QString d = EnderecoDownload(inst);
    return d.isEmpty() ? QString() : d + QStringLiteral(".sha256");
}

// Blocks in a local event loop until the reply ends. A refused address, a timeout, a status
// outside 200 to 299 or an answer over the limit all give an empty text, which VerificarEAtualizar
// takes as nothing to update.
QString VerificarVersao(const TInstalacao& inst)
{
    const QUrl url(EnderecoVersao(inst));
    if (!EnderecoAceito(url))
        return {};
    QNetworkAccessManager rede;
    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(inst.TempoLimiteMs);
    QNetworkReply* resposta = rede.get(pedido);
    QEventLoop laco;
    // The request's own timeout restarts whenever bytes move, so a server that trickles data could
    // outlast it; this timer limits the whole exchange.
    QTimer prazo;
    prazo.setSingleShot(true);
    // abort() makes the reply emit finished, so a timeout or an oversized answer leaves the loop
    // the same way as a normal end.
    QObject::connect(&prazo, &QTimer::timeout, resposta, &QNetworkReply::abort);
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta,
                     [resposta](qint64 recebidos, qint64) {
                         if (recebidos > LimiteRespostaVersao)
                             resposta->abort();
                     });
    prazo.start(inst.TempoLimiteMs);
    // A reply that had already finished would not emit again, and the loop would wait for a signal
    // that never comes.
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);

    QString texto;
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (resposta->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        // One byte more than the limit is requested to tell a body of exactly 65,536 bytes, which
        // is accepted, from a longer one, which yields 65,537 and is dropped.
        const QByteArray corpo = resposta->read(LimiteRespostaVersao + 1);
        if (corpo.size() <= LimiteRespostaVersao)
            texto = QString::fromUtf8(corpo);
    }
    delete resposta;
    return texto;
}

// Writes two upper-case digits for the low byte of each UTF-16 unit: "[{" becomes "5B7B".
// Characters above U+00FF would lose their high byte, so the input must stay within that range;
// the command text built below is plain ASCII.
QString StringToHex(const QString& Texto)
{
    static const char digitos[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(Texto.size() * 2);
    for (const QChar c : Texto) {
        const unsigned b = c.unicode() & 0xFFu;
        hex.append(QLatin1Char(digitos[b >> 4]));
        hex.append(QLatin1Char(digitos[b & 0xFu]));
    }
    return hex;
}

// Builds the JSON list of steps given to the launcher: close the program, wait, delete the old
// executable, move the download to its name, wait, run it. The order matters: Windows does not
// delete a running executable, and the move needs the name free. Names are inserted without
// escaping, so they must contain no quotes or backslashes. The "show":0 of the last step is what
// ConsumirExibicaoInicial absorbs at the next start.
QString ComandosAtualizacao()
{
    const QString programa = NomePrograma();
    return QStringLiteral("[{\"command\":\"closeapp\",\"source\":\"") + programa +
           QStringLiteral("\",\"retry\":4,\"interval\":1000},{\"command\":\"wait\",\"time\":1000},"
                          "{\"command\":\"delete\",\"source\":\"$APP_PATH/") +
           programa + QStringLiteral("\"},{\"command\":\"move\",\"source\":\"$APP_PATH/") +
           NomeAtualizacao() + QStringLiteral("\",\"destiny\":\"$APP_PATH/") + programa +
           QStringLiteral("\"},{\"command\":\"wait\",\"time\":500},{\"command\":\"runfile\",\"source\":"
                          "\"$APP_PATH/") +
           programa + QStringLiteral("\",\"directory\":\"$APP_PATH/\",\"show\":0,\"params\":\"\"}]");
}

// Returns an empty text when the file has the form of an executable for this platform, otherwise
// the message to show. Only size and signatures are examined; the content is compared later, in
// Entregar, when there is a digest. The file is reopened by name, so its writer must have flushed
// it first.
QString ConferirPrograma(const QString& caminho)
{
    const QString naoEhPrograma = QStringLiteral("O arquivo recebido do servidor de atualizações não é um "
                                                 "programa válido e foi descartado.");
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
            .arg(QDir::toNativeSeparators(caminho), arquivo.errorString());
    if (arquivo.size() < TamanhoMinimoPrograma)
        return naoEhPrograma;
#ifdef _WIN32
    // "MZ", and at offset 0x3C the position of the "PE\0\0" signature.
    const QByteArray dos = arquivo.read(0x40);
    if (dos.size() < 0x40 || !dos.startsWith("MZ"))
        return naoEhPrograma;
    // The position is stored lowest byte first: 80 00 00 00 gives 0x80. The quint8 casts keep a
    // byte of 0x80 or more from being sign-extended over the higher bits.
    const quint32 pe = quint32(quint8(dos[0x3C])) | quint32(quint8(dos[0x3D])) << 8 |
                       quint32(quint8(dos[0x3E])) << 16 | quint32(quint8(dos[0x3F])) << 24;
    // The signature must start after the 64-byte header and its four bytes must fit inside the
    // file, so a damaged position is refused before the seek.
    if (pe < 0x40 || qint64(pe) > arquivo.size() - 4 || !arquivo.seek(pe) ||
        arquivo.read(4) != QByteArray("PE\0\0", 4))
        return naoEhPrograma;
#else
    // The literal is split because in "\x7FELF" the E would be read as one more hex digit.
    if (arquivo.read(4) != QByteArray("\x7F"
                                      "ELF"))
        return naoEhPrograma;
#endif
    return {};
}

// Returns the digest in lower case, the form Entregar compares with, or an empty text when the
// body is anything else.
QString LerResumoPublicado(const QByteArray& corpo)
{
    // One line: the 64 hex digits, then nothing or blanks and the file's name.
    const QByteArray linha = corpo.trimmed();
    // Trimming has removed the final line break, so one found here means a second line.
    if (linha.size() < 64 || linha.contains('\n') || linha.contains('\r'))
        return {};
    const QByteArray resumo = linha.left(64).toLower();
    for (const char c : resumo)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    if (linha.size() > 64) {
        // A 65th character that is not a blank means a longer word, such as a 128-digit digest of
        // another kind, whose first 64 digits must not be taken for a SHA-256.
        const char depois = linha.at(64);
        if (depois != ' ' && depois != '\t')
            return {};
    }
    return QString::fromLatin1(resumo);
}

// Copies the embedded launcher into the given folder for IniciarLauncher to run later. On failure
// it returns false with the message in erro, which must not be null.
bool GravarLauncher(const QString& pasta, QString* erro)
{
    // A resource linked in through a static library may stay unregistered until this call, and the
    // open below would then find nothing. The macro cannot be used inside a namespace, hence the
    // separate function at file scope.
    IniciarRecursoLauncher();
    const QString destino = QDir(pasta).filePath(NomeLauncher());
    const QString nativo = QDir::toNativeSeparators(destino);
    QFile recurso(QStringLiteral(":/SORNELLAUNCHER"));
    if (!recurso.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("O programa de atualização não está embutido neste executável.");
        return false;
    }
    // A new file each time: nothing standing at the name (a symbolic link included) is written through.
    const QFileInfo antigo(destino);
    // exists() follows symbolic links and answers false for one whose target is gone, so the link
    // itself is tested too; left in place, it would make the NewOnly open fail.
    if ((antigo.exists() || antigo.isSymLink()) && !QFile::remove(destino)) {
        *erro = QStringLiteral("Não foi possível excluir o arquivo \"%1\".").arg(nativo);
        return false;
    }
    QFile arquivo(destino);
    const QByteArray dados = recurso.readAll();
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *erro =
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nativo, arquivo.errorString());
        return false;
    }
    // The flush brings out errors, such as a full disk, that a buffered write can hide. A launcher
    // written only in part is then removed, so that it cannot be started.
    if (arquivo.write(dados) != dados.size() || !arquivo.flush()) {
        *erro =
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nativo, arquivo.errorString());
        arquivo.close();
        QFile::remove(destino);
        return false;
    }
    arquivo.close();
    return true;
}

// Starts the launcher detached, so it outlives the program it is told to close. The commands
// travel as a single hex argument, which spares the JSON's quotes and spaces any command-line
// escaping. True means only that the process started, not that the swap succeeded.
bool IniciarLauncher(const QString& pasta, QString* erro)
{
    const QString launcher = QDir(pasta).filePath(NomeLauncher());
    if (QProcess::startDetached(launcher, {StringToHex(ComandosAtualizacao())}, pasta))
        return true;
    *erro = QStringLiteral("Não foi possível iniciar o programa de atualização \"%1\".")
                .arg(QDir::toNativeSeparators(launcher));
    return false;
}

// Creates no file and sends nothing, so signals can be connected before Iniciar.
TDownload::TDownload(const QString& pasta, const TInstalacao& instalacao, QObject* parent)
    : QObject(parent), FPasta(pasta), FInstalacao(instalacao), Conexao(new QNetworkAccessManager(this)),
      FDestino(QDir(pasta).filePath(NomeAtualizacao()))
{
    Conexao->setObjectName(QStringLiteral("Conexao"));
}

TDownload::~TDownload()
{
    if (FResposta) {
        // Disconnected before the abort, because abort() can emit finished and would run Fim or
        // ResumoRecebido on an object being destroyed.
        FResposta->disconnect(this);
        FResposta->abort();
        FResposta->deleteLater();
    }
}

// Works once per object; later calls return without effect. A bad address or a file that cannot be
// replaced or created ends in Falhar, which emits Terminado before this method returns, so
// listeners must be connected beforehand.
void TDownload::Iniciar()
{
    if (FIniciado)
        return;
    FIniciado = true;
    const QUrl url(EnderecoDownload(FInstalacao));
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
    // -1 stands for a size not announced; Fim then accepts the file only if the transfer was
    // chunked.
    FAnunciados = -1;

    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(FInstalacao.TempoLimiteMs);
    // Bytes on the wire are the bytes of the file: no transparent decompression.
    pedido.setRawHeader("Accept-Encoding", "identity");
    FResposta = Conexao->get(pedido);
    // With a bounded buffer, a slow disk holds the transfer back instead of letting the data pile
    // up in memory. Receber has to keep emptying it or the download stalls.
    FResposta->setReadBufferSize(BufferLeitura);
    connect(FResposta, &QNetworkReply::metaDataChanged, this, [this] {
        // Redirections announce their own sizes; the last headers are the file's.
        const QVariant tamanho = FResposta->header(QNetworkRequest::ContentLengthHeader);
        FAnunciados = tamanho.isValid() ? tamanho.toLongLong() : -1;
        emit Tamanho(FAnunciados);
    });
    connect(FResposta, &QNetworkReply::readyRead, this, &TDownload::Receber);
    connect(FResposta, &QNetworkReply::downloadProgress, this,
            [this](qint64 recebidos, qint64) { emit Progresso(recebidos); });
    connect(FResposta, &QNetworkReply::finished, this, &TDownload::Fim);
}

// Moves what has arrived into the file, the digest and the byte count, block by block, so the
// three stay in step. It runs on readyRead and once more from Fim for what is left in the buffer.
void TDownload::Receber()
{
    while (FResposta && FResposta->bytesAvailable() > 0) {
        const QByteArray bloco = FResposta->read(BufferLeitura);
        if (bloco.isEmpty())
            break;
        // After a write error the remaining bytes are read and dropped; the file is already
        // incomplete.
        if (!FErroGravacao.isEmpty())
            continue;
        if (FArquivo.write(bloco) != bloco.size()) {
            // Saved before abort(), which can run Fim before it returns: without this text Fim
            // would see only a cancelled request and report a timeout. FResposta may be null
            // afterwards, so the method leaves at once.
            FErroGravacao = FArquivo.errorString();
            FResposta->abort();
            return;
        }
        FResumo.addData(bloco);
        FGravados += bloco.size();
    }
}

// Judges the finished transfer, then goes to Entregar with the configured digest or asks the
// server for a published one.
void TDownload::Fim()
{
    Receber();
    QNetworkReply* resposta = FResposta;
    // Clearing the field keeps the destructor off a finished reply and frees it for the digest
    // request below. deleteLater() waits for the event loop, so the local pointer can still be
    // read here.
    FResposta = nullptr;
    resposta->deleteLater();
    // Buffered bytes may fail to reach the disk only at this point, and ConferirPrograma needs the
    // file complete to see its real size.
    const bool fechou = FArquivo.flush() && FArquivo.error() == QFileDevice::NoError;
    FArquivo.close();

    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The first matching cause wins, so the order counts. A write error aborts the reply and must
    // come before the timeout test; an HTTP status such as 404 is also a reply error, and is
    // tested first to show its code. Status 0 means no HTTP answer arrived. With 1000 bytes
    // announced and 600 written, the length test reports the interruption.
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
                     .arg(TextoBytes(FGravados), TextoBytes(FAnunciados));
    else if (FGravados == 0)
        motivo = QStringLiteral("O servidor de atualizações enviou um arquivo vazio.");
    else if (FAnunciados < 0 && !resposta->rawHeader("Transfer-Encoding").toLower().contains("chunked"))
        // Without an announced length or a chunked transfer, a connection closed halfway looks
        // just like the end of the file.
        motivo =
            QStringLiteral("O servidor de atualizações não informou o tamanho do arquivo; não é possível "
                           "saber se ele chegou inteiro.");
    else
        motivo = ConferirPrograma(FDestino);
    if (!motivo.isEmpty()) {
        Falhar(QStringLiteral("Não foi possível baixar a atualização.\n\n") + motivo);
        return;
    }
    // The transfer is complete but the file not yet accepted; a digest that differs still deletes
    // it.
    emit Recebido();

    // A digest in the settings wins; otherwise the one the server may publish beside the file.
    const QString esperado = FInstalacao.Sha256Atualizacao.trimmed().toLower();
    // A configured value is used as it stands: a mistyped one matches no download and refuses the
    // update, without turning to the server's digest.
    if (!esperado.isEmpty()) {
        Entregar(esperado);
        return;
    }
    QNetworkRequest pedido{QUrl(EnderecoResumo(FInstalacao))};
    pedido.setTransferTimeout(FInstalacao.TempoLimiteMs);
    FResposta = Conexao->get(pedido);
    connect(FResposta, &QNetworkReply::downloadProgress, this, [this](qint64 recebidos, qint64) {
        if (recebidos > LimiteResumo && FResposta) {
            // Set before abort(), since the cancelled reply alone looks the same as a timeout to
            // ResumoRecebido.
            FResumoGrande = true;
            FResposta->abort();
        }
    });
    connect(FResposta, &QNetworkReply::finished, this, &TDownload::ResumoRecebido);
}

// Sorts the answer into a digest to compare, no usable digest, or a failure that stops the update.
void TDownload::ResumoRecebido()
{
    QNetworkReply* resposta = FResposta;
    FResposta = nullptr;
    resposta->deleteLater();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404 || status == 410) {
        // The server publishes no digest: the checks above are what there is.
        Entregar(QString());
        return;
    }
    // Nor does it when it forbids the address or answers it with anything that is not a digest (a
    // page of its own, often): the update goes on as without one, and the log says why. A digest
    // that is read and does not match the download still refuses it (Entregar).
    QString semResumo;
    // At most one of the two reasons gets filled: semResumo lets the update go on, motivo ends it.
    // The oversized case is tested before the cancellation because its own abort() leaves that
    // same error.
    QString motivo;
    QString publicado;
    if (status == 403)
        semResumo = u"código 403"_s;
    else if (status == 200 && FResumoGrande)
        semResumo = u"resposta grande demais para ser um resumo"_s;
    else if (resposta->error() == QNetworkReply::OperationCanceledError ||
             resposta->error() == QNetworkReply::TimeoutError)
        motivo =
            QStringLiteral("O servidor de atualizações não respondeu a tempo ao pedido do resumo SHA-256.");
    else if (status != 200 || resposta->error() != QNetworkReply::NoError)
        motivo = QStringLiteral("O resumo SHA-256 publicado com a atualização não pôde ser obtido (%1).")
                     .arg(status ? QStringLiteral("código %1").arg(status) : resposta->errorString());
    else if ((publicado = LerResumoPublicado(resposta->read(LimiteResumo))).isEmpty())
        semResumo = u"a resposta não é um resumo"_s;
    if (!semResumo.isEmpty()) {
        std::fprintf(
            stderr, "%s\n",
            u"Atualização: nenhum resumo SHA-256 publicado em %1 (%2); a atualização segue sem ele."_s
                .arg(EnderecoResumo(FInstalacao), semResumo)
                .toUtf8()
                .constData());
        // An empty digest makes Entregar skip the comparison.
        Entregar(QString());
        return;
    }
    if (!motivo.isEmpty()) {
        Falhar(QStringLiteral("Não foi possível baixar a atualização.\n\n") + motivo +
               QStringLiteral(" O sistema não foi atualizado."));
        return;
    }
    Entregar(publicado);
}

// Final step of an accepted download: compare, make executable, start the launcher. esperado must
// be lower-case hex, as toHex() writes it, or empty when there is nothing to compare. The digest
// was built from the bytes as they arrived, so the file is not read again.
void TDownload::Entregar(const QString& esperado)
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
    // Encerrado is emitted before the launcher starts and Terminado after the result is stored, so
    // a listener of Terminado can read Concluido() and Erro().
    Encerrar();
    if (!IniciarLauncher(FPasta, &erro)) {
        // Falhar would delete the file; on this path the checked download stays on disk, and a
        // later Iniciar removes it before fetching again.
        FErro = erro;
        emit Terminado();
        return;
    }
    FConcluido = true;
    emit Terminado();
}

// Shared end for failures up to the launcher's start. The error is stored before either signal
// goes out, so listeners can read it.
void TDownload::Falhar(const QString& erro)
{
    // Closed first because Windows does not remove a file that is still open here.
    if (FArquivo.isOpen())
        FArquivo.close();
    // Nothing incomplete or unverified stays behind to be run later; a file this download did not
    // create is not its to delete.
    if (FCriado)
        QFile::remove(FDestino);
    FErro = erro;
    Encerrar();
    emit Terminado();
}

// The flag limits Encerrado to a single emission per download.
void TDownload::Encerrar()
{
    if (FEncerrado)
        return;
    FEncerrado = true;
    emit Encerrado();
}

// False means no update was attempted, because no version came back or CompareVersion did not
// accept it. True means one was attempted, even if it failed and its error was shown.
bool VerificarEAtualizar(TdmGlobal& global, const std::function<void(TDownload&)>& Mostrar)
{
#ifdef _WIN32
    // Comes before the version check, so the hidden show is used up even when there is no update.
    ConsumirExibicaoInicial();
#endif
    const TInstalacao& inst = global.Instalacao();
    const QString publicada = VerificarVersao(inst);
    if (publicada.isEmpty() || !CompareVersion(publicada, global.Versao))
        return false;

    const bool semJanelas = MensagensNoStderr();
    // Must precede the first MostrarErro below, or a child process under test would stop at a
    // message box.
    if (semJanelas)
        Mensagens::AtivarTeste();
    const QString pasta = global.AppDir();
    QString erro;
    // Done before the transfer, so a folder that cannot be written to is reported without
    // downloading anything.
    if (!GravarLauncher(pasta, &erro)) {
        MostrarErro(erro);
        return true;
    }
    TDownload download(pasta, inst);
    QEventLoop laco;
    QObject::connect(&download, &TDownload::Terminado, &laco, &QEventLoop::quit);
    // Mostrar receives a reference to a local object, so whatever keeps it must stop using it
    // before this function returns.
    if (Mostrar)
        Mostrar(download);
    // Started from the loop: a window shown above appears on screen first.
    QMetaObject::invokeMethod(&download, &TDownload::Iniciar, Qt::QueuedConnection);
    // The queued start also makes an immediate failure emit Terminado while this loop runs; a
    // quit() sent before exec() would be lost and the wait would not end.
    laco.exec();
    if (!download.Concluido())
        MostrarErro(download.Erro());
    return true;
}
}
