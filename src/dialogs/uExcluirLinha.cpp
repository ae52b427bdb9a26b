#include "uExcluirLinha.h"

#include "uCatalogo.h"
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

using namespace Qt::Literals::StringLiterals;

namespace {
const QString SELECAO = u"SELECAO"_s;
const QString COD_PR = u"COD_PR"_s;

}  // namespace

TfrmExcluirLinha::TfrmExcluirLinha(TdmGlobal* global, TdmExterno* externo, QWidget* parent)
    : QDialog(parent, Qt::Tool), FGlobal(global), FExterno(externo)
{
    setObjectName(u"frmExcluirLinha"_s);
    setWindowTitle(u"Refêrencias fora de linha"_s);
    resize(788, 462);
    setModal(true);

    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->setSpacing(0);

    cdsProdutos = new TKvTabelaMemoria(this);
    cdsProdutos->setObjectName(u"cdsProdutos"_s);
    // The first list is the order values are stored in a row, the second the order columns appear
    // on screen. COD_PR is field 0 but screen column 1, so the rows Abrir builds must follow the
    // first list.
    cdsProdutos->Definir({COD_PR, SELECAO, u"LINHA"_s, u"GRUPO"_s, u"COLECAO"_s, u"MARCA"_s},
                         {{SELECAO, u" "_s, 30, true},
                          {COD_PR, u"Produto"_s, 150},
                          {u"LINHA"_s, u"Linha"_s, 150},
                          {u"GRUPO"_s, u"Grupo"_s, 150},
                          {u"COLECAO"_s, u"Coleção"_s, 150},
                          {u"MARCA"_s, u"Marca"_s, 150}});
    Grid1 = new TKvGrade(this);
    Grid1->setObjectName(u"Grid1"_s);
    Grid1->setTabela(cdsProdutos);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Returning false tells the grid that the press was handled here; true lets it select the row
    // as usual.
    Grid1->OnSelectCell = [this](int coluna, int linha) {
        if (coluna != cdsProdutos->ColunaTick())
            return true;
        // Tick cells cannot be selected, so the current cell goes to column 1, the product code of
        // the same row.
        Grid1->setCurrentIndex(cdsProdutos->index(linha, 1));
        cdsProdutos->setValor(linha, SELECAO, !cdsProdutos->Valor(linha, SELECAO).toBool());
        return false;
    };
    fundo->addWidget(Grid1, 1);

    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(u"Rectangle1"_s);
    Rectangle1->setFixedHeight(44);
    Rectangle1->setStyleSheet(u"#Rectangle1 { background: #F3F5F8; border-top: 2px solid #C9D3DF; }"_s);
    fundo->addWidget(Rectangle1);
    auto* barra = new QHBoxLayout(Rectangle1);
    barra->setContentsMargins(8, 6, 7, 4);
    barra->setSpacing(4);
    btTodos = BotaoDialogo(Rectangle1, "btTodos", u"Todos"_s, 17, 113);
    btNenhum = BotaoDialogo(Rectangle1, "btNenhum", u"Nenhum"_s, 16, 113);
    btExcluir = BotaoDialogo(Rectangle1, "btExcluir", u"Excluir"_s, 0, 105);
    btCancelar = BotaoDialogo(Rectangle1, "btCancelar", u"Cancelar"_s, 10, 105);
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
    // Centred on the first show only, so a later show leaves the window where the user moved it.
    if (!FCentralizado) {
        FCentralizado = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

void TfrmExcluirLinha::Abrir()
{
    // The rows are collected before the table is touched, so an error while reading leaves the
    // previous list in place. The values are positional and match the field order given to
    // Definir; true is SELECAO.
    QList<QVector<QVariant>> linhas;
    for (const Catalogo::TProdutoForaDeLinha& p : Catalogo::ProdutosForaDeLinha(*FGlobal, *FExterno))
        linhas.append({p.Codigo, true, p.Linha, p.Grupo, p.Colecao, p.Marca});
    cdsProdutos->Substituir(std::move(linhas));
}

void TfrmExcluirLinha::Selecao(bool Value)
{
    const QModelIndex atual = Grid1->currentIndex();
    // setValor signals a change for each row; with updates off the grid is painted once at the end
    // and not during the loop.
    Grid1->setUpdatesEnabled(false);
    for (int i = 0; i < cdsProdutos->RecordCount(); ++i)
        cdsProdutos->setValor(i, SELECAO, Value);
    if (atual.isValid())
        Grid1->setCurrentIndex(atual);
    Grid1->setUpdatesEnabled(true);
}

void TfrmExcluirLinha::btExcluirClick()
{
    // Emptied first, or a second click after a No would append the same codes again.
    FSelecao.clear();
    for (int i = 0; i < cdsProdutos->RecordCount(); ++i)
        if (cdsProdutos->Valor(i, SELECAO).toBool())
            FSelecao.append(cdsProdutos->Valor(i, COD_PR).toString());
    // With nothing ticked the dialog stays open, as it does after a No.
    if (FSelecao.isEmpty()) {
        Mensagens::Aviso(u"É necessário selecionar um produto para excluir."_s, this);
        return;
    }
    if (Mensagens::Pergunta(u"Deseja excluir os produtos selecionados?"_s, this)) {
        FCancel = false;
        accept();
    }
}

void TfrmExcluirLinha::btCancelarClick() { reject(); }
