#pragma once
// TSelecao: what the catalog window has selected, shared by the frame, the strip and the pages:
// the grouping of the strip, the reference, its variants and the selected variant, and the page
// shown. Whoever changes a part sets it here; whoever depends on it follows the change signals.
// No widgets are made or owned here: the tiles named are the strip's and the photos page's, and
// their owners clear them before deleting them. User-interface thread only.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include "uAbaGaleria.h"

class TItemGaleria;

// The window's pages, in the order of the left column.
enum class TPagina { pgFotos = 0, pgDetalhes = 1, pgCaixas = 2, pgMarketing = 3, pgCobertura = 4 };

class TSelecao : public QObject {
    Q_OBJECT
public:
    explicit TSelecao(QObject* parent = nullptr);

    TTipoAbas Agrupamento() const { return FAgrupamento; }
    void setAgrupamento(TTipoAbas Tipo);  // emits AgrupamentoMudou when it changes
    TItemGaleria* Referencia() const { return FReferencia; }
    // Emits ReferenciaMudou, also for the same tile (selecting it again reloads what follows it).
    void setReferencia(TItemGaleria* Referencia);
    // The variant tiles of the selected reference, in order (the photos page's column).
    const QList<TItemGaleria*>& Padronizacoes() const { return FPadronizacoes; }
    void setPadronizacoes(const QList<TItemGaleria*>& Lista);  // emits PadronizacoesMudaram
    TItemGaleria* Padronizacao() const { return FPadronizacao; }
    void setPadronizacao(TItemGaleria* Padronizacao);  // emits PadronizacaoMudou (also for the same)
    TPagina Pagina() const { return FPagina; }
    void setPagina(TPagina Pagina);  // emits PaginaMudou when it changes

    // Asks the strip to select Referencia again (its variants and everything after them reload).
    void RecarregarReferencia();
    // Asks the strip to select Referencia (a tile of the strip).
    void PedirReferencia(TItemGaleria* Referencia);
    // The first thumbnail of a reference changed (its tile in the strip shows it).
    void AnunciarMiniatura(const QString& Referencia, const QByteArray& Miniatura);
    // Asks the window to select a reference and its variant (by code) and show the page given.
    void PedirPadronizacao(const QString& Referencia, const QString& Padronizacao, TPagina Pagina);
    // What is stored for these references changed in a way the selection does not tell (an intake
    // of many files, products removed).
    void AnunciarAlteracao(const QStringList& Referencias);

signals:
    void AgrupamentoMudou(TTipoAbas Tipo);
    void ReferenciaMudou(TItemGaleria* Referencia);  // null: none
    void PadronizacoesMudaram();
    void PadronizacaoMudou(TItemGaleria* Padronizacao);  // null: none
    void PaginaMudou(TPagina Nova, TPagina Anterior);
    void ReferenciaPedida(TItemGaleria* Referencia);
    void MiniaturaMudou(const QString& Referencia, const QByteArray& Miniatura);
    void PadronizacaoPedida(const QString& Referencia, const QString& Padronizacao, TPagina Pagina);
    void CatalogoAlterado(const QStringList& Referencias);

private:
    TTipoAbas FAgrupamento = TTipoAbas::taLinha;
    TItemGaleria* FReferencia = nullptr;
    QList<TItemGaleria*> FPadronizacoes;
    TItemGaleria* FPadronizacao = nullptr;
    TPagina FPagina = TPagina::pgFotos;
};
