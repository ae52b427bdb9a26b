#pragma once
// TPaginaDetalhes: the details page: detail images, videos and 360-degree sequences of the selected reference
// and variant, their callouts and the layout presets. The page owns its controls, state and handlers; it
// reads the shared selection (reference, variant) from the frame and follows the frame's selection signals.
#include <QWidget>

class TfrmGaleria;
class TItemGaleria;

class TPaginaDetalhes : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaDetalhes(TfrmGaleria* Galeria, QWidget* parent = nullptr);

    // Loads the details of the selected reference and variant and selects the one at Index.
    void CarregarDetalhes(int Index);
    // Stores a callout after it was moved or configured.
    void AtualizarDetalheInfo(QObject* Info);
    // Stops the 360-degree rotation (page hidden, window closing).
    void PararAnimacao360();

    // The frame's selection changed (connected to TfrmGaleria's signals; null: nothing selected).
    void ReferenciaSelecionada(TItemGaleria* Referencia);
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

private:
    TfrmGaleria* FGaleria;
};
