#pragma once
// TfrmExcluirLinha ("Refêrencias fora de linha"): lists the catalog's products that the ERP no
// longer has or marks out of line ("N"), all ticked, and returns the ones the user confirms.
// It deletes nothing itself: the caller reads Cancel() and Selecionados() and deletes them.
// Filled while it is created; a database error then leaves the constructor as TErroBanco.
#include <QDialog>
#include <QStringList>

#include "uKvGrade.h"

class QFrame;
class TKvButton;
class TdmExterno;
class TdmGlobal;

class TfrmExcluirLinha : public QDialog {
    Q_OBJECT
public:
    TfrmExcluirLinha(TdmGlobal* global, TdmExterno* externo, QWidget* parent = nullptr);

    // True until the user confirms the deletion.
    bool Cancel() const { return FCancel; }
    // Codes confirmed for deletion, in list order, joined with ","; empty when none.
    QString Selecionados() const { return FSelecao.join(u','); }
    QStringList SelecionadosLista() const { return FSelecao; }

    // Fills the list (again).
    void Abrir();
    // Ticks (Todos) or unticks (Nenhum) every row.
    void Selecao(bool Value);
    void btExcluirClick();
    void btCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    TKvGrade* Grid1;
    TKvTabelaMemoria* cdsProdutos;
    QFrame* Rectangle1;
    TKvButton* btTodos;
    TKvButton* btNenhum;
    TKvButton* btExcluir;
    TKvButton* btCancelar;
    bool FCancel = true;
    QStringList FSelecao;
    bool FCentralizado = false;
};
