/*
 * Writes UTF-8 lines to a C stream; a failure goes through the same writer, its texts collapsed to
 * single spaces so that each stays on one line.
 */
#include "uSaida.h"

#include "uBanco.h"
#include "uImportarPasta.h"

using namespace Qt::Literals::StringLiterals;

void Escrever(FILE* Saida, const QString& Texto)
{
    std::fputs(Texto.toUtf8().constData(), Saida);
    std::fputc('\n', Saida);
    std::fflush(Saida);
}

void EscreverErro(const QString& Titulo, const std::exception& e)
{
    // Null for other exception types, which fall back to what().
    const auto* banco = dynamic_cast<const TErroBanco*>(&e);
    const QString causa = banco ? banco->Titulo() : QString::fromUtf8(e.what());
    Escrever(stderr, ImportarPasta::Visivel(Titulo + u" "_s + causa.simplified()));
    if (banco && !banco->Detalhe().isEmpty())
        Escrever(stderr, u"  Detalhes: "_s + ImportarPasta::Visivel(banco->Detalhe().simplified()));
}
