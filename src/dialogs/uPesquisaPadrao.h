#pragma once
// TfrmPesquisaPadrao: the base of the product search dialogs. It owns the grid and its in-memory
// table, the button bar, the tick bookkeeping and the OK/Cancel protocol: the caller shows it
// modally and then reads Cancel() and Selecionados() (or what a subclass adds).
// Database errors are not caught here; they reach the application's default error handler.
#include <QDialog>
#include <QStringList>

#include "uKvGrade.h"
#include "uKvSQLBuilder.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class TKvButton;
class TdmExterno;

class TfrmPesquisaPadrao : public QDialog {
    Q_OBJECT
public:
    // externo: the ERP data module whose connection the search runs on (not owned).
    explicit TfrmPesquisaPadrao(TdmExterno* externo, QWidget* parent = nullptr);

    // True until the user confirms with OK.
    bool Cancel() const { return FCancel; }
    // Name of the result field that identifies a row.
    QString KeyField() const { return FKeyField; }
    // Keys of the ticked rows, in ticking order, joined with ","; empty when none.
    QString Selecionados() const { return FSelecao.join(u','); }

    // True: rows are chosen by ticking.
    virtual bool MultiSelecao() const { return true; }
    virtual void Pesquisar();
    // Ticks or unticks every row of the result.
    void MarcarTodos(bool value);

    void btPesquisarClick() { Pesquisar(); }
    void btTodosClick() { MarcarTodos(true); }
    void btNenhumClick() { MarcarTodos(false); }
    void btOKClick();
    void btCancelarClick();

protected:
    // Applies what depends on the subclass: call at the end of every constructor.
    void FormCreate();
    void showEvent(QShowEvent* e) override;
    void setKeyField(const QString& campo) { FKeyField = campo; }
    // Keeps the selection in step with one row's tick.
    void SelecaoChange(int linha);

    TdmExterno* FExterno;
    QFrame* Rectangle3;  // filter area, filled by the subclasses
    TKvGrade* gridPesquisa;
    TKvTabelaMemoria* tabPesquisa;  // the rows shown by the grid
    TKvSQLBuilder* sbPesquisa;

private:
    QFrame* Rectangle2;  // button bar
    TKvButton* btPesquisar;
    TKvButton* btTodos;
    TKvButton* btNenhum;
    TKvButton* btOK;
    TKvButton* btCancelar;
    bool FCancel = true;
    QString FKeyField;
    QStringList FSelecao;
    bool FCentralizado = false;
};

// The six product filters shared by the two product searches: code, description and the four
// code-table lists (line, group, brand, collection). Each list starts with an empty entry,
// which means "any".
struct TFiltrosProduto {
    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    QComboBox* cbLinha;
    QComboBox* cbGrupo;
    QComboBox* cbMarca;
    QComboBox* cbColecao;

    // Creates the controls in the filter area.
    void Criar(QFrame* area);
    // Reads the ERP code tables again and fills the four lists (description shown, code kept as
    // the entry's data).
    void Preencher(TdmExterno* externo);
    // Code of the chosen entry, or empty.
    static QString Codigo(const QComboBox* cb);
};
