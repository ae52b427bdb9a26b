#pragma once
// Version check and self-update at start-up.
class TdmGlobal;

namespace Atualizacao {
// Asks the version service; when a newer version is published, writes the launcher, downloads
// the new program with the update window and hands over. Answers true when the process must end
// now (hand-over done, or the update failed after its message), false to go on to the login.
bool VerificarEAtualizar(TdmGlobal &global);
}
