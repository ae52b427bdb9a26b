// The tool column's product maintenance: adding ERP products through the search dialog, deleting
// products (one, or those out of line) and jumping to a product of the catalog. Every value reaches
// SQL as a parameter; only the exclusion list of the ERP search is text, built by
// TfrmPesquisaProduto::ListaLiteral.
#include "uFaixaReferencias.h"

#include "uFalhaGravacao.h"

#include "uCargaReferencias.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uExcluirLinha.h"
#include "uItemGaleria.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

void TFaixaReferencias::acPesquisarExecute()
{
    QList<TReferenciaPesquisa> refs;
    refs.reserve(FRefList.size());
    for (const TItemGaleria* t : std::as_const(FRefList))
        refs.append({t->Reference(), t->Text(), t->Linha(), t->LinhaDescr(), t->Grupo(), t->GrupoDescr(),
                     t->Colecao(), t->ColecaoDescr(), t->Marca(), t->MarcaDescr(), t->EmLinha()});
    TfrmPesquisaProdutoZivovero dialogo(FExterno, std::move(refs), window());
    dialogo.exec();
    if (dialogo.Cancel() || FRefList.isEmpty())
        return;
    const int indice = dialogo.IndexAtual();
    if (indice < 0 || indice >= FRefList.size())
        return;
    TItemGaleria* item = FRefList[indice];
    const QString codigo = CodigoAgrupamento(item, FSelecao->Agrupamento());
    for (TAbaGaleria* a : std::as_const(FAbas)) {
        if (a->Reference() == codigo) {
            a->setSelected(true);
            SelecionarReferencia(item);
            return;
        }
    }
}

void TFaixaReferencias::acAdicionarExecute()
{
    QStringList codigos;
    codigos.reserve(FRefList.size());
    for (const TItemGaleria* t : std::as_const(FRefList))
        codigos << t->Reference();
    TfrmPesquisaProduto dialogo(FExterno, window());
    dialogo.setProdutos(TfrmPesquisaProduto::ListaLiteral(codigos));
    dialogo.exec();
    if (dialogo.Cancel())
        return;

    // The products and their variants are stored together, then each gets its tile.
    const QStringList selecionados = dialogo.Selecionados().split(u',', Qt::SkipEmptyParts);
    QList<Catalogo::TProdutoNovo> novos;
    for (const QString& codigo : selecionados) {
        Catalogo::TProdutoNovo n{codigo, {}};
        for (const TPadroniz& p : FExterno->Padronizacoes(codigo))
            n.Padronizacoes.append(p.Codigo);
        novos.append(n);
    }
    Catalogo::AdicionarProdutos(*FGlobal, novos);
    for (const QString& codigo : selecionados) {
        if (const auto c = LerClassificacao(*FExterno, codigo))
            AdicionarReferencia(codigo, QString(), *c, QByteArray());
    }
    FSelecao->AnunciarAlteracao(selecionados);
    CriarAbasProduto();
}

void TFaixaReferencias::acExcluirProdutoExecute()
{
    if (!FSelecao->Referencia())
        return;
    const QString codigo = FSelecao->Referencia()->Reference();
    if (!Mensagens::Pergunta(u"Deseja excluir o produto \"%1\" e suas padronizações?"_s.arg(codigo), this))
        return;
    const QString aba = FSelectedTab ? FSelectedTab->Reference() : QString();
    // Refused (another user holds it): the product stays selected, so that trying again acts on it.
    if (ExcluirReferencias({codigo}))
        CriarAbasProduto(aba);
}

bool TFaixaReferencias::ExcluirReferencias(const QStringList& Codigos, const QString& Origem)
{
    try {
        Catalogo::ExcluirProdutos(*FGlobal, Codigos, Origem);
    } catch (const TErroBanco& e) {
        // Held by someone else (or the server went away): nothing was removed, the strip stays.
        ReagirFalhaGravacao(e, this);
        return false;
    }
    FSelecao->AnunciarAlteracao(Codigos);
    const QSet<QString> excluidos(Codigos.cbegin(), Codigos.cend());
    const TItemGaleria* selecionada = FSelecao->Referencia();
    const bool eraSelecionada = selecionada && excluidos.contains(selecionada->Reference());
    for (qsizetype i = FRefList.size() - 1; i >= 0; --i) {
        if (excluidos.contains(FRefList[i]->Reference())) {
            TItemGaleria* t = FRefList.takeAt(i);
            t->hide();
            t->deleteLater();
        }
    }
    // The pages must not keep offering what was just deleted (the next selection refills them).
    if (eraSelecionada)
        FSelecao->setReferencia(nullptr);
    return true;
}

void TFaixaReferencias::acExcluirProdutoLinhaExecute()
{
    TfrmExcluirLinha dialogo(FGlobal, FExterno, window());
    dialogo.exec();
    if (dialogo.Cancel())
        return;
    const QString aba = FSelectedTab ? FSelectedTab->Reference() : QString();
    if (ExcluirReferencias(dialogo.SelecionadosLista(), u"Referências fora de linha"_s))
        CriarAbasProduto(aba);
}