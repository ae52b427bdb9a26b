#pragma once
// Database errors as the program reports them: a kind, a headline in the user's words and the
// driver's text as the detail.
#include <QString>
#include <stdexcept>

// What kind of failure a database error is, for the windows and the command line to say what
// happened in the user's words and to decide what comes next (reload, reconnect, stop).
enum class TTipoErroBanco {
    Outro,
    ConexaoPerdida,    // the server went away or can't be reached: the next action reconnects
    BancoDesligado,    // the database is shut down on the server
    Bloqueio,          // another transaction held the row longer than the wait allowed
    Conflito,          // deadlock or update conflict with a concurrent transaction
    Duplicado,         // unique or primary key violation
    ChaveEstrangeira,  // foreign key violation
    Interrompido,      // cancelled because the program was asked to stop
    Removido,          // the row (or its parent) was removed by someone else
    Alterado,          // the row no longer holds what the window read
};

class TErroBanco : public std::runtime_error {
public:
    // A message of the program's own (kind Outro unless told).
    explicit TErroBanco(const QString& msg, TTipoErroBanco tipo = TTipoErroBanco::Outro,
                        const QString& detalhe = {});
    // An error the driver reported, classified; for the kinds above its headline is a Portuguese
    // sentence and the driver's text the detail. Cancelado: the statement was cancelled by the
    // lock wait limit (Bloqueio) or by a stop request (Interrompido).
    static TErroBanco DoDriver(const QString& textoDriver, TTipoErroBanco cancelado = TTipoErroBanco::Outro);

    // The headline and, when there is one, "Detalhes: " and the driver's text as a second paragraph.
    const QString& Mensagem() const { return FMensagem; }
    const QString& Titulo() const { return FTitulo; }
    const QString& Detalhe() const { return FDetalhe; }
    TTipoErroBanco Tipo() const { return FTipo; }
    // The connection is gone (lost or shut down): it was closed and the next statement reopens it.
    bool SemConexao() const
    {
        return FTipo == TTipoErroBanco::ConexaoPerdida || FTipo == TTipoErroBanco::BancoDesligado;
    }

private:
    QString FTitulo, FDetalhe, FMensagem;
    TTipoErroBanco FTipo = TTipoErroBanco::Outro;
};

// The kind of a driver error text (Firebird's own English messages).
TTipoErroBanco ClassificarErroBanco(const QString& textoDriver);
