#pragma once
// Version check and self-update at start-up. Everything runs on the user-interface thread; the
// network calls run a local event loop until they end or time out. The update builds no window:
// it reports to whatever the caller shows (the update window, TfrmAtualizacao).
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QString>
#include <functional>

#include "uInstalacao.h"
#include "uVersao.h"

class QNetworkAccessManager;
class QNetworkReply;
class TdmGlobal;

namespace Atualizacao {
// File names in the program's folder, with the platform's executable suffix (".exe" on Windows).
QString NomePrograma();     // "Galvora.exe"
QString NomeAtualizacao();  // "Galvora_update.exe"
QString NomeLauncher();     // "SornelLauncher.exe"

// Addresses on the update server named by the installation; empty when none is set.
QString EnderecoVersao(const TInstalacao& inst);
QString EnderecoDownload(const TInstalacao& inst);
// Where the server may publish the download's SHA-256 digest: the download address + ".sha256".
QString EnderecoResumo(const TInstalacao& inst);

// GET on the version service: the reply body as text, or "" on any failure (no server set, no
// connection, time-out, HTTP error status, a reply too large to be a version). Reports nothing.
QString VerificarVersao(const TInstalacao& inst);

// Each character's 16-bit code reduced to its low 8 bits, as two upper-case hex digits.
QString StringToHex(const QString& Texto);

// The JSON command list handed to the launcher: close the program, swap the executable, start it.
QString ComandosAtualizacao();

// A program is never smaller than this; anything shorter is refused before it could run.
inline constexpr qint64 TamanhoMinimoPrograma = 16 * 1024;

// Checks that the file at caminho can be a program of this platform: it starts with the
// executable header (ELF; on Windows "MZ" pointing at a PE header) and holds at least
// TamanhoMinimoPrograma bytes. Answers "" when it can, otherwise the reason for the user.
QString ConferirPrograma(const QString& caminho);

// Reads a published digest: one line holding the 64 hexadecimal digits of a SHA-256 (any letter
// case), alone or followed by blanks and the file's name ("sha256sum" style). Answers it in lower
// case, or "" when the text is not such a line.
QString LerResumoPublicado(const QByteArray& corpo);

// Writes the embedded launcher into pasta as a new file: whatever stands at its name (an older
// launcher, a symbolic link) is removed first, the file is created exclusively, readable,
// writable and runnable by its owner only. Answers false with a message in *erro when the file
// cannot be written.
bool GravarLauncher(const QString& pasta, QString* erro);

// Starts the launcher of pasta, detached, with StringToHex(ComandosAtualizacao()) as its only
// argument and pasta as its working folder. Answers false with a message in *erro when it fails.
bool IniciarLauncher(const QString& pasta, QString* erro);

// The download of the published program into the update file next to the executable, streamed
// to disk, and the hand-over to the launcher only after a complete and checked transfer. It
// reports through its signals; Terminado comes once, when it has handed over or failed.
// User-interface thread only; the download runs on the event loop.
class TDownload : public QObject {
    Q_OBJECT
public:
    // pasta: the program's folder.
    TDownload(const QString& pasta, const TInstalacao& instalacao, QObject* parent = nullptr);
    ~TDownload() override;

    // Starts the download (once).
    void Iniciar();

    // After Terminado: true when the transfer was complete, checked and the launcher started.
    bool Concluido() const { return FConcluido; }
    // After Terminado without success: the message for the user.
    QString Erro() const { return FErro; }
    QString Destino() const { return FDestino; }

signals:
    // The size the server announces (-1 when it does not); again after each redirection.
    void Tamanho(qint64 total);
    // Bytes received so far.
    void Progresso(qint64 recebidos);
    // The whole file arrived and passed the transfer checks.
    void Recebido();
    // The transfer is over (success or failure), right before the hand-over: the window closes.
    void Encerrado();
    void Terminado();

private:
    void Receber();
    void Fim();
    void ResumoRecebido();
    void Entregar(const QString& esperado);
    void Falhar(const QString& erro);
    void Encerrar();

    QString FPasta;
    TInstalacao FInstalacao;
    QNetworkAccessManager* Conexao;
    bool FIniciado = false;
    bool FEncerrado = false;
    bool FConcluido = false;
    bool FCriado = false;
    QString FDestino;
    QString FErro;
    QFile FArquivo;
    QCryptographicHash FResumo{QCryptographicHash::Sha256};
    QNetworkReply* FResposta = nullptr;
    qint64 FAnunciados = -1;
    qint64 FGravados = 0;
    QString FErroGravacao;
    bool FResumoGrande = false;  // the digest's reply went past any digest's size and was cut
};

// Asks the version service; when a newer version is published, writes the launcher, downloads
// the new program and hands over. Mostrar, when given, is handed the download before it starts,
// to show it (the program shows the update window). Answers true when the process must end now
// (hand-over done, or the update failed after its message), false to go on to the login.
// With GALVORA_MENSAGENS_STDERR=1 in the environment (tests of the whole program) the update's
// messages are recorded instead of shown and written to standard error.
bool VerificarEAtualizar(TdmGlobal& global, const std::function<void(TDownload&)>& Mostrar = {});
}
