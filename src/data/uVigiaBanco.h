#pragma once
// The watchdog of the database layer (uBanco only): a statement that writes is cancelled once it
// has waited longer than TKvConnection::EsperaBloqueio for another transaction's row, and every
// statement running is cancelled when the program is asked to stop (Firebird::PedirParada,
// Firebird::CancelarEmCurso).
#include "uErroBanco.h"

#include <chrono>
#include <ibase.h>

class QSqlDriver;

namespace Vigia {
// A statement running now, as the watchdog sees it.
struct TEmCurso {
    isc_db_handle Banco = 0;
    bool ComLimite = false;
    std::chrono::steady_clock::time_point Limite;
    unsigned Cancelamentos = 0;  // gCancelamentos when it started
    TTipoErroBanco Cancelado = TTipoErroBanco::Outro;
};

// One statement under the watchdog: registered while it runs.
class TVigiado {
public:
    TVigiado(const QSqlDriver* driver, bool comLimite);
    ~TVigiado() { Sair(); }
    // Why the watchdog cancelled it (Outro: it did not); after the statement returned.
    TTipoErroBanco Sair();
    TVigiado(const TVigiado&) = delete;
    TVigiado& operator=(const TVigiado&) = delete;

private:
    TEmCurso FOp;
    bool FSaiu = false;
};

// Whether a statement may wait for another transaction's row lock: anything but a plain SELECT.
bool PodeEsperarBloqueio(const QString& sql);
// After Firebird::PedirParada: throws "Operação interrompida." (kind Interrompido).
void VerificarParada();
}  // namespace Vigia
