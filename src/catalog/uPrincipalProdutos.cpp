// Product maintenance of the tool column: adding ERP products through the search dialog, deleting
// products (one, or those out of line) and jumping to a product of the catalog. Every value reaches
// SQL as a parameter; only the exclusion list of the ERP search is text, built by
// TfrmPesquisaProduto::ListaLiteral.
#include "uPrincipal.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uExcluirLinha.h"
#include "uItemGaleria.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"
#include "uServicos.h"

#include <QAction>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

void TfrmGaleria::acPesquisarExecute(QObject*)
{
    // The rows are built in the order of FRefList, so the index the dialog returns can be used
    // directly on that list. The order must not change between here and the lookup below.
    QList<TReferenciaPesquisa> refs;
    refs.reserve(FRefList.size());
    for (const TItemGaleria* t : std::as_const(FRefList))
        refs.append({t->Reference(), t->Text(), t->Linha(), t->LinhaDescr(), t->Grupo(), t->GrupoDescr(),
                     t->Colecao(), t->ColecaoDescr(), t->Marca(), t->MarcaDescr(), t->EmLinha()});
    TfrmPesquisaProdutoZivovero dialogo(FExterno, std::move(refs), this);
    dialogo.exec();
    if (dialogo.Cancel() || FRefList.isEmpty())
        return;
    const int indice = dialogo.IndexAtual();
    if (indice < 0 || indice >= FRefList.size())
        return;
    TItemGaleria* item = FRefList[indice];
    const QString codigo = CodigoAgrupamento(item, FTipoAbas);
    for (TAbaGaleria* a : std::as_const(FAbas)) {
        if (a->Reference() == codigo) {
            // The tab goes first. Through OnSelect, SelecionarAba filters the strip and selects
            // the first reference of the group, so selecting the wanted item before the tab would
            // be undone.
            a->setSelected(true);
            SelecionarReferencia(item);
            return;
        }
    }
}

void TfrmGaleria::acAdicionarExecute(QObject*)
{
    // Products already in the strip are collected so that the search can leave them out.
    QStringList codigos;
    codigos.reserve(FRefList.size());
    for (const TItemGaleria* t : std::as_const(FRefList))
        codigos << t->Reference();
    TfrmPesquisaProduto dialogo(FExterno, this);
    dialogo.setProdutos(TfrmPesquisaProduto::ListaLiteral(codigos));
    dialogo.exec();
    if (dialogo.Cancel())
        return;

    // The products and their variants are stored together, then each gets its tile.
    const QStringList selecionados = dialogo.Selecionados().split(u',', Qt::SkipEmptyParts);
    // Empty parts of the selection are skipped, so "12,,15" gives two products. A product without
    // variants is still added, with an empty variant list.
    QList<Catalogo::TProdutoNovo> novos;
    for (const QString& codigo : selecionados) {
        Catalogo::TProdutoNovo n{codigo, {}};
        for (const TPadroniz& p : FExterno->Padronizacoes(codigo))
            n.Padronizacoes.append(p.Codigo);
        novos.append(n);
    }
    // Storing comes before any tile is made, so an exception here leaves the strip unchanged.
    Catalogo::AdicionarProdutos(*FGlobal, novos);
    for (const QString& codigo : selecionados) {
        TKvQuery& info = FExterno->sqlProdutoInfo;
        info.Close();
        info.SetParam(u"PRODUTO"_s, codigo);
        info.Open();
        // A product the ERP query does not find gets no tile. The empty byte array passed as
        // thumbnail is a present value, so AdicionarReferencia shows the no-image picture without
        // querying for one.
        if (!info.IsEmpty())
            AdicionarReferencia(codigo, QString(), info.AsString(u"LINHA_PR"_s),
                                info.AsString(u"LINHA_DESCRICAO"_s), info.AsString(u"GRUPO_PR"_s),
                                info.AsString(u"GRUPO_DESCRICAO"_s), info.AsString(u"COLECAO_PR"_s),
                                info.AsString(u"COLECAO_DESCRICAO"_s), info.AsString(u"MARCA_PR"_s),
                                info.AsString(u"MARCA_DESCRICAO"_s), info.AsString(u"EMLINHA_PR"_s),
                                QByteArray());
        info.Close();
    }
    // New tiles start hidden and may belong to a group that has no tab yet. Rebuilding the tabs
    // groups them and filters the strip again.
    CriarAbasProduto();
}

void TfrmGaleria::acExcluirProdutoExecute()
{
    if (!FSelectedRef)
        return;
    const QString codigo = FSelectedRef->Reference();
    if (!Mensagens::Pergunta(u"Deseja excluir o produto \"%1\" e suas padronizações?"_s.arg(codigo), this))
        return;
    // The key is copied now because CriarAbasProduto deletes the tabs. If the group vanished with
    // its last product, the first tab is selected instead.
    const QString aba = FSelectedTab ? FSelectedTab->Reference() : QString();
    ExcluirReferencias({codigo});
    CriarAbasProduto(aba);
}

void TfrmGaleria::ExcluirReferencias(const QStringList& Codigos)
{
    // The database goes first, so an exception leaves the tiles in place.
    Catalogo::ExcluirProdutos(*FGlobal, Codigos);
    const QSet<QString> excluidos(Codigos.cbegin(), Codigos.cend());
    const bool eraSelecionada = FSelectedRef && excluidos.contains(FSelectedRef->Reference());
    // Runs backwards because takeAt shifts the later items: taking B out of A, B, C at index 1
    // moves C to 1, which was already visited, and the loop goes on with A at 0.
    for (qsizetype i = FRefList.size() - 1; i >= 0; --i) {
        if (excluidos.contains(FRefList[i]->Reference())) {
            TItemGaleria* t = FRefList.takeAt(i);
            t->hide();
            // Deletion waits for the event loop, in case the tile is still handling an event. It
            // is hidden first so that it does not linger on screen.
            t->deleteLater();
        }
    }
    // Cleared even when the selected product survives. Both callers rebuild the tabs right
    // afterwards, which selects a reference again if the chosen tab has one.
    FSelectedRef = nullptr;
    // The pages must not keep offering what was just deleted (the next selection refills them).
    if (eraSelecionada)
        emit ReferenciaSelecionada(nullptr);
}

void TfrmGaleria::acExcluirProdutoLinhaExecute()
{
    TfrmExcluirLinha dialogo(FGlobal, FExterno, this);
    dialogo.exec();
    if (dialogo.Cancel())
        return;
    const QString aba = FSelectedTab ? FSelectedTab->Reference() : QString();
    ExcluirReferencias(dialogo.SelecionadosLista());
    CriarAbasProduto(aba);
}
