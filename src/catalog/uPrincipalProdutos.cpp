// Product maintenance: adding ERP products through the search dialog, deleting products (one, or
// those out of line), importing new variants, jumping to a product of the catalog, the blocked
// variant check and the reference description memo. Every value reaches SQL as a parameter; only
// the exclusion list of the ERP search is text, built by TfrmPesquisaProduto::ListaLiteral.
#include "uPrincipal.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uExcluirLinha.h"
#include "uExcluirPadronizacaoBloqueada.h"
#include "uItemGaleria.h"
#include "uPesquisaProduto.h"
#include "uPesquisaProdutoZivovero.h"
#include "uServicos.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextCursor>

namespace {
QString L(const char* t) { return QString::fromLatin1(t); }

const QString PromptDescricao = QStringLiteral("Descrição do produto - Click para digitar");
constexpr int MaxDescricao = 400;  // size of TEXT_PR

class TFiltroFoco : public QObject {
public:
    TFiltroFoco(QObject* parent, std::function<void()> entrar, std::function<void()> sair)
        : QObject(parent), FEntrar(std::move(entrar)), FSair(std::move(sair))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            FEntrar();
        else if (e->type() == QEvent::FocusOut)
            FSair();
        return false;
    }

private:
    std::function<void()> FEntrar, FSair;
};

void InserirPadronizacao(TKvQuery& q, const QString& produto, const QString& padron)
{
    q.SetParam(L("PRODUTO"), produto);
    q.SetParam(L("PADRONIZ"), padron);
    q.ExecSQL();
}

TKvQuery ComandoInserirPadronizacao(TKvConnection* c)
{
    return TKvQuery(
        c, L("INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, THUMB_PP, IMAGEM_PP, "
             "DT_ALTER_PP, RESOLUCAO_PP) VALUES (GEN_ID(PADRONIZACAO,1), :PRODUTO, :PADRONIZ, NULL, NULL, "
             "CURRENT_TIMESTAMP, 1)"));
}
}

void TfrmGaleria::CriarProdutos()
{
    connect(acExcluirProduto, &QAction::triggered, this, [this] { acExcluirProdutoExecute(); });
    connect(acExcluirProdutoLinha, &QAction::triggered, this, [this] { acExcluirProdutoLinhaExecute(); });
    connect(acImportarPadronizacoes, &QAction::triggered, this, [this] { acImportarPadronizacoesExecute(); });
    connect(acExcluirPadronizacoesBloqueadas, &QAction::triggered, this,
            [this] { acExcluirPadronizacoesBloqueadasExecute(); });
    connect(acPesquisar, &QAction::triggered, this, [this] { acPesquisarExecute(acPesquisar); });
    connect(acAdicionar, &QAction::triggered, this, [this] { acAdicionarExecute(acAdicionar); });

    edtRefDescricao->setReadOnly(false);
    edtRefDescricao->installEventFilter(new TFiltroFoco(
        this, [this] { edtRefDescricaoEnter(); }, [this] { edtRefDescricaoExit(); }));
    // Showing a text (setPlainText) runs with the undo history switched off; what the user types,
    // pastes, cuts, drops or undoes runs with it on.
    connect(edtRefDescricao, &QPlainTextEdit::textChanged, this, [this] {
        if (edtRefDescricao->document()->isUndoRedoEnabled())
            edtRefDescricaoChangeTracking();
    });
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
                     L("INSERT INTO PRODUTO (COD_PR, DT_ALTER_PR) VALUES (:PRODUTO, CURRENT_TIMESTAMP)"));
    TKvQuery padron = ComandoInserirPadronizacao(FGlobal->sqlConn);
    const QStringList selecionados = dialogo.Selecionados().split(u',', Qt::SkipEmptyParts);
    for (const QString& codigo : selecionados) {
        produto.SetParam(L("PRODUTO"), codigo);
        produto.ExecSQL();
        for (const TPadroniz& p : FExterno->Padronizacoes(codigo))
            InserirPadronizacao(padron, codigo, p.Codigo);
        TKvQuery& info = FExterno->sqlProdutoInfo;
        info.Close();
        info.SetParam(L("PRODUTO"), codigo);
        info.Open();
        if (!info.IsEmpty())
            AdicionarReferencia(codigo, QString(), info.AsString(L("LINHA_PR")),
                                info.AsString(L("LINHA_DESCRICAO")), info.AsString(L("GRUPO_PR")),
                                info.AsString(L("GRUPO_DESCRICAO")), info.AsString(L("COLECAO_PR")),
                                info.AsString(L("COLECAO_DESCRICAO")), info.AsString(L("MARCA_PR")),
                                info.AsString(L("MARCA_DESCRICAO")), info.AsString(L("EMLINHA_PR")),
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
    if (!Mensagens::Pergunta(
            QStringLiteral("Deseja excluir o produto \"%1\" e suas padronizações?").arg(codigo), this))
        return;
    const QString aba = FSelectedTab ? FSelectedTab->Reference() : QString();
    ExcluirReferencia(codigo);
    CriarAbasProduto(aba);
}

void TfrmGaleria::ExcluirReferencia(const QString& Codigo)
{
    TKvQuery padron(FGlobal->sqlConn, L("DELETE FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PRODUTO"));
    padron.SetParam(L("PRODUTO"), Codigo);
    padron.ExecSQL();
    TKvQuery produto(FGlobal->sqlConn, L("DELETE FROM PRODUTO WHERE COD_PR = :PRODUTO"));
    produto.SetParam(L("PRODUTO"), Codigo);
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
    // The column must not keep offering the variants just deleted (the next selection refills it).
    if (eraSelecionada) {
        CarregarPadronizacao(QString());
        lblReferencia->clear();
        edtRefDescricao->setPlainText(QString());
    }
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

void TfrmGaleria::acImportarPadronizacoesExecute()
{
    if (!FSelectedRef)
        return;
    const QString codigo = FSelectedRef->Reference();
    const TPadronizList erp = FExterno->Padronizacoes(codigo);
    TKvQuery& q = FGlobal->sqlPadronizacao;
    q.Close();
    q.SetParam(L("PRODUTO"), codigo);
    q.Open();
    QSet<QString> existentes;
    for (q.First(); !q.Eof(); q.Next())
        existentes.insert(q.AsString(L("PADRONIZ_PP")));
    q.Close();
    TKvQuery padron = ComandoInserirPadronizacao(FGlobal->sqlConn);
    for (const TPadroniz& p : erp) {
        if (existentes.contains(p.Codigo))
            continue;
        InserirPadronizacao(padron, codigo, p.Codigo);
        existentes.insert(p.Codigo);
    }
    SelecionarReferencia(FSelectedRef);
}

void TfrmGaleria::acExcluirPadronizacoesBloqueadasExecute()
{
    TfrmExcluirPadronizacaoBloqueada janela(FGlobal, FExterno, this);
    connect(&janela, &TfrmExcluirPadronizacaoBloqueada::PadronizacoesExcluidas, this,
            [this] { AtualizarPadronizacoes(); });
    janela.Executar();
}

void TfrmGaleria::edtRefDescricaoEnter()
{
    if (edtRefDescricao->toPlainText() == PromptDescricao)
        edtRefDescricao->setPlainText(QString());
}

void TfrmGaleria::edtRefDescricaoExit()
{
    if (edtRefDescricao->toPlainText().isEmpty())
        edtRefDescricao->setPlainText(PromptDescricao);
}

void TfrmGaleria::edtRefDescricaoChangeTracking()
{
    QString texto = edtRefDescricao->toPlainText();
    if (texto.size() > MaxDescricao) {
        texto.truncate(MaxDescricao);
        edtRefDescricao->setPlainText(texto);
        edtRefDescricao->moveCursor(QTextCursor::End);
    }
    if (!FSelectedRef || texto == FSelectedRef->Text())
        return;
    TKvQuery q(FGlobal->sqlConn, L("UPDATE PRODUTO SET TEXT_PR = :TEXTO WHERE COD_PR = :PRODUTO"));
    q.SetParam(L("TEXTO"), texto);
    q.SetParam(L("PRODUTO"), FSelectedRef->Reference());
    q.ExecSQL();
    FSelectedRef->setText(texto);
}
