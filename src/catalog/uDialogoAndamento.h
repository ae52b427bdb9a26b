#pragma once
// A window whose long work (reading files, storing them) runs behind its progress bar, the events
// still flowing: "Cancelar", or closing the window, while the work runs asks it to stop at its next
// step; when nothing runs they close the window.
#include <QDialog>

class QBoxLayout;
class TKvButton;

class TDialogoAndamento : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // btCancelar: stops what runs; closes the window when nothing does.
    void Cancelar();
    // Every file read and nothing running.
    bool Pronta() const { return FAnalisado && !FEmAndamento; }

protected:
    void reject() override;
    // A button of the bottom bar, added to Rodape: its icon on the left, 130 x 36.
    TKvButton* BotaoRodape(QBoxLayout* Rodape, const QString& Nome, const QString& Texto,
                           const QString& Icone);

    bool FAnalisado = false;    // the files were read (once, when first shown)
    bool FEmAndamento = false;  // work runs now
    bool FCancelar = false;     // the work is asked to stop at its next step
};
