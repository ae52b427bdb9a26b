#pragma once
// TPaginaCaixas: the boxes page: the ERP's packing boxes of the selected reference and their size grids.
// The page owns its controls, state and handlers; it reads the shared selection (reference, variant)
// from the frame and follows the frame's selection signals.
#include <QWidget>

class TfrmGaleria;
class TItemGaleria;

class TPaginaCaixas : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaCaixas(TfrmGaleria* Galeria, QWidget* parent = nullptr);

    // Loads the boxes of the selected reference (by product, group or line).
    void CarregarCaixas();

    // The frame's selection changed (connected to TfrmGaleria's signals; null: nothing selected).
    void ReferenciaSelecionada(TItemGaleria* Referencia);
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

private:
    TfrmGaleria* FGaleria;
};
