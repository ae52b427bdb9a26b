/*
 * Stores the shared selection and turns changes to it into signals. The setters write their field
 * before they emit, so a slot that reads the object back already sees the new value. The request
 * and announcement methods keep nothing: they only hand their arguments on to whoever is
 * connected.
 */
#include "uSelecao.h"

TSelecao::TSelecao(QObject* parent) : QObject(parent) {}

void TSelecao::setAgrupamento(TTipoAbas Tipo)
{
    if (FAgrupamento == Tipo)
        return;
    FAgrupamento = Tipo;
    emit AgrupamentoMudou(Tipo);
}

void TSelecao::setReferencia(TItemGaleria* Referencia)
{
    FReferencia = Referencia;
    emit ReferenciaMudou(Referencia);
}

void TSelecao::setPadronizacoes(const QList<TItemGaleria*>& Lista)
{
    FPadronizacoes = Lista;
    // A selected variant missing from the new list is dropped without PadronizacaoMudou;
    // PadronizacoesMudaram, emitted after the reset, is the signal that tells of it.
    if (FPadronizacao && !FPadronizacoes.contains(FPadronizacao))
        FPadronizacao = nullptr;
    emit PadronizacoesMudaram();
}

void TSelecao::setPadronizacao(TItemGaleria* Padronizacao)
{
    FPadronizacao = Padronizacao;
    emit PadronizacaoMudou(Padronizacao);
}

void TSelecao::setPagina(TPagina Pagina)
{
    if (FPagina == Pagina)
        return;
    const TPagina anterior = FPagina;
    FPagina = Pagina;
    emit PaginaMudou(Pagina, anterior);
}

void TSelecao::RecarregarReferencia()
{
    if (FReferencia)
        emit ReferenciaPedida(FReferencia);
}

void TSelecao::PedirReferencia(TItemGaleria* Referencia)
{
    if (Referencia)
        emit ReferenciaPedida(Referencia);
}

void TSelecao::AnunciarMiniatura(const QString& Referencia, const QByteArray& Miniatura)
{
    emit MiniaturaMudou(Referencia, Miniatura);
}

void TSelecao::PedirPadronizacao(const QString& Referencia, const QString& Padronizacao, TPagina Pagina)
{
    emit PadronizacaoPedida(Referencia, Padronizacao, Pagina);
}

void TSelecao::AnunciarAlteracao(const QStringList& Referencias)
{
    if (!Referencias.isEmpty())
        emit CatalogoAlterado(Referencias);
}
