#pragma once
// Version check and self-update at start-up. Everything runs on the user-interface thread; the
// network calls run a local event loop until they end or time out.
#include <QString>

class TdmGlobal;
class TInstalacao;

namespace Atualizacao {
// File names in the program's folder, with the platform's executable suffix (".exe" on Windows).
QString NomePrograma();     // "Galvora.exe"
QString NomeAtualizacao();  // "Galvora_update.exe"
QString NomeLauncher();     // "SornelLauncher.exe"

// Addresses on the update server named by the installation; empty when none is set.
QString EnderecoVersao(const TInstalacao& inst);
QString EnderecoDownload(const TInstalacao& inst);

// GET on the version service: the reply body as text, or "" on any failure (no server set, no
// connection, time-out, HTTP error status, a reply too large to be a version). Reports nothing.
QString VerificarVersao(const TInstalacao& inst);

// True when Publicada is a newer version than Atual (three dot-separated whole numbers, double
// quotes ignored, parts after the third ignored); anything unreadable gives false.
bool CompareVersion(const QString& Publicada, const QString& Atual);

// Each character's 16-bit code reduced to its low 8 bits, as two upper-case hex digits.
QString StringToHex(const QString& Texto);

// The JSON command list handed to the launcher: close the program, swap the executable, start it.
QString ComandosAtualizacao();

// Deletes any launcher file in pasta and writes the embedded launcher there (runnable).
// Answers false with a message in *erro when the file cannot be written.
bool GravarLauncher(const QString& pasta, QString* erro);

// Starts the launcher of pasta, detached, with StringToHex(ComandosAtualizacao()) as its only
// argument and pasta as its working folder. Answers false with a message in *erro when it fails.
bool IniciarLauncher(const QString& pasta, QString* erro);

// Asks the version service; when a newer version is published, writes the launcher, downloads
// the new program with the update window and hands over. Answers true when the process must end
// now (hand-over done, or the update failed after its message), false to go on to the login.
// With GALVORA_MENSAGENS_STDERR=1 in the environment (tests of the whole program) the update's
// messages are recorded instead of shown and written to standard error.
bool VerificarEAtualizar(TdmGlobal& global);
}
