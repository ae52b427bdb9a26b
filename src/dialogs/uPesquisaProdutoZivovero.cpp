/*
 * Filters the reference list in memory instead of querying the ERP for products; the ERP
 * connection serves the base class and the filter lists. Pesquisar reads the controls, tests each
 * entry of FRefList and stores the position of each match in the hidden INDEX field. IndexAtual
 * later turns the current grid row back into that position, so the list must stay unchanged
 * between the search and that call.
 */
#include "uPesquisaProdutoZivovero.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

TfrmPesquisaProdutoZivovero::TfrmPesquisaProdutoZivovero(TdmExterno* externo,
                                                         QList<TReferenciaPesquisa> refList, QWidget* parent)
    : TfrmPesquisaPadrao(externo, parent), FRefList(std::move(refList))
{
    setObjectName(QStringLiteral("frmPesquisaProdutoZivovero"));
    setWindowTitle(QStringLiteral("Pesquisar produto"));
    resize(1010, height());

    TFiltrosProduto f;
    f.Criar(Rectangle3);
    edtCodigo = f.edtCodigo;
    edtProduto = f.edtProduto;
    edtProduto->setMaxLength(400);
    cbLinha = f.cbLinha;
    cbGrupo = f.cbGrupo;
    cbMarca = f.cbMarca;
    cbColecao = f.cbColecao;

    cdsProdutos = tabPesquisa;
    cdsProdutos->setObjectName(QStringLiteral("cdsProdutos"));
    // SELECAO and INDEX are fields without a grid column. LINHA, GRUPO, COLECAO and MARCA hold
    // descriptions here, while the filters compare codes.
    cdsProdutos->Definir({QStringLiteral("COD_PR"), QStringLiteral("SELECAO"), QStringLiteral("LINHA"),
                          QStringLiteral("GRUPO"), QStringLiteral("COLECAO"), QStringLiteral("MARCA"),
                          QStringLiteral("INDEX")},
                         {{QStringLiteral("COD_PR"), QStringLiteral("Código"), 120},
                          {QStringLiteral("LINHA"), QStringLiteral("Linha"), 150},
                          {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 150},
                          {QStringLiteral("COLECAO"), QStringLiteral("Coleção"), 150},
                          {QStringLiteral("MARCA"), QStringLiteral("Marca"), 150}});
    gridPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);

    FormCreate();
    setKeyField(QStringLiteral("COD_PR"));
    f.Preencher(externo);
}

void TfrmPesquisaProdutoZivovero::showEvent(QShowEvent* e)
{
    TfrmPesquisaPadrao::showEvent(e);
    edtCodigo->setFocus();
}

void TfrmPesquisaProdutoZivovero::Pesquisar()
{
    TfrmPesquisaPadrao::Pesquisar();
    // Read straight from the controls, so text not yet committed by Return or a focus change
    // counts too.
    const QString codigo = edtCodigo->text();
    const QString descricao = edtProduto->text();
    const QString linha = TFiltrosProduto::Codigo(cbLinha);
    const QString grupo = TFiltrosProduto::Codigo(cbGrupo);
    const QString colecao = TFiltrosProduto::Codigo(cbColecao);
    const QString marca = TFiltrosProduto::Codigo(cbMarca);

    QList<QVector<QVariant>> linhas;
    for (int i = 0; i < FRefList.size(); ++i) {
        const TReferenciaPesquisa& r = FRefList[i];
        // An empty filter accepts everything; the others must all match. The code is compared
        // whole and case-sensitively, so 12 does not find 123, while the description matches any
        // part in either case, so "cami" finds "Camiseta".
        if ((!codigo.isEmpty() && r.Reference != codigo) ||
            (!descricao.isEmpty() && !r.Text.contains(descricao, Qt::CaseInsensitive)) ||
            (!linha.isEmpty() && r.Linha != linha) || (!grupo.isEmpty() && r.Grupo != grupo) ||
            (!colecao.isEmpty() && r.Colecao != colecao) || (!marca.isEmpty() && r.Marca != marca))
            continue;
        // The values are positional and must follow the field order given to Definir. i is the
        // position before filtering: if entries 1 and 4 match, grid rows 0 and 1 carry INDEX 1 and
        // 4.
        linhas.append({r.Reference, false, r.LinhaDescr, r.GrupoDescr, r.ColecaoDescr, r.MarcaDescr, i});
    }
    cdsProdutos->Substituir(std::move(linhas));  // one reset: the grid repaints once
}

int TfrmPesquisaProdutoZivovero::IndexAtual() const
{
    const int linha = gridPesquisa->LinhaAtual();
    // The grid row is not the list position once a filter has dropped entries, so the stored INDEX
    // is returned.
    return linha < 0 ? -1 : cdsProdutos->Valor(linha, QStringLiteral("INDEX")).toInt();
}
