#pragma once
// TfrmPesquisaProduto ("Adicionar produtos"): searches the ERP's products eligible for the
// catalog and lets the user tick any number of them; Selecionados() gives their codes.
// The statement is built by sbPesquisa from fixed text; what the user types or chooses is bound
// as a statement parameter, never put into the text. Produtos, the catalog's products as a
// literal list made by the caller (see ListaLiteral), is applied to the result: an IN list in the
// text would fail once the catalog holds more than 1,500 products.
#include <QSet>

#include "uPesquisaPadrao.h"

class TfrmPesquisaProduto : public TfrmPesquisaPadrao {
    Q_OBJECT
public:
    explicit TfrmPesquisaProduto(TdmExterno* externo, QWidget* parent = nullptr);

    // Product codes to leave out, as SQL string literals joined with "," ('A1','B''2').
    QString Produtos() const { return FProdutos; }
    void setProdutos(const QString& produtos) { FProdutos = produtos; }
    // The codes as such a list: each enclosed in single quotes with inner quotes doubled.
    static QString ListaLiteral(const QStringList& codigos);
    // The codes of such a list (the reverse of ListaLiteral).
    static QSet<QString> CodigosDaLista(const QString& lista);

    void Pesquisar() override;
    // A click on the tick column toggles the tick and keeps the focus where it was.
    bool gridPesquisaSelectCell(int coluna, int linha);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Placeholder values: the code of a chosen list entry, the committed text of an edit.
    void DefinirValor(const QString& nome, const QString& valor);
    QString Valor(const QString& nome) const;

    QString FProdutos;
    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    QComboBox* cbLinha;
    QComboBox* cbGrupo;
    QComboBox* cbMarca;
    QComboBox* cbColecao;
};
