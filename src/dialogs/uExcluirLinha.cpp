#include "uExcluirLinha.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uBotaoDialogo.h"
#include "uKvButton.h"
#include "uResources.h"
#include "uServicos.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString SELECAO = QStringLiteral("SELECAO");
const QString COD_PR = QStringLiteral("COD_PR");

}  // namespace

TfrmExcluirLinha::TfrmExcluirLinha(TdmGlobal* global, TdmExterno* externo, QWidget* parent)
    : QDialog(parent, Qt::Tool),
      sqlProdutosForaLinha(global->sqlConn, QStringLiteral("SELECT COD_PR FROM PRODUTO")),
      sqlProdutos(externo->sqlConn, externo->sqlProdutoInfo.SQL)
{
    setObjectName(QStringLiteral("frmExcluirLinha"));
    setWindowTitle(QStringLiteral("Refêrencias fora de linha"));
    resize(788, 462);
    setModal(true);

    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->setSpacing(0);

    cdsProdutos = new TKvTabelaMemoria(this);
    cdsProdutos->setObjectName(QStringLiteral("cdsProdutos"));
    cdsProdutos->Definir({COD_PR, SELECAO, QStringLiteral("LINHA"), QStringLiteral("GRUPO"),
                          QStringLiteral("COLECAO"), QStringLiteral("MARCA")},
                         {{SELECAO, QStringLiteral(" "), 30, true},
                          {COD_PR, QStringLiteral("Produto"), 150},
                          {QStringLiteral("LINHA"), QStringLiteral("Linha"), 150},
                          {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 150},
                          {QStringLiteral("COLECAO"), QStringLiteral("Coleção"), 150},
                          {QStringLiteral("MARCA"), QStringLiteral("Marca"), 150}});
    Grid1 = new TKvGrade(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setTabela(cdsProdutos);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->OnSelectCell = [this](int coluna, int linha) {
        if (coluna != cdsProdutos->ColunaTick())
            return true;
        Grid1->setCurrentIndex(cdsProdutos->index(linha, 1));
        cdsProdutos->setValor(linha, SELECAO, !cdsProdutos->Valor(linha, SELECAO).toBool());
        return false;
    };
    fundo->addWidget(Grid1, 1);

    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setFixedHeight(44);
    Rectangle1->setStyleSheet(
        QStringLiteral("#Rectangle1 { background: #F3F5F8; border-top: 2px solid #C9D3DF; }"));
    fundo->addWidget(Rectangle1);
    auto* barra = new QHBoxLayout(Rectangle1);
    barra->setContentsMargins(8, 6, 7, 4);
    barra->setSpacing(4);
    btTodos = BotaoDialogo(Rectangle1, "btTodos", QStringLiteral("Todos"), 17, 113);
    btNenhum = BotaoDialogo(Rectangle1, "btNenhum", QStringLiteral("Nenhum"), 16, 113);
    btExcluir = BotaoDialogo(Rectangle1, "btExcluir", QStringLiteral("Excluir"), 0, 105);
    btCancelar = BotaoDialogo(Rectangle1, "btCancelar", QStringLiteral("Cancelar"), 10, 105);
    barra->addWidget(btTodos);
    barra->addWidget(btNenhum);
    barra->addStretch(1);
    barra->addWidget(btExcluir);
    barra->addSpacing(3);
    barra->addWidget(btCancelar);

    connect(btTodos, &TKvButton::OnClick, this, [this] { Selecao(true); });
    connect(btNenhum, &TKvButton::OnClick, this, [this] { Selecao(false); });
    connect(btExcluir, &TKvButton::OnClick, this, [this] { btExcluirClick(); });
    connect(btCancelar, &TKvButton::OnClick, this, [this] { btCancelarClick(); });

    FSelecao.clear();
    FCancel = true;
    Abrir();
}

void TfrmExcluirLinha::showEvent(QShowEvent* e)
{
    if (!FCentralizado) {
        FCentralizado = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

void TfrmExcluirLinha::Abrir()
{
    sqlProdutosForaLinha.Reopen();
    QList<QVector<QVariant>> linhas;
    for (sqlProdutosForaLinha.First(); !sqlProdutosForaLinha.Eof(); sqlProdutosForaLinha.Next()) {
        const QString codigo = sqlProdutosForaLinha.AsString(COD_PR);
        sqlProdutos.Close();
        sqlProdutos.SetParam(QStringLiteral("PRODUTO"), codigo);
        sqlProdutos.Open();
        if (sqlProdutos.IsEmpty()) {
            linhas.append({codigo, true, QString(), QString(), QString(), QString()});
        } else if (sqlProdutos.AsString(QStringLiteral("EMLINHA_PR")) == QStringLiteral("N")) {
            linhas.append({codigo, true, sqlProdutos.AsString(QStringLiteral("LINHA_DESCRICAO")),
                           sqlProdutos.AsString(QStringLiteral("GRUPO_DESCRICAO")),
                           sqlProdutos.AsString(QStringLiteral("COLECAO_DESCRICAO")),
                           sqlProdutos.AsString(QStringLiteral("MARCA_DESCRICAO"))});
        }
    }
    cdsProdutos->Substituir(std::move(linhas));
}

void TfrmExcluirLinha::Selecao(bool Value)
{
    const QModelIndex atual = Grid1->currentIndex();
    Grid1->setUpdatesEnabled(false);
    for (int i = 0; i < cdsProdutos->RecordCount(); ++i)
        cdsProdutos->setValor(i, SELECAO, Value);
    if (atual.isValid())
        Grid1->setCurrentIndex(atual);
    Grid1->setUpdatesEnabled(true);
}

void TfrmExcluirLinha::btExcluirClick()
{
    FSelecao.clear();
    for (int i = 0; i < cdsProdutos->RecordCount(); ++i)
        if (cdsProdutos->Valor(i, SELECAO).toBool())
            FSelecao.append(cdsProdutos->Valor(i, COD_PR).toString());
    if (FSelecao.isEmpty()) {
        Mensagens::Aviso(QStringLiteral("É necessário selecionar um produto para excluir."), this);
        return;
    }
    if (Mensagens::Pergunta(QStringLiteral("Deseja excluir os produtos selecionados?"), this)) {
        FCancel = false;
        accept();
    }
}

void TfrmExcluirLinha::btCancelarClick() { reject(); }
