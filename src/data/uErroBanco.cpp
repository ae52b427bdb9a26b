/*
 * Turns the database driver's error text into an exception that carries a kind, a message for the
 * user and the driver's own words. DoDriver passes the text to ClassificarErroBanco, which picks
 * the kind by searching for known phrases, and then builds the TErroBanco with the Portuguese
 * message for that kind. A text that matches no phrase still produces an exception, of kind Outro
 * or whatever the constructor defaults to.
 */
#include "uErroBanco.h"

#include <QStringView>

// The base class is built first, so what() already holds the joined text when FMensagem is copied
// from it. FTitulo keeps msg alone, without the details.
TErroBanco::TErroBanco(const QString& msg, TTipoErroBanco tipo, const QString& detalhe)
    : std::runtime_error(
          (detalhe.isEmpty() ? msg : msg + QStringLiteral("\n\nDetalhes: ") + detalhe).toStdString()),
      FTitulo(msg), FDetalhe(detalhe), FMensagem(QString::fromStdString(what())), FTipo(tipo)
{
}

// The first match wins, so the order of the tests decides the kind when a text holds several
// phrases.
TTipoErroBanco ClassificarErroBanco(const QString& textoDriver)
{
    // The text is lowered once, so each phrase below must be written in lower case or it can never
    // match.
    const QString t = textoDriver.toLower();
    auto tem = [&](const char16_t* s) { return t.contains(QStringView(s)); };
    // "connection shutdown" is left out here even when the text also mentions a database, so that
    // it reaches the next test and counts as a lost connection.
    if (tem(u"shutdown") && (tem(u"database") || tem(u"shut down")) && !tem(u"connection shutdown"))
        return TTipoErroBanco::BancoDesligado;
    if (tem(u"error reading data from the connection") || tem(u"error writing data to the connection") ||
        tem(u"error reading/writing data") || tem(u"connection shutdown") || tem(u"connection lost") ||
        tem(u"unable to complete network request") || tem(u"connection refused") ||
        tem(u"failed to establish a connection") || tem(u"connection rejected") || tem(u"network error") ||
        tem(u"error occurred during login"))
        return TTipoErroBanco::ConexaoPerdida;
    // Tested before the deadlock phrases: a text with both "lock time-out" and "deadlock" is
    // Bloqueio, not Conflito.
    if (tem(u"lock time-out") || tem(u"lock conflict on no wait"))
        return TTipoErroBanco::Bloqueio;
    if (tem(u"deadlock") || tem(u"update conflicts with concurrent update"))
        return TTipoErroBanco::Conflito;
    if (tem(u"violation of primary or unique key"))
        return TTipoErroBanco::Duplicado;
    if (tem(u"violation of foreign key"))
        return TTipoErroBanco::ChaveEstrangeira;
    if (tem(u"operation was cancelled"))
        return TTipoErroBanco::Interrompido;
    return TTipoErroBanco::Outro;
}

// cancelado lets the caller say what a cancelled operation meant. With Bloqueio, for example,
// "operation was cancelled" yields the record-in-use message; with Outro it stays Interrompido.
// Other kinds of error ignore it.
TErroBanco TErroBanco::DoDriver(const QString& texto, TTipoErroBanco cancelado)
{
    TTipoErroBanco tipo = ClassificarErroBanco(texto);
    if (tipo == TTipoErroBanco::Interrompido && cancelado != TTipoErroBanco::Outro)
        tipo = cancelado;
    switch (tipo) {
    case TTipoErroBanco::ConexaoPerdida:
        return TErroBanco(
            QStringLiteral("A conexão com o servidor do banco de dados foi perdida ou não pôde ser "
                           "aberta. Verifique a rede e se o servidor está ligado; a próxima ação "
                           "conecta de novo, sem fechar o programa."),
            tipo, texto);
    case TTipoErroBanco::BancoDesligado:
        return TErroBanco(
            QStringLiteral("O banco de dados está desligado no servidor (manutenção). Tente de novo "
                           "mais tarde ou fale com o administrador."),
            tipo, texto);
    case TTipoErroBanco::Bloqueio:
        return TErroBanco(
            QStringLiteral("O registro está sendo alterado por outro usuário neste momento. Aguarde "
                           "alguns segundos e tente de novo."),
            tipo, texto);
    case TTipoErroBanco::Conflito:
        return TErroBanco(
            QStringLiteral("Outro usuário alterou o mesmo registro ao mesmo tempo e a alteração não "
                           "foi gravada. Tente de novo."),
            tipo, texto);
    case TTipoErroBanco::Duplicado:
        return TErroBanco(
            QStringLiteral("Já existe um registro com esta chave, talvez gravado por outro usuário. "
                           "Atualize a tela e tente de novo."),
            tipo, texto);
    case TTipoErroBanco::ChaveEstrangeira:
        return TErroBanco(
            QStringLiteral("O registro depende de outro que não existe mais, ou outro registro ainda "
                           "depende dele. Atualize a tela e tente de novo."),
            tipo, texto);
    case TTipoErroBanco::Interrompido:
        return TErroBanco(QStringLiteral("Operação interrompida."), tipo, texto);
    default:
        // A text the column's code page can't hold, in a set the program does not check itself.
        if (texto.contains(QStringLiteral("Cannot transliterate character between character sets")))
            return TErroBanco(
                QStringLiteral("O texto tem um caractere que o banco de dados não consegue guardar "
                               "no conjunto de caracteres da coluna. Troque-o por outro; nada foi "
                               "gravado."),
                tipo, texto);
        // With no friendlier wording to offer, the driver's text itself becomes the title.
        return TErroBanco(texto);
    }
}
