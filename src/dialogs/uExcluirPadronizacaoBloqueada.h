#pragma once
// TfrmExcluirPadronizacaoBloqueada: checks every variant of the catalog against the ERP, shows
// the progress meanwhile, and after a confirmation deletes from the catalog the variants the ERP
// has blocked. While it checks, the window stays on top, cannot be closed and blocks input to
// the other windows. The window reports what it deleted (Excluidas, PadronizacoesExcluidas) so
// the caller can reload what it shows; it changes nothing else.
#include <QList>
#include <QWidget>

class QLabel;
class QProgressBar;
class TdmExterno;
class TdmGlobal;

class TfrmExcluirPadronizacaoBloqueada : public QWidget {
    Q_OBJECT
public:
    enum class TResultado {
        NaoVerificado,  // the check has not run, or an error ended it
        Nenhuma,        // no blocked variant: the user was told so
        Recusada,       // the user answered No: nothing deleted
        Excluidas       // every blocked variant was deleted
    };

    TfrmExcluirPadronizacaoBloqueada(TdmGlobal* global, TdmExterno* externo, QWidget* parent = nullptr);

    // Shows the window and runs the check, the question and the deletions; returns when all is
    // done (the window is closed by then). Database errors leave as TErroBanco after the window
    // closed; deletions already made stay and are reported.
    TResultado Executar();
    // The check itself: read the catalog's variants, find the blocked ones, close the window,
    // ask and delete. Runs once per window.
    void Verificar();
    // Advances the progress by one; the bar shows it at the next frame.
    void stepit();

    TResultado Resultado() const { return FResultado; }
    // COD_PP of the catalog variants found blocked, in catalog order.
    const QList<int>& Bloqueadas() const { return FBloqueadas; }
    // COD_PP of the variants deleted (all of Bloqueadas on Yes, those before an error otherwise).
    const QList<int>& Excluidas() const { return FExcluidas; }

signals:
    // Raised after deletions (also after a partial run that an error stopped).
    void PadronizacoesExcluidas(const QList<int>& codigos);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Brings the bar up to the steps made and lets pending events run.
    void AtualizarProgresso();
    void Excluir();

    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    QLabel* Label1;
    QProgressBar* progresso;
    TResultado FResultado = TResultado::NaoVerificado;
    QList<int> FBloqueadas;
    QList<int> FExcluidas;
    int FPassos = 0;
    bool FAgendado = false;
    bool FIniciado = false;
    bool FVerificando = false;
};
