#include "uAtualizacao.h"

#include "uDmGLobal.h"
#include "uFrmAtualizacao.h"
#include "uInstalacao.h"
#include "uServicos.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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

QString Servidor(const TInstalacao& inst)
{
    QString s = inst.ServidorAtualizacao.trimmed();
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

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
    if (!(info.dwFlags & STARTF_USESHOWWINDOW) || info.wShowWindow != SW_HIDE)
        return;
    HWND janela = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, -32000, -32000, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (janela) {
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

QString EnderecoVersao(const TInstalacao& inst)
{
    const QString s = Servidor(inst);
    return s.isEmpty() ? QString() : s + QStringLiteral("/services/index.php/versao/listar?programa=GALVORA");
}

QString EnderecoDownload(const TInstalacao& inst)
{
    const QString s = Servidor(inst);
    return s.isEmpty() ? QString() : s + QStringLiteral("/atualizacoes/") + NomePrograma();
}

QString EnderecoResumo(const TInstalacao& inst)
{
    const QString d = EnderecoDownload(inst);
    return d.isEmpty() ? QString() : d + QStringLiteral(".sha256");
}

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
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, resposta, &QNetworkReply::abort);
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta,
                     [resposta](qint64 recebidos, qint64) {
                         if (recebidos > LimiteRespostaVersao)
                             resposta->abort();
                     });
    prazo.start(inst.TempoLimiteMs);
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);

    QString texto;
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (resposta->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        const QByteArray corpo = resposta->read(LimiteRespostaVersao + 1);
        if (corpo.size() <= LimiteRespostaVersao)
            texto = QString::fromUtf8(corpo);
    }
    delete resposta;
    return texto;
}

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
    const quint32 pe = quint32(quint8(dos[0x3C])) | quint32(quint8(dos[0x3D])) << 8 |
                       quint32(quint8(dos[0x3E])) << 16 | quint32(quint8(dos[0x3F])) << 24;
    if (pe < 0x40 || qint64(pe) > arquivo.size() - 4 || !arquivo.seek(pe) ||
        arquivo.read(4) != QByteArray("PE\0\0", 4))
        return naoEhPrograma;
#else
    if (arquivo.read(4) != QByteArray("\x7F"
                                      "ELF"))
        return naoEhPrograma;
#endif
    return {};
}

QString LerResumoPublicado(const QByteArray& corpo)
{
    const QList<QByteArray> palavras = corpo.simplified().split(' ');
    const QByteArray primeira = palavras.isEmpty() ? QByteArray() : palavras.first().toLower();
    if (primeira.size() != 64)
        return {};
    for (const char c : primeira)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    return QString::fromLatin1(primeira);
}

bool GravarLauncher(const QString& pasta, QString* erro)
{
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

bool IniciarLauncher(const QString& pasta, QString* erro)
{
    const QString launcher = QDir(pasta).filePath(NomeLauncher());
    if (QProcess::startDetached(launcher, {StringToHex(ComandosAtualizacao())}, pasta))
        return true;
    *erro = QStringLiteral("Não foi possível iniciar o programa de atualização \"%1\".")
                .arg(QDir::toNativeSeparators(launcher));
    return false;
}

bool VerificarEAtualizar(TdmGlobal& global)
{
#ifdef _WIN32
    ConsumirExibicaoInicial();
#endif
    const TInstalacao& inst = global.Instalacao();
    const QString publicada = VerificarVersao(inst);
    if (publicada.isEmpty() || !CompareVersion(publicada, global.Versao))
        return false;

    const bool semJanelas = MensagensNoStderr();
    if (semJanelas)
        Mensagens::AtivarTeste();
    const QString pasta = global.AppDir();
    QString erro;
    if (!GravarLauncher(pasta, &erro)) {
        MostrarErro(erro);
        return true;
    }
    TfrmAtualizacao frm(pasta, inst);
    QEventLoop laco;
    QObject::connect(&frm, &TfrmAtualizacao::Terminado, &laco, &QEventLoop::quit);
    frm.show();
    laco.exec();
    if (!frm.Concluido())
        MostrarErro(frm.Erro());
    return true;
}
}
