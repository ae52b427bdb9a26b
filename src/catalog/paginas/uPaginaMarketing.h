#pragma once
// TPaginaMarketing: the marketing page: marketing images and videos, independent of the selected reference.
// The page owns its controls, state and handlers; it reads the shared selection (reference, variant)
// from the frame and follows the frame's selection signals.
#include <QWidget>

class TfrmGaleria;
class TItemGaleria;

class TPaginaMarketing : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaMarketing(TfrmGaleria* Galeria, QWidget* parent = nullptr);

    // Loads the marketing items and selects the one at Index.
    void CarregarMarketing(int Index);

    // The frame's selection changed (connected to TfrmGaleria's signals; null: nothing selected).
    void ReferenciaSelecionada(TItemGaleria* Referencia);
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

private:
    TfrmGaleria* FGaleria;
};
