#pragma once
// TPaginaCaixas: the boxes page: the ERP's packing boxes offered to the selected reference (its own,
// and those of its group or line) and their size grids, all written to the ERP at once.
// On the left the selected box's description and reach and the box tiles; on the right the grid rows
// of the selected box. The page owns its controls, state and handlers; it reads the shared selection
// from the frame and follows the frame's selection signals.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "uDMExterno.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class TCaixa;
class TGradeLayout;
class TItemGaleria;
class TKvButton;
class TSelecao;

class TPaginaCaixas : public QWidget {
    Q_OBJECT
public:
    TPaginaCaixas(TSelecao* Selecao, TdmExterno* Externo, QWidget* parent = nullptr);

    // Loads the boxes of the selected reference (by product, group or line); selects the first.
    void CarregarCaixas();
    // Creates one tile at the end of the list.
    TCaixa* AdicionarCaixa(int Codigo, const QString& Descricao, const TCaixaInfo& Info);
    // OnSelect of every tile: shows the box's grids and its description and reach.
    void SelecionarCaixa(TCaixa* Box);
    // Selects the box with this code (COD_PG) when the list has it (a box just restored).
    bool MostrarCaixa(int Codigo);
    // Clears the window focus, then frees every grid row.
    void LimparGrades();
    // OnChange of every grid row: stores one size's quantity.
    void GradeChange(TGradeLayout* Row, const QString& Numero, double Quantidade);

    void btCaixaAdicionarClick();
    void btCaixaRemoverClick();
    void edtCaixaDescricaoChange();
    void cbTipoCaixaChange();
    void btAdicionarGradeClick();
    void btExcluirGradeClick();

    // The frame's selection changed (connected to TfrmGaleria's signals; null: nothing selected).
    void ReferenciaSelecionada(TItemGaleria* Referencia);
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

    const QList<TCaixa*>& Caixas() const { return FCaixas; }
    TCaixa* SelectedBox() const { return FSelectedBox; }
    const QList<TGradeLayout*>& Grades() const { return FGrades; }

private:
    // Components (object names as the form names them).
    QLabel* lblCaixaTitulo = nullptr;
    QLineEdit* edtCaixaDescricao = nullptr;
    QComboBox* cbTipoCaixa = nullptr;
    QLabel* lblCaixasDisponiveis = nullptr;
    TKvButton *btCaixaAdicionar = nullptr, *btCaixaRemover = nullptr;
    QScrollArea* scrollCaixas = nullptr;
    QWidget* layCaixas = nullptr;  // content of scrollCaixas
    TKvButton *btAdicionarGrade = nullptr, *btExcluirGrade = nullptr;
    QScrollArea* ScrollNumeracoes = nullptr;
    QWidget* layNumeracoes = nullptr;  // content of ScrollNumeracoes

    void CriarComponentes();
    void PosicionarCaixas();
    void PosicionarGrades();
    void LimparEdicao();
    QString ProdutoSelecionado() const;
    // Runs a write of something the window shows, which other users may have changed or removed
    // meanwhile. True when it stored. Otherwise the user read what happened and the page reads the
    // boxes again (once the event that wrote is over); a value someone else changed asks first
    // whether to keep this one, stored over the other by sobrepor (when given), or see theirs.
    bool Gravar(const std::function<void()>& gravar, const std::function<void()>& sobrepor = {});
    void AgendarRecarga();
    // Reads the boxes again, keeping the selected box (and the description's focus) when it is still there.
    void Recarregar(bool focoDescricao);

    TSelecao* FSelecao;
    TdmExterno* FExterno;
    QList<TCaixa*> FCaixas;
    TCaixa* FSelectedBox = nullptr;
    QList<TGradeLayout*> FGrades;
    QString FTextoDescricao;  // what edtCaixaDescricao held before the user's last edit
    bool FRecarga = false;    // a reload is due: edits made before it runs are not stored
};
