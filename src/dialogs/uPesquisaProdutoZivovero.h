#pragma once
// TfrmPesquisaProdutoZivovero ("Pesquisar produto"): searches the references loaded in the main
// window (given as a list, in the window's order) and returns one; IndexAtual() is the position
// of the chosen reference in that list. References out of line are listed too.
#include <QList>

#include "uPesquisaPadrao.h"

// What the catalog search needs of one loaded reference.
struct TReferenciaPesquisa {
    QString Reference;  // product code
    QString Text;       // catalog description
    QString Linha, LinhaDescr;
    QString Grupo, GrupoDescr;
    QString Colecao, ColecaoDescr;
    QString Marca, MarcaDescr;
    QString EmLinha;
};

class TfrmPesquisaProdutoZivovero : public TfrmPesquisaPadrao {
    Q_OBJECT
public:
    TfrmPesquisaProdutoZivovero(TdmExterno* externo, QList<TReferenciaPesquisa> refList,
                                QWidget* parent = nullptr);

    bool MultiSelecao() const override { return false; }
    void Pesquisar() override;

    const QList<TReferenciaPesquisa>& RefList() const { return FRefList; }
    void setRefList(QList<TReferenciaPesquisa> refList) { FRefList = std::move(refList); }
    // INDEX of the current row (the reference's position in RefList), or -1 when no row is chosen.
    int IndexAtual() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<TReferenciaPesquisa> FRefList;
    TKvTabelaMemoria* cdsProdutos;  // the rows shown (same object as tabPesquisa)
    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    QComboBox* cbLinha;
    QComboBox* cbGrupo;
    QComboBox* cbMarca;
    QComboBox* cbColecao;
};
