// Product maintenance of the tool column: adding ERP products through the search dialog, deleting
// products (one, or those out of line) and jumping to a product of the catalog. Every value reaches
// SQL as a parameter; only the exclusion list of the ERP search is text, built by
// TfrmPesquisaProduto::ListaLiteral.
#include "uPrincipal.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uExcluirLinha.h"
#include "uItemGaleria.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"
#include "uServicos.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace {

void InserirPadronizacao(TKvQuery& q, const QString& produto, const QString& padron)
{
    q.SetParam(u"PRODUTO"_s, produto);
    q.SetParam(u"PADRONIZ"_s, padron);
    q.ExecSQL();
}

TKvQuery ComandoInserirPadronizacao(TKvConnection* c)
{
    return TKvQuery(
        c, u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, THUMB_PP, IMAGEM_PP, "
           "DT_ALTER_PP, RESOLUCAO_PP) VALUES (GEN_ID(PADRONIZACAO,1), :PRODUTO, :PADRONIZ, NULL, NULL, "
           "CURRENT_TIMESTAMP, 1)"_s);
}
}

void TfrmGaleria::acPesquisarExecute(QObject*)
{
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
            a->setSelected(true);
            SelecionarReferencia(item);
            return;
        }
    }
}

void TfrmGaleria::acAdicionarExecute(QObject*)
{
    QStringList codigos;
    codigos.reserve(FRefList.size());
    for (const TItemGaleria* t : std::as_const(FRefList))
        codigos << t->Reference();
    TfrmPesquisaProduto dialogo(FExterno, this);
    dialogo.setProdutos(TfrmPesquisaProduto::ListaLiteral(codigos));
    dialogo.exec();
    if (dialogo.Cancel())
        return;

    TKvQuery produto(FGlobal->sqlConn,
                     u"INSERT INTO PRODUTO (COD_PR, DT_ALTER_PR) VALUES (:PRODUTO, CURRENT_TIMESTAMP)"_s);
    TKvQuery padron = ComandoInserirPadronizacao(FGlobal->sqlConn);
    const QStringList selecionados = dialogo.Selecionados().split(u',', Qt::SkipEmptyParts);
    for (const QString& codigo : selecionados) {
        produto.SetParam(u"PRODUTO"_s, codigo);
        produto.ExecSQL();
        for (const TPadroniz& p : FExterno->Padronizacoes(codigo))
            InserirPadronizacao(padron, codigo, p.Codigo);
        TKvQuery& info = FExterno->sqlProdutoInfo;
        info.Close();
        info.SetParam(u"PRODUTO"_s, codigo);
        info.Open();
        if (!info.IsEmpty())
            AdicionarReferencia(codigo, QString(), info.AsString(u"LINHA_PR"_s),
                                info.AsString(u"LINHA_DESCRICAO"_s), info.AsString(u"GRUPO_PR"_s),
                                info.AsString(u"GRUPO_DESCRICAO"_s), info.AsString(u"COLECAO_PR"_s),
                                info.AsString(u"COLECAO_DESCRICAO"_s), info.AsString(u"MARCA_PR"_s),
                                info.AsString(u"MARCA_DESCRICAO"_s), info.AsString(u"EMLINHA_PR"_s),
                                QByteArray());
        info.Close();
    }
    CriarAbasProduto();
}

void TfrmGaleria::acExcluirProdutoExecute()
{
    if (!FSelectedRef)
        return;
    const QString codigo = FSelectedRef->Reference();
    if (!Mensagens::Pergunta(u"Deseja excluir o produto \"%1\" e suas padronizações?"_s.arg(codigo), this))
        return;
    const QString aba = FSelectedTab ? FSelectedTab->Reference() : QString();
    ExcluirReferencia(codigo);
    CriarAbasProduto(aba);
}

void TfrmGaleria::ExcluirReferencia(const QString& Codigo)
{
    TKvQuery padron(FGlobal->sqlConn, u"DELETE FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PRODUTO"_s);
    padron.SetParam(u"PRODUTO"_s, Codigo);
    padron.ExecSQL();
    TKvQuery produto(FGlobal->sqlConn, u"DELETE FROM PRODUTO WHERE COD_PR = :PRODUTO"_s);
    produto.SetParam(u"PRODUTO"_s, Codigo);
    produto.ExecSQL();

    const bool eraSelecionada = FSelectedRef && FSelectedRef->Reference() == Codigo;
    for (int i = 0; i < FRefList.size(); ++i) {
        if (FRefList[i]->Reference() == Codigo) {
            TItemGaleria* t = FRefList.takeAt(i);
            t->hide();
            t->deleteLater();
            break;
        }
    }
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
    for (const QString& codigo : dialogo.SelecionadosLista())
        ExcluirReferencia(codigo);
    CriarAbasProduto(aba);
}
