#pragma once
// TfrmImportarPasta ("Importar pasta"): the review of a shoot folder before its photos go into the
// catalogue. Opening it matches every file to a variant by name and reads every picture (behind
// the progress bar); the table shows each file with its variant and outcome, filtered by outcome,
// and the selected file's new picture beside the variant's current thumbnail. "Importar" stores
// the placeable files behind one progress bar whose "Cancelar" stops the run (what was stored
// stays), then opens the files that need a crop one after another in the image editor ("n de m"):
// OK stores and opens the next, Esc skips, closing the editor ends the queue. A summary closes it.
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

#include "uImportarPasta.h"
#include "uDialogoAndamento.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QTableWidget;
class TKvButton;
class TKvImage;
class TdmExterno;
class TdmGlobal;

class TfrmImportarPasta : public TDialogoAndamento {
    Q_OBJECT
public:
    // Origem names the folder in the title line; Caminhos are its files in name order.
    TfrmImportarPasta(TdmGlobal* Global, TdmExterno* Externo, const QString& Origem,
                      const QStringList& Caminhos, QWidget* parent = nullptr);

    // Matches the files and reads every picture; runs once, when the window is first shown.
    void Analisar();
    // btImportar: stores the placeable files, then runs the crop queue and shows the summary.
    void Importar();

    const QList<ImportarPasta::TArquivo>& Lista() const { return FArquivos; }
    // Rows shown by the filter, as their file names.
    QStringList Visiveis() const;
    // The outcome text of a file as its row shows it (after the queue: cut in the editor, skipped).
    QString TextoDe(int Indice) const;
    QString Resumo() const { return FResumo; }

    // A photo was stored on a variant: the window's owner updates its tiles.
    std::function<void(const ImportarPasta::TArquivo& Arquivo, const QByteArray& Thumb)> OnGravada;

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum class TFinal { Nenhum, Cortada, Pulada };
    // Components (object names as the form names them).
    QLabel* lblPasta = nullptr;
    QComboBox* cbFiltro = nullptr;
    QTableWidget* grdArquivos = nullptr;
    QLabel *lblAtual = nullptr, *lblNova = nullptr;
    TKvImage *imgAtual = nullptr, *imgNova = nullptr;
    QLabel* lblDetalhe = nullptr;
    QProgressBar* prgImportar = nullptr;
    QLabel* lblProgresso = nullptr;
    TKvButton *btImportar = nullptr, *btCancelar = nullptr;

    void CriarComponentes();
    void PreencherTabela();
    void AtualizarLinha(int Indice);
    void AtualizarFiltro();
    void AplicarFiltro();
    void MostrarSelecionado();
    void FilaDeCorte();
    void Gravada(const ImportarPasta::TArquivo& Arquivo, const QByteArray& Thumb);
    int IndiceDe(const ImportarPasta::TArquivo& Arquivo) const;

    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    QStringList FCaminhos;
    QList<ImportarPasta::TArquivo> FArquivos;
    QHash<int, TFinal> FFinal;
    bool FImportado = false;
    QString FResumo;
    int FLinhaMostrada = -1;  // the file the preview shows (-1: none)
};
